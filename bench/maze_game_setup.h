// The maze game's level set up in-process as a new game's level start sets
// it up, for the benchmarks of its step and its frame: the engine's modules
// started quietly, the level loaded from a data folder, no death, and a
// pellet count that eating never brings to 0, so the level never completes.
#pragma once

#include <cstdio>
#include <string>

#include "engine_setup.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_state.h"
#include "mazegame/player_state.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"

namespace maze_game_setup {

constexpr s32 kNeverComplete = 1 << 30;
constexpr const char* kFirstLevelDefinition = "LEVEL\\W01L01.DEF";
constexpr const char* kFirstLevelMap = "LEVEL\\W01L01.MAP";

// The game's generated data folder.
inline std::string DataFolder() { return engine_setup::DataFolder("mazegame"); }

// What the level held when it was set up, before kNeverComplete.
struct LevelCounts {
    s32 pellets = 0, water_cells = 0;
};

// Starts the engine's modules in `folder` and sets the level the two paths
// name up for a frame of max_x x max_y, as a new game on `lap` of every
// world would; false when the folder is missing.
inline bool SetUpLevel(const std::string& folder, const char* definition, const char* map, s32 lap, s32 max_x,
                       s32 max_y, LevelCounts* counts = nullptr) {
    if (!engine_setup::StartEngineModules(folder)) return false;
    MAPA_TECLADO = engine_setup::Keys().data();
    time_step = 0.3;
    // Play, whatever a start-up run before left: no demo, no pause.
    demo_playback = 0;
    demo_over = 0;
    game_paused = 0;
    game_progress = {.lives = 3, .level = {1, 1, 1}, .lap = {lap, lap, lap}};
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "%s", definition);
    std::snprintf(level_map_path, LEVEL_PATH_SIZE, "%s", map);
    Setup_Level(max_x, max_y);
    if (counts) *counts = {game_progress.pellets_left, WaterTable.count};
    no_death = 1;
    game_progress.pellets_left = kNeverComplete;
    return true;
}

}  // namespace maze_game_setup
