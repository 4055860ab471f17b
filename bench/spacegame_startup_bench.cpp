// The space game's start-up on the headless host over a copy of its
// generated data (game_startup.h): from nothing to the first picture drawn
// (the shell's whole start-up, then passes of its main loop until one shows
// the first attract entry: a frame of the intro animation, a still picture
// or the scene of a recorded game), and the shut-down after it, timed apart.
//
// Counters: the mean time in ms (the aim: start-up under 200 ms) and the
// time over reading every file of the data folder whole, timed in the same
// run ("x_read_data").
#include <benchmark/benchmark.h>

#include <string>

#include "game_pack.h"
#include "game_startup.h"
#include "space_game_setup.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"

namespace {

constexpr int kStartUps = 10;

// The copied data; the benchmark makes it.
game_startup::DataCopy data_copy(space_game_setup::DataFolder(), "spacegame_startup_", "ZQSPACEBENCH",
                                 [](const std::string& folder) {
                                     return write_game_pack("spacegame_bench", {"", folder}, SPACE_RESOURCE_FILE);
                                 });

// A scene (the space scene or a still picture's) is loaded and drawn.
bool ShowsScene() { return scene_loaded != 0; }

void BM_SpaceStartUp(benchmark::State& state) {
    game_startup::MeasureStartUps(state, data_copy, &space_variant, ShowsScene);
}

BENCHMARK(BM_SpaceStartUp)->Iterations(kStartUps)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
