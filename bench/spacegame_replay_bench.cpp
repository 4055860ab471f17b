// A recorded game of the space game replayed headless as the attract mode
// replays it, from its level's set-up until the demo ends: the step reading
// the demo's inputs and handing out its recorded values, without drawing,
// and with the frames the main loop draws meanwhile (3 frames of 320x200
// for every 5 steps: 60 frames and 100 steps a second).
//
// The demo is made here: 19,000 step bytes of a pilot sweeping across the
// bases and back, firing now and then and jumping, and the
// standard generator's first 10,000 values, the values a recording of the
// game logs (the game never seeds it). It plays the first wave on the
// generated scene; the attract rules keep the ship alive.
//
// Counters: steps a second (the figure), the steps and frames of one
// replay, and the time over a memcpy of the objects' table for every step
// (and of the frame for every frame drawn), timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_ratio.h"
#include "crt_random.h"
#include "shell/game_rand.h"
#include "space_game_setup.h"
#include "spacegame/level_start.h"
#include "spacegame/scene_render.h"
#include "spacegame/ship_weapons.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_step.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr s32 kDemoSteps = 19000;
constexpr s32 kDemoValues = RAND_TABLE_SIZE;
constexpr s32 kMostSteps = 200000;  // a hang guard: the demo restarts its inputs at each fly-in's end
constexpr int kWidth = 320, kHeight = 200;
constexpr int kFramesPerFiveSteps = 3;

// The demo's tables, which the game's data set-up allocates in play.
std::vector<u8> step_bytes(PLAYER_MOVEMENT_TABLE_SIZE);
std::vector<u32> recorded_values(RAND_TABLE_SIZE);
std::vector<u8> frame(static_cast<size_t>(kWidth) * kHeight);  // the frame drawn into

// The pilot: 150 steps right, 150 left; a burst of fire every 300 steps,
// sparing enough that the wave outlasts the demo (clearing it would start
// the inputs again at the next wave's fly-in); a jump every 700 steps.
u8 PilotInput(s32 step) {
    u8 input = (step / 150) % 2 ? INPUT_LEFT : INPUT_RIGHT;
    if (step % 300 < 3) input |= INPUT_FIRE;
    if (step % 700 == 350) input |= INPUT_JUMP;
    return input;
}

bool SetUpDemo() {
    if (!space_game_setup::StartEngine(space_game_setup::DataFolder())) return false;
    for (s32 i = 0; i < kDemoSteps; ++i) step_bytes[i] = PilotInput(i);
    crt_srand(1);
    for (s32 i = 0; i < kDemoValues; ++i) recorded_values[i] = static_cast<u32>(crt_rand());
    Player_Movement_Table = step_bytes.data();
    Rand_Table = recorded_values.data();
    frame_buffer = frame.data();
    view_max_x = kWidth - 1;
    view_max_y = kHeight - 1;
    Create_Star_Field();
    stars_on = planets_on = 1;
    return true;
}

// What one replay ran.
struct Replay {
    s32 steps = 0, frames = 0;
    double seconds = 0;
};

// Starts the demo's level as the attract mode starts a recorded game and
// runs the step until the demo ends, drawing the main loop's frames when
// `draw` is set.
Replay Play(bool draw) {
    progress = SpaceProgress{};
    progress.level = 1;
    attract_mode = 1;
    demo_ended = 0;
    demo_step_count = kDemoSteps;
    rand_count = kDemoValues;
    demo_step_index = rand_index = 0;
    next_level = 0;
    Setup_Level(0, 0);
    Replay replay;
    const Clock::time_point start = Clock::now();
    while (!demo_ended && replay.steps < kMostSteps) {
        Space_Step();
        ++replay.steps;
        if (draw && replay.steps * kFramesPerFiveSteps / 5 > replay.frames) {
            Draw_Scene();
            ++replay.frames;
        }
    }
    replay.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return replay;
}

void BM_SpaceDemoReplay(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    if (!SetUpDemo()) {
        state.SkipWithError("no generated space game data");
        return;
    }
    double seconds = 0;
    Replay replay;
    for (auto _ : state) {
        replay = Play(draw);
        if (!demo_ended) {
            state.SkipWithError("the demo never ended");
            return;
        }
        state.SetIterationTime(replay.seconds);
        seconds += replay.seconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["steps_per_second"] = runs * replay.steps / seconds;
    state.counters["steps"] = replay.steps;
    state.counters["frames"] = replay.frames;
    bench::MemcpyBaseline copy_objects(static_cast<size_t>(last_object + 1) * sizeof(WorldObject));
    bench::MemcpyBaseline copy_frame(frame.size());
    bench::ReportRatio(state, "memcpy", seconds, [&] {
        for (s32 i = 0; i < replay.steps; ++i) copy_objects();
        for (s32 i = 0; i < replay.frames; ++i) copy_frame();
    });
    Unload_Level();
    Free_Star_Field();
    // The next benchmark in this process starts from a game, not a demo.
    attract_mode = 0;
    demo_ended = 0;
    Player_Movement_Table = nullptr;
    Rand_Table = nullptr;
    demo_step_count = rand_count = 0;
}

BENCHMARK(BM_SpaceDemoReplay)->ArgName("draw")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
