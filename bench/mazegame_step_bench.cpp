// The maze game's logic step on the third lap (eight ghosts and two
// fruits), the player walking the maze under scripted keys, as a figure
// against one pass over the level's objects: over the generated first level,
// and over a large level built here (maze_big_level.h: 100 x 100 cells, 900
// pellets, 199 water cells), whose aim is 20,000 steps a second or more.
//
// The level never completes and the ghosts pass through the player, so that
// every timed step is a step of play.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_ratio.h"
#include "maze_big_level.h"
#include "maze_game_setup.h"
#include "mazegame/maze_step.h"
#include "mazegame/player.h"
#include "tile3d/tile3d.h"

namespace {

constexpr int kStepsPerTurn = 40;
constexpr s32 kLap = 3;

// A scratch folder holding the large level, written at its first use and
// removed at exit; empty when it cannot be written (the reason in `error`).
class BigLevelFolder {
public:
    const std::string& Get(std::string& error) {
        if (!written_) {
            written_ = true;
            path_ = (std::filesystem::temp_directory_path() / ("mazegame_bench_" + std::to_string(::getpid()))).string();
            if (!maze_big_level::Write(path_, error_)) path_.clear();
        }
        error = error_;
        return path_;
    }
    ~BigLevelFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

private:
    bool written_ = false;
    std::string path_, error_;
};
BigLevelFolder big_level;  // the large level's folder; the first BM_MazeStep_Big writes it

// The keys of step n: a new direction every 40 steps.
void HoldKeys(int n) {
    static constexpr u8 kTurns[] = {SCAN_UP, SCAN_LEFT, SCAN_DOWN, SCAN_RIGHT, SCAN_UP, SCAN_RIGHT};
    auto& keys = engine_setup::Keys();
    keys.fill(0);
    keys[kTurns[(n / kStepsPerTurn) % 6]] = 1;
}

// Sets the level up, runs its start countdown out, then times its steps.
void TimeSteps(benchmark::State& state, const std::string& folder, const char* definition, const char* map) {
    maze_game_setup::LevelCounts counts;
    if (!maze_game_setup::SetUpLevel(folder, definition, map, kLap, 319, 199, &counts)) {
        state.SkipWithError(("no level folder " + folder).c_str());
        return;
    }
    while (level_start_timer > 0.0f) Maze_Step();
    int n = 0;
    const size_t object_bytes = static_cast<size_t>(last_object + 1) * sizeof(WorldObject);
    const double seconds = bench::RunWithRatio(state, "objects_memcpy", [&] {
        HoldKeys(n++);
        Maze_Step();
        benchmark::ClobberMemory();
    }, bench::MemcpyBaseline(object_bytes));
    state.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["steps_per_s"] = static_cast<double>(state.iterations()) / seconds;
    state.counters["ghosts"] = ghost_count;
    state.counters["pellets"] = counts.pellets;
    state.counters["water_cells"] = counts.water_cells;
    Unload_Level();
}

void BM_MazeStep(benchmark::State& state) {
    const std::string folder = maze_game_setup::DataFolder();
    if (!std::filesystem::exists(folder + "/LEVEL/W01L01.DEF")) {
        state.SkipWithError(("the first maze level is missing: build data_mazegame (" + folder + ")").c_str());
        return;
    }
    TimeSteps(state, folder, maze_game_setup::kFirstLevelDefinition, maze_game_setup::kFirstLevelMap);
}

void BM_MazeStep_Big(benchmark::State& state) {
    std::string error;
    const std::string& folder = big_level.Get(error);
    if (folder.empty()) {
        state.SkipWithError(("the large level cannot be written: " + error).c_str());
        return;
    }
    TimeSteps(state, folder, maze_big_level::kDefinition, maze_big_level::kMap);
}

BENCHMARK(BM_MazeStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MazeStep_Big)->Unit(benchmark::kMicrosecond);

}  // namespace
