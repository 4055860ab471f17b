// The space game's engine modules started quietly over a data folder, as
// its benchmarks run the step and draw frames in-process.
#pragma once

#include <filesystem>
#include <string>

#include "engine_setup.h"
#include "shell/game_data.h"
#include "shell/shell_state.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_state.h"
#include "spacegame/space_step.h"

namespace space_game_setup {

// The game's generated data folder.
inline std::string DataFolder() { return engine_setup::DataFolder("spacegame"); }

// Starts the engine's modules in `folder` with the game's step length and
// its levels read; false when the folder is missing.
inline bool StartEngine(const std::string& folder) {
    if (!engine_setup::StartEngineModules(folder)) return false;
    MAPA_TECLADO = engine_setup::Keys().data();
    time_step = 0.3;
    Levels_Init();
    return true;
}

// Why a benchmark is skipped when `folder` lacks the generated space scene;
// "" when it has it.
inline std::string MissingScene(const std::string& folder) {
    if (std::filesystem::exists(folder + "/LEVEL/SWARMERS.DEF")) return "";
    return "the space scene is missing: build data_spacegame (" + folder + ")";
}

// The default slot's full grid (the level after the levels file's last)
// set up as a game with three lives, without its song, and its fly-in
// stepped through. A demo's end left by an earlier benchmark is cleared, or
// the overlay would go on to the attract mode's next entry.
inline void PlayDefaultSlot() {
    demo_ended = 0;
    progress = SpaceProgress{};
    progress.lives = 3;
    progress.level = level_count + 1;
    attract_mode = 1;  // no song
    Setup_Level(0, 0);
    attract_mode = 0;
    while (camera.fly_in) Space_Step();
}

}  // namespace space_game_setup
