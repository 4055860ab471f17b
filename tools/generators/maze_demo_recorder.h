// Records the maze game's demos with the game's own code: the generated level
// set up as the attract mode sets it up, then played by the game's logic step
// under the rules of a replay (no death from ghosts, no completion, the
// step's inputs taken from the step table and its random values from the
// random table) while the demo bot fills the step table one step ahead and
// a seeded generator of the recorder's own has filled the random table.
//
// Every demo is then checked by replaying its file, as the game reads it,
// on a fresh set-up of its level: each step must leave the game exactly as
// the recording did, the demo must end after its N steps having drawn
// exactly its M values, and steps after its end must draw nothing more.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recording_session.h"

// A lap is a byte of the demo file.
inline constexpr int kMazeDemoMostLap = 255;

// One demo to record.
struct MazeDemoPlan {
    std::string stem;   // the level LEVEL\<stem>.DEF and .MAP, which the demo file is named after
    int world = 1;      // 1..3
    int level = 1;      // 1..the world's level count; the world list must name the stem there
    int lap = 1;        // 1..kMazeDemoMostLap, every world's
    uint32_t seed = 1;  // the bot's and the random values' seed
    int steps = 0;      // N: logic steps after the level-start countdown
};

// What the replay is compared by after each step: the player, the progress,
// every enemy, the doors, the replay indexes and the countdown.
std::vector<double> Maze_Demo_State();

// The game brought up over a generated data folder: the engine's modules
// started with a headless host, the working folder moved there (back when
// the recorder goes), the game's tables and world lists read from it. A
// fatal box of the game while it runs ends the process with exit code 1.
class MazeDemoRecorder {
public:
    explicit MazeDemoRecorder(const std::string& data_folder);
    ~MazeDemoRecorder();
    MazeDemoRecorder(const MazeDemoRecorder&) = delete;
    MazeDemoRecorder& operator=(const MazeDemoRecorder&) = delete;

    // The stem the world list names for a level, "" when it names none.
    std::string level_stem(int world, int level) const;

    // Records the plan's demo and checks it by replay; `file` gets the demo
    // file's bytes. Should the bot die or end up on a portal, the recording
    // is made again with the next few seeds. False with the reason when the
    // plan is out of range, no seed gives a whole demo, or the replay fails.
    bool record(const MazeDemoPlan& plan, std::vector<uint8_t>& file, std::string& error);

private:
    RecordingSession session_;  // the host, the engine's modules and the working folder
};
