// The space game's engine modules started quietly over a data folder, as
// its benchmarks run the step and draw frames in-process.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "shell/game_data.h"
#include "shell/shell_state.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_state.h"

namespace space_game_setup {

// The key table the game reads; the benchmarks press keys in it.
inline std::array<u8, KEY_TABLE_SIZE>& Keys() {
    static std::array<u8, KEY_TABLE_SIZE> keys{};
    return keys;
}

// The generated data folder of the build (or of ARCADE_DATA_DIR).
inline std::string DataFolder() {
    if (const char* data = std::getenv("ARCADE_DATA_DIR")) return std::string(data) + "/spacegame";
    return ARCADE_BENCH_DATA_DIR "/spacegame";
}

// Starts the engine's modules in `folder` with the game's step length and
// its levels read; false when the folder is missing.
inline bool StartEngine(const std::string& folder) {
    static ZQ_CONFIG quiet{0};
    static char ini_name[] = "bench.ini";
    static ZQ_IO_CONFIG io{0, nullptr, ini_name};
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error) return false;
    zq_error_init(&quiet);
    zq_list_init(&quiet);
    zq_mem_init(&quiet);
    zq_string_init(&quiet);
    zq_io_init(&io);
    MAPA_TECLADO = Keys().data();
    time_step = 0.3;
    Levels_Init();
    return true;
}

}  // namespace space_game_setup
