/*
 * Turns the playlist source into demo files and the attract-mode playlist by running the game
 * itself. write_space_demos takes the entries in order: pictures become playlist lines at once,
 * while a demo goes through record, which plays the level with the bot, builds the file's bytes
 * and replays them before saving. play and replay share the game's globals (input and random
 * tables, progress, demo counters), so replay must follow play, with the file built in between.
 * The first error stops the run and no playlist is written.
 */
#include "space_demo_recorder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "byte_writer.h"
#include "playlist_source.h"
#include "recording_session.h"
#include "engine/engine.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "shell_texts.h"
#include "space_demo_bot.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_attract.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "spacegame/space_step.h"
#include "tile3d/world.h"

namespace {

constexpr int kStepsPastPlan = 2000;      // the fly-in and more: a demo that runs past this never ends
// XOR with a fixed value maps different seeds to different bot seeds: 1 becomes 0x5bd1e994.
// Without it the bot's mt19937 would yield the very sequence that fills Rand_Table.
constexpr uint32_t kBotSalt = 0x5bd1e995u;  // keeps the bot's choices apart from the random values
constexpr u32 kValueMask = 0x7FFF;        // values as the C runtime's generator gives them

struct DemoPlan {
    std::string name;   // DATA\<name>.DEM
    int level = 1;      // a campaign level, 1..level_count
    uint32_t seed = 1;
    int steps = 0;      // N
};

// head and file describe what was really played, which can be shorter than the plan. trace[i] is
// the state after step i + 1, fly-in steps included, so it can be longer than head.steps.
struct Recording {
    SpaceDemoHead head;
    std::vector<std::vector<double>> trace;  // the state after every step
    ByteWriter file;                          // the demo file
};

// The game brought up over the output folder, its tables read, for as long
// as it lives.
class Session {
public:
    explicit Session(const std::string& folder) : session_(folder, "gen_spacegame") { Game_Data_Init(0); }
    // The body runs before session_ is destroyed, so the tables are freed while the recording
    // session is still up.
    ~Session() {
        Free_Game_Tables();
        attract_mode = 0;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    RecordingSession session_;
};

// Reads the global tables, so it must run before anything refills them. The layout is three header
// values, a byte for each step, then the values drawn: 1000 steps and 50 values take 12 + 1000 +
// 200 = 1212 bytes.
ByteWriter demo_file(const SpaceDemoHead& head) {
    ByteWriter out;
    out.u32(head.level);
    out.u32(head.steps);
    out.u32(head.rands);
    out.bytes(Player_Movement_Table, head.steps);
    for (u32 i = 0; i < head.rands; ++i) out.u32(Rand_Table[i]);
    return out;
}

// Plays the plan's level with the bot.
bool play(const DemoPlan& plan, Recording& recording, std::string& why) {
    recording.trace.clear();
    std::mt19937 values(plan.seed);
    // How many values the level will draw isn't known yet, so the whole table is filled; the file
    // keeps only the part that was drawn.
    for (s32 i = 0; i < RAND_TABLE_SIZE; ++i) Rand_Table[i] = static_cast<u32>(values()) & kValueMask;
    std::memset(Player_Movement_Table, 0, PLAYER_MOVEMENT_TABLE_SIZE);
    // replay resets progress the same way; a score or weapon carried over from an earlier demo
    // would make the two runs differ.
    progress = SpaceProgress{};
    Start_Space_Demo(plan.level, plan.steps, RAND_TABLE_SIZE);
    SpaceDemoBot bot(plan.seed ^ kBotSalt);
    const size_t most_steps = static_cast<size_t>(plan.steps) + kStepsPastPlan;
    while (!demo_ended) {
        // The choice must be stored before Space_Step so that step can read it. If a step leaves
        // the index unmoved, the next pass overwrites the same slot with a newer choice.
        if (demo_step_index < demo_step_count) Player_Movement_Table[demo_step_index] = bot.next_step();
        Space_Step();
        recording.trace.push_back(Space_Demo_State());
        // The level is won: the demo ends with the next step.
        if (!camera.fly_in && (level_end_timer != LEVEL_END_OFF || camera.level_complete) &&
            demo_step_index < demo_step_count)
            demo_step_count = demo_step_index;
        // Reaching the table's end counts as failure even when the last draw still fitted.
        if (rand_index >= RAND_TABLE_SIZE) why = "the demo needs more random values than a demo holds";
        if (recording.trace.size() > most_steps) why = "the demo did not end";
        // why doubles as the failure flag, so it must be empty when play is called.
        if (!why.empty()) return false;
    }
    // Taken after the loop because a won level lowers demo_step_count: a plan of 3000 steps won at
    // index 1800 is saved with 1800.
    recording.head = {static_cast<u32>(plan.level), static_cast<u32>(demo_step_count), static_cast<u32>(rand_index)};
    recording.file = demo_file(recording.head);
    return true;
}

// Replays `file` on a fresh set-up of the level against the recording.
bool replay(const std::vector<uint8_t>& file, const Recording& recording, std::string& why) {
    SpaceDemoHead head;
    // Parsing writes over the tables the bot filled, so the replay runs on the inputs and values
    // read from the file.
    if (!Parse_Space_Demo_File(file.data(), file.size(), &head, Player_Movement_Table, Rand_Table)) {
        why = "the game does not take the demo file";
        return false;
    }
    progress = SpaceProgress{};
    Start_Space_Demo(static_cast<s32>(head.level), static_cast<s32>(head.steps), static_cast<s32>(head.rands));
    size_t step = 0;
    for (; !demo_ended; ++step) {
        Space_Step();
        // The size test comes first: it keeps the index in range and stops a replay that would run
        // on past the recording. The doubles are compared exactly, since the same code on the same
        // inputs must give the same results.
        if (step >= recording.trace.size() || Space_Demo_State() != recording.trace[step]) {
            why = "the replay leaves the recording at step " + std::to_string(step + 1);
            return false;
        }
    }
    // A replay that ends early has matched at each step it took, so the missing steps show up only
    // here.
    if (step != recording.trace.size() || rand_index != static_cast<s32>(head.rands)) {
        why = "the replay ends at step " + std::to_string(step) + " having drawn " + std::to_string(rand_index) +
              " of " + std::to_string(head.rands) + " values";
        return false;
    }
    return true;
}

// With no dots or separators the name stays one file directly under DATA. LEVEL1 passes; level1
// and the nine-character LEVEL_ONE don't.
bool is_demo_name(const std::string& name) {
    return !name.empty() && name.size() <= 8 && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
                                                     std::string::npos;
}

// One line of demos.txt as its playlist line ("" for a demo, recorded
// later) and, for a demo, its plan. False with what is wrong.
bool parse_line(const std::string& text, DemoPlan& plan, std::string& line, std::string& what) {
    const std::vector<std::string> words = words_of(text);
    long numbers[3];
    if (!words.empty() && words[0] == "demo") {
        if (words.size() == 5 && is_demo_name(words[1]) && whole_number(words[2], 1, MAX_LEVELS, numbers[0]) &&
            whole_number(words[3], 0, 0xFFFFFFFFL, numbers[1]) &&
            whole_number(words[4], 1, PLAYER_MOVEMENT_TABLE_SIZE - kStepsPastPlan, numbers[2])) {
            plan = {words[1], static_cast<int>(numbers[0]), static_cast<uint32_t>(numbers[1]),
                    static_cast<int>(numbers[2])};
            // The empty line is the signal that makes write_space_demos call record.
            line.clear();
            return true;
        }
        what = "expected: demo NAME(A-Z 0-9 _, 8 at most) LEVEL SEED STEPS";
        return false;
    }
    if (is_picture_entry(words)) {
        PictureEntry picture;
        if (!parse_picture_entry(words, is_safe_game_path, picture, what)) return false;
        line = picture_line(picture);
        return true;
    }
    what = "an entry starts with demo, still or animation";
    return false;
}

// Records one plan into its file: its playlist line, or "" with `error`.
std::string record(const GeneratorFolders& folders, const DemoPlan& plan, std::string& error) {
    // parse_line checked the level against the fixed MAX_LEVELS; the campaign may hold fewer.
    if (plan.level > level_count) {
        error = "demo " + plan.name + ": the campaign has " + std::to_string(level_count) + " levels";
        return "";
    }
    Recording recording;
    std::string why;
    if (!play(plan, recording, why) || !replay(recording.file.data(), recording, why)) {
        error = "demo " + plan.name + ": " + why;
        return "";
    }
    const std::string name = "DATA\\" + plan.name + ".DEM";
    if (!recording.file.save(output_path(folders, name))) {
        error = "cannot write " + output_path(folders, name);
        return "";
    }
    return "#" + name;
}

}  // namespace

std::vector<double> Space_Demo_State() {
    // A jump's phase and a free object's sprite are left over from before
    // and set again before they are used.
    std::vector<double> state = {ship.x, ship.height, ship.z, ship.x_velocity,
                                 ship.jumping ? ship.jump_phase : 0.0, ship.jump_height,
                                 double(ship.jumping), ship.fire_cooldown, double(progress.level),
                                 double(progress.score), double(progress.weapon), double(progress.ammo),
                                 camera.x, double(camera.fly_in), double(camera.level_complete),
                                 double(formation.alive), formation.x_velocity, formation.ring_angle,
                                 double(formation.invasion), double(mothership.left), mothership.delay_timer,
                                 bomb_state.interval, bomb_state.countdown, bomb_state.chance, level_end_timer,
                                 double(rand_index), double(demo_step_index), double(demo_ended)};
    for (const BaseState& base : bases) state.insert(state.end(), {double(base.hit_points), double(base.stage)});
    auto add_pool = [&state](const auto& pool) {
        for (u16 object : pool) {
            const WorldObject& o = objects[object];
            // A parked object's position is still compared; just its sprite is replaced by 0.
            state.insert(state.end(), {o.x, o.y, o.z, is_parked(object) ? 0.0 : double(o.sprite)});
        }
    };
    add_pool(object_pools.shots);
    add_pool(object_pools.enemies);
    add_pool(object_pools.bombs);
    return state;
}

bool write_space_demos(const char* program, const GeneratorFolders& given) {
    // The game works from inside the output folder.
    const GeneratorFolders folders = {std::filesystem::absolute(given.content).string(),
                                      std::filesystem::absolute(given.output).string()};
    const std::string source = folders.content + "/" + kSpaceDemoList;
    std::vector<SourceLine> lines;
    std::vector<std::string> playlist;
    std::string error;
    size_t demos = 0;
    if (read_source(source, lines, error)) {
        Session session(folders.output);
        for (const SourceLine& line : lines) {
            DemoPlan plan;
            std::string entry, what;
            if (!parse_line(line.text, plan, entry, what)) {
                error = at_line(source, line.number, what);
                break;
            }
            if (entry.empty()) {
                entry = record(folders, plan, error);
                // Demo files saved for earlier entries stay on disk; only the playlist is
                // withheld.
                if (!error.empty()) break;
                ++demos;
            }
            playlist.push_back(entry);
        }
    }
    if (error.empty() && demos == 0) error = source + ": the playlist needs a recorded game";
    const bool written = error.empty() && save_lines(output_path(folders, kSpacePlaylistFile), playlist, error);
    if (!written) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return written;
}
