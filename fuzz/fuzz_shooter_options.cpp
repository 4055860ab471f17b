// The settings file as the shooter reads it at start-up, then every field
// used: each must be in its range and every name terminated, and saving
// what was read then reading it again must give the same record.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "options.h"

namespace {

// The reader takes "options.cfg" in the working directory: each process
// works in a folder of its own.
void EnterScratchFolder() {
    static bool entered = false;
    if (entered) return;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arcade_fuzz_options_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    entered = true;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckFields() {
    Check(OptionsStartingLives() >= 1 && OptionsStartingLives() <= 9);
    Check(OptionsFreshField() <= 1);
    Check(OptionsDifficulty() <= 2);
    Check(OptionsSoundOn() <= 1);
    Check(OptionsMusicOn() <= 1);
    Check(OptionsCheatsOn() == 0);
    for (int32_t entry = 0; entry < 5; ++entry) {
        Check(std::memchr(g_options.names[entry], 0, sizeof g_options.names[entry]) != nullptr);
        Check(std::strlen(HighScoreName(entry)) <= 8);
        Check(HighScoreScore(entry) >= 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterScratchFolder();
    if (FILE* f = std::fopen("options.cfg", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    OptionsLoad();
    CheckFields();

    const OptionsRecord read = g_options;
    OptionsSave();
    OptionsSetDefaults();
    OptionsLoad();
    Check(std::memcmp(&read, &g_options, sizeof read) == 0);
    return 0;
}
