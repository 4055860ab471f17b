/*
 * Makes a demo by letting a bot play a level through the game's own Maze_Step(), then writes the
 * step and random tables out as a demo file, reads those bytes back and plays them again to prove
 * that both runs agree. Almost everything passes through the game's globals: record() calls
 * play(), demo_file() and replay() in that order, and demo_file() reads the tables as play() left
 * them, so nothing may touch them in between. Both runs start from start_demo_level(), and
 * Maze_Demo_State() gives the values they are compared by.
 */
#include "maze_demo_recorder.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "byte_writer.h"
#include "engine/engine.h"
#include "maze_demo_bot.h"
#include "mazegame/attract_mode.h"
#include "mazegame/game_tables.h"
#include "mazegame/ghosts.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_state.h"
#include "mazegame/maze_step.h"
#include "mazegame/player_state.h"
#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "tile3d/world.h"

namespace {

constexpr s32 kMaxX = 319, kMaxY = 199;  // the 320 x 200 frame the attract mode starts in
constexpr int kAttempts = 4;             // seeds tried per demo
constexpr uint32_t kSeedStride = 7919;   // between the seeds tried
constexpr uint32_t kBotSalt = 0x5bd1e995u;  // keeps the bot's choices apart from the random values
constexpr int kStepsAfterEnd = 20;       // steps a last frame can still ask for after the end

// The demo's level set up as the attract mode sets it up from the head.
void start_demo_level(const DemoHead& head, const std::string& stem) {
    // The recording and the replay both come through here, so leftovers of an earlier run are
    // cleared before the level is set up; a value surviving into only one of them would make the
    // two runs differ.
    game_progress = GameProgress{};
    game_progress.world = head.world;
    for (s32 w = 0; w < WORLDS; ++w) {
        game_progress.level[w] = head.level[w];
        game_progress.lap[w] = head.lap[w];
    }
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\%s.DEF", stem.c_str());
    std::snprintf(level_map_path, LEVEL_PATH_SIZE, "LEVEL\\%s.MAP", stem.c_str());
    maze_player = {};
    maze_camera = MazeCamera{};
    ghost_value = FIRST_GHOST_VALUE;
    key_repeat_guard = 0.0f;
    game_paused = 0;
    life_lost = 0;
    // The replay rules hold while recording too, or the bot would play a different game from the
    // one replayed. The recorder's destructor switches both flags off again.
    demo_playback = 1;
    no_death = 1;
    demo_over = 0;
    demo_step_count = static_cast<s32>(head.steps);
    rand_count = static_cast<s32>(head.rands);
    Setup_Level(kMaxX, kMaxY);
    // Zeroed after Setup_Level, so that anything drawn during the set-up does not count toward the
    // demo's values.
    rand_index = 0;
    demo_step_index = 0;
}

DemoHead plan_head(const MazeDemoPlan& plan) {
    DemoHead head{};
    // The plan counts worlds from 1, the head from 0, while levels count from 1 in both: world 2,
    // level 3 gives world 1 and levels 1, 3, 1. The casts to a byte rely on plan_fault() having
    // passed the plan.
    head.world = static_cast<u8>(plan.world - 1);
    for (s32 w = 0; w < WORLDS; ++w) {
        head.level[w] = static_cast<u8>(w == head.world ? plan.level : 1);
        head.lap[w] = static_cast<u8>(plan.lap);
    }
    head.steps = static_cast<u32>(plan.steps);
    head.rands = RAND_TABLE_SIZE;  // while recording: as many as the table holds
    return head;
}

struct Recording {
    DemoHead head;
    std::vector<std::vector<double>> trace;  // the state after every step, the countdown's included
};

// Plays the plan's level with the bot; false with the reason when the
// demo cannot be whole (a death, a portal, more values than the table).
bool play(const MazeDemoPlan& plan, uint32_t seed, Recording& recording, std::string& why) {
    recording.head = plan_head(plan);
    recording.trace.clear();
    std::mt19937 values(seed);
    for (s32 i = 0; i < RAND_TABLE_SIZE; ++i) Rand_Table[i] = static_cast<u32>(values()) & 0x7FFFFFFFu;
    // The step after the last reads the entry past the recorded ones: 0.
    std::memset(Player_Movement_Table, 0, PLAYER_MOVEMENT_TABLE_SIZE);
    start_demo_level(recording.head, plan.stem);
    MazeDemoBot bot(seed ^ kBotSalt);
    // The countdown's steps come on top of the plan's, hence the 1000 spare; the limit stops a run
    // in which demo_over never comes.
    const size_t most_steps = static_cast<size_t>(plan.steps) + 1000;
    while (!demo_over) {
        // Written just before the step that uses it. While demo_step_index stands still the same
        // entry is overwritten, and the last input written is the one the file keeps.
        if (demo_step_index < plan.steps) Player_Movement_Table[demo_step_index] = bot.next_step();
        Maze_Step();
        recording.trace.push_back(Maze_Demo_State());
        const size_t step = recording.trace.size();
        if (maze_player.death_state != 0) why = "the bot died at step " + std::to_string(step);
        if (portal_world != 0) why = "the bot reached a portal at step " + std::to_string(step);
        // Using up the table exactly is refused as well, so a whole demo has drawn fewer than
        // RAND_TABLE_SIZE values.
        if (rand_index >= RAND_TABLE_SIZE) why = "the demo needs more random values than a demo holds";
        if (step > most_steps) why = "the demo did not end";
        if (!why.empty()) return false;
    }
    // Until now the head held the table's size; demo_file() writes only as many values as were
    // really drawn.
    recording.head.rands = static_cast<u32>(rand_index);
    return true;
}

// The order must match what Parse_Demo_File reads. With three worlds, 1000 steps and 200 values
// the file has 7 + 8 + 1000 + 800 = 1815 bytes.
std::vector<uint8_t> demo_file(const Recording& recording) {
    const DemoHead& head = recording.head;
    ByteWriter out;
    out.u8(head.world);
    for (s32 w = 0; w < WORLDS; ++w) {
        out.u8(head.level[w]);
        out.u8(head.lap[w]);
    }
    out.u32(head.steps);
    out.u32(head.rands);
    out.bytes(Player_Movement_Table, head.steps);
    for (u32 i = 0; i < head.rands; ++i) out.u32(Rand_Table[i]);
    return out.data();
}

// Replays `file` on a fresh set-up of the level and compares it step by
// step with the recording.
bool replay(const std::vector<uint8_t>& file, const std::string& stem, const Recording& recording,
            std::string& why) {
    // Both tables still hold the recording; clearing them makes sure the replay lives on what the
    // file contains.
    std::memset(Player_Movement_Table, 0, PLAYER_MOVEMENT_TABLE_SIZE);
    std::memset(Rand_Table, 0, RAND_TABLE_SIZE * sizeof(u32));
    DemoHead head;
    if (!Parse_Demo_File(file.data(), file.size(), &head, Player_Movement_Table, Rand_Table)) {
        why = "the game does not take the demo file";
        return false;
    }
    start_demo_level(head, stem);
    size_t step = 0;
    for (; !demo_over; ++step) {
        Maze_Step();
        // The length test comes first, so that a replay running longer than the recording does not
        // index past the trace. The doubles are compared exactly: the same code on the same inputs
        // must give the same values.
        if (step >= recording.trace.size() || Maze_Demo_State() != recording.trace[step]) {
            why = "the replay leaves the recording at step " + std::to_string(step + 1);
            return false;
        }
    }
    // The index ends one beyond the step count because the step after the last reads one more
    // entry.
    if (step != recording.trace.size() || demo_step_index != static_cast<s32>(head.steps) + 1 ||
        rand_index != static_cast<s32>(head.rands)) {
        why = "the replay ends at step " + std::to_string(step) + " having drawn " + std::to_string(rand_index) +
              " of " + std::to_string(head.rands) + " values";
        return false;
    }
    // The state includes rand_index and demo_step_index, so this also catches a late step that
    // only draws a value or moves on in the step table.
    const std::vector<double> ended = Maze_Demo_State();
    for (int i = 0; i < kStepsAfterEnd; ++i) Maze_Step();
    if (Maze_Demo_State() != ended) {
        why = "steps after the end still move the game";
        return false;
    }
    return true;
}

std::string plan_fault(const MazeDemoPlan& plan, const std::string& stem) {
    if (plan.world < 1 || plan.world > WORLDS) return "the world is 1 to 3";
    if (stem.empty()) return "world " + std::to_string(plan.world) + " has no level " + std::to_string(plan.level);
    if (stem != plan.stem) return "the world list names " + stem + " there";
    if (plan.lap < 1 || plan.lap > kMazeDemoMostLap) return "the lap is 1 to " + std::to_string(kMazeDemoMostLap);
    if (plan.steps < 1 || plan.steps > DEMO_MAX_STEPS)
        return "a demo has 1 to " + std::to_string(DEMO_MAX_STEPS) + " steps";
    return "";
}

}  // namespace

