// What every benchmark over a game's generated data starts with: the data
// folder of the build, the engine's modules started quietly in it, and the
// key table the games read.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "shell/game_data.h"  // KEY_TABLE_SIZE

namespace engine_setup {

// The key table the games read; the benchmarks press keys in it.
inline std::array<u8, KEY_TABLE_SIZE>& Keys() {
    static std::array<u8, KEY_TABLE_SIZE> keys{};
    return keys;
}

// The generated data folder of `game` in the build (or in ARCADE_DATA_DIR).
inline std::string DataFolder(const char* game) {
    if (const char* data = std::getenv("ARCADE_DATA_DIR")) return std::string(data) + "/" + game;
    return std::string(ARCADE_BENCH_DATA_DIR "/") + game;
}

// Makes `folder` the working directory and starts the engine's error, list,
// memory, string and file modules without messages; false when the folder
// is missing.
inline bool StartEngineModules(const std::string& folder) {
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
    return true;
}

}  // namespace engine_setup
