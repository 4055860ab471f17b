// The maze game's logic step over the generated first level on the third
// lap (eight ghosts and two fruits), the player walking the maze under
// scripted keys, as a figure against one pass over the level's objects.
//
// The level never completes and the ghosts pass through the player, so that
// every timed step is a step of play.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "engine/engine.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_state.h"
#include "mazegame/maze_step.h"
#include "mazegame/player.h"
#include "mazegame/player_state.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "tile3d/tile3d.h"

namespace {

ZQ_CONFIG quiet{0};
char ini_name[] = "bench.ini";
ZQ_IO_CONFIG io{0, nullptr, ini_name};
std::array<u8, KEY_TABLE_SIZE> keys{};

constexpr s32 kNeverComplete = 1 << 30;  // pellets left: eating never reaches 0
constexpr int kStepsPerTurn = 40;

std::string DataFolder() {
    if (const char* data = std::getenv("ARCADE_DATA_DIR")) return std::string(data) + "/mazegame";
    return ARCADE_BENCH_DATA_DIR "/mazegame";
}

// Starts the engine's modules in the generated data folder and sets the
// level up as a new game on lap 3 would; false when the data is missing.
bool SetUpLevel() {
    std::error_code error;
    std::filesystem::current_path(DataFolder(), error);
    if (error || !std::filesystem::exists("LEVEL/W01L01.DEF")) return false;
    zq_error_init(&quiet);
    zq_list_init(&quiet);
    zq_mem_init(&quiet);
    zq_string_init(&quiet);
    zq_io_init(&io);
    MAPA_TECLADO = keys.data();
    time_step = 0.3;
    game_progress = {.lives = 3, .level = {1, 1, 1}, .lap = {3, 3, 3}};
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\W01L01.DEF");
    std::snprintf(level_map_path, LEVEL_PATH_SIZE, "LEVEL\\W01L01.MAP");
    Setup_Level(319, 199);
    no_death = 1;
    game_progress.pellets_left = kNeverComplete;
    while (level_start_timer > 0.0f) Maze_Step();
    return true;
}

// The keys of step n: a new direction every 40 steps.
void HoldKeys(int n) {
    static constexpr u8 kTurns[] = {SCAN_UP, SCAN_LEFT, SCAN_DOWN, SCAN_RIGHT, SCAN_UP, SCAN_RIGHT};
    keys.fill(0);
    keys[kTurns[(n / kStepsPerTurn) % 6]] = 1;
}

void BM_MazeStep(benchmark::State& state) {
    if (!SetUpLevel()) {
        state.SkipWithError(("the first maze level is missing: build data_mazegame (" + DataFolder() + ")").c_str());
        return;
    }
    int n = 0;
    const size_t object_bytes = static_cast<size_t>(last_object + 1) * sizeof(WorldObject);
    const double seconds = bench::RunWithRatio(state, "objects_memcpy", [&] {
        HoldKeys(n++);
        Maze_Step();
        benchmark::ClobberMemory();
    }, bench::MemcpyBaseline(object_bytes));
    state.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ghosts"] = ghost_count;
    Unload_Level();
}

BENCHMARK(BM_MazeStep)->Unit(benchmark::kMicrosecond);

}  // namespace
