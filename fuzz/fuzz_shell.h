// The run around each input of the shell's text-file readers. Those open
// fixed relative names ("DATA\WORLD1.DAT", "data\demos.dat"), so each input
// is written under those names in a folder of this process's own, which
// the reader reads from; the fuzzer's folder is restored before it writes
// anything. A fatal end unwinds back to the target, which then releases
// what the reader held: every block must be back afterwards.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "fuzz_tile3d.h"
#include "shell/data_lines.h"

// This process's folder for the inputs, removed when the process ends.
inline const std::filesystem::path& fuzz_shell_folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arcade_fuzz_shell_" + std::to_string(getpid()));
    static const bool cleaned_at_exit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(fuzz_shell_folder(), ignored);
    }) == 0;
    (void)cleaned_at_exit;
    return folder;
}

// Writes the input under each of `names` (relative, '/' separated), enters
// their folder and starts the engine with quiet boxes and the program's end
// thrown as FatalEnd. The memory held before the read.
inline s32 fuzz_shell_begin(const uint8_t* data, size_t size, std::initializer_list<const char*> names) {
    fuzz_tile3d_home();
    const std::filesystem::path& folder = fuzz_shell_folder();
    for (const char* name : names) {
        const std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    if (chdir(folder.c_str()) != 0) __builtin_trap();
    static const ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    static QuietHost quiet;
    host::set_for_tests(&quiet);
    set_fatal_exit_hook([](s32) { throw FatalEnd{}; });
    return zq_mem_total();
}

// Releases the line reader, fails unless every block is back, stops the
// engine and returns to the fuzzer's folder.
inline void fuzz_shell_end(s32 held) {
    release_data_lines();
    if (zq_mem_total() != held) __builtin_trap();
    fuzz_engine_stop();
    if (chdir(fuzz_tile3d_home().c_str()) != 0) __builtin_trap();
}