std::vector<double> Maze_Demo_State() {
    const MazePlayer& p = maze_player;
    std::vector<double> state = {p.x, p.z, p.height, double(p.direction), double(p.wanted_direction),
                                 p.jump_height, double(p.death_state),
                                 double(game_progress.score), double(game_progress.lives),
                                 double(game_progress.pellets_left), frightened_timer,
                                 double(rand_index), double(demo_step_index), double(level_start_timer)};
    // The list's length follows the counts, so an enemy too many or too few also makes two states
    // unequal.
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        const Enemy& e = EnemyTable[i];
        state.insert(state.end(), {e.x, e.z, e.height, double(e.direction), double(e.in_house), double(e.waiting),
                                   double(e.frightened)});
    }
    for (const DoorKind& kind : DoorTable)
        for (s32 d = 0; d < kind.count; ++d) state.push_back(world[kind.cell[d]].lower[0]);
    return state;
}

MazeDemoRecorder::MazeDemoRecorder(const std::string& data_folder) : session_(data_folder, "gen_mazegame") {
    Game_Data_Init(0);
}

// The body runs before session_ is destroyed, so the level and tables are freed while the engine's
// modules are still up.
MazeDemoRecorder::~MazeDemoRecorder() {
    Unload_Level();
    Free_Game_Tables();
    demo_playback = 0;
    no_death = 0;
}

std::string MazeDemoRecorder::level_stem(int world, int level) const {
    if (world < 1 || world > WORLDS) return "";
    const WorldInfo& info = WorldList[world - 1];
    if (level < 1 || level > info.level_count) return "";
    return info.level[level - 1].stem;
}

bool MazeDemoRecorder::record(const MazeDemoPlan& plan, std::vector<uint8_t>& file, std::string& error) {
    error = plan_fault(plan, level_stem(plan.world, plan.level));
    if (!error.empty()) return false;
    std::string why;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Recording recording;
        why.clear();
        // Seed 5 is followed by 7924, 15843 and 23762. Only a failed play moves on to the next
        // seed, and `why` keeps the last attempt's reason.
        if (!play(plan, plan.seed + kSeedStride * static_cast<uint32_t>(attempt), recording, why)) continue;
        file = demo_file(recording);
        // A failed replay ends the work at once, since another seed would only hide that the game
        // does not repeat itself. `file` is already filled by then, so it counts only when the
        // result is true.
        if (!replay(file, plan.stem, recording, error)) return false;
        return true;
    }
    error = why + " (seeds " + std::to_string(plan.seed) + " and the next " + std::to_string(kAttempts - 1) + ")";
    return false;
}
