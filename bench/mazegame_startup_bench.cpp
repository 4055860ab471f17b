// The maze game's start-up on the headless host over a copy of its
// generated data (game_startup.h): from nothing to the first picture drawn
// (the shell's whole start-up, then passes of its main loop until one shows
// the first attract entry: a frame of the intro animation or the view of a
// level), and the shut-down after it, timed apart; and, once started, a
// level change (change_level of the first world's first level: its loading
// message, level and song), in one child process.
//
// Counters: the mean time in ms (the aims: start-up under 200 ms, a level
// change under 100 ms) and the time over reading every file of the data
// folder whole, timed in the same run ("x_read_data").
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "game_startup.h"
#include "maze_game_setup.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame_pack.h"

namespace {

using game_startup::Clock;
using game_startup::SecondsSince;

constexpr int kStartUps = 10;
constexpr int kLevelChanges = 20;

// The copied data; the first benchmark makes it.
game_startup::DataCopy data_copy(maze_game_setup::DataFolder(), "mazegame_startup_", "ZQMAZBENCH",
                                 [](const std::string& folder) {
                                     return write_mazegame_pack("mazegame_bench", {"", folder});
                                 });

// The maze game's first pictures: an animation's frame or a level's view.
bool ShowsLevel() { return level_loaded != 0; }

void BM_MazeStartUp(benchmark::State& state) {
    game_startup::MeasureStartUps(state, data_copy, &maze_variant, ShowsLevel);
}

void BM_MazeChangeLevel(benchmark::State& state) {
    std::string error;
    const std::string& folder = data_copy.Get(error);
    if (folder.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<double> times = game_startup::TimesFromChild([&folder]() -> std::vector<double> {
        if (!game_startup::StartToFirstPicture(&maze_variant, folder, ShowsLevel)) return {};
        std::vector<double> changes;
        for (int i = 0; i < kLevelChanges; ++i) {
            const Clock::time_point start = Clock::now();
            change_level(1, 1);
            changes.push_back(SecondsSince(start));
        }
        return game_startup::CloseGame() ? changes : std::vector<double>{};
    });
    if (times.size() != static_cast<size_t>(kLevelChanges)) {
        state.SkipWithError("the maze game did not start, change its level or close");
        return;
    }
    double total = 0;
    size_t i = 0;
    for (auto _ : state) {
        state.SetIterationTime(times[i]);
        total += times[i++];
    }
    state.counters["change_level_ms"] = total * 1e3 / static_cast<double>(state.iterations());
    bench::ReportRatio(state, "read_data", total, game_startup::ReadFolder(folder));
}

BENCHMARK(BM_MazeStartUp)->Iterations(kStartUps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeChangeLevel)->Iterations(kLevelChanges)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
