// The run around each input of the 3D engine's readers. Those open files by
// plain relative names only, so the input is read from the folder it was
// written to, and the fuzzer's own folder is restored before it writes
// anything. A fault ends the program: here the end unwinds back to the
// target, and afterwards every block must have been given back.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_engine.h"
#include "fuzz_file.h"
#include "tile3d/tile3d.h"

// The end of the program after a fatal box, turned into an unwind to the target.
struct FatalEnd {};

// A host whose boxes go nowhere: many inputs end in one.
class QuietHost : public host::HeadlessHost {
public:
    void message_box(const std::string&, const std::string&, host::BoxIcon) override {}
};

// One input on its way through a reader.
struct Tile3dFuzzInput {
    const std::string& path;  // where the input was written
    std::string name;         // its plain name, as the readers take it
    s32 held;                 // the memory held before the read
};

// The fuzzer's own folder, taken on the first call (before any change).
inline const std::string& fuzz_tile3d_home() {
    static const std::string home = std::filesystem::current_path().string();
    return home;
}

// Writes the input, enters its folder and starts the engine with quiet boxes
// and the program's end thrown as FatalEnd.
inline Tile3dFuzzInput fuzz_tile3d_begin(const uint8_t* data, size_t size, const char* extension) {
    const std::string& path = fuzz_write_input(data, size, extension);
    fuzz_tile3d_home();
    if (chdir(path.substr(0, path.rfind('/')).c_str()) != 0) __builtin_trap();
    // The engine keeps the pointer until it stops.
    static const ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    static QuietHost quiet;
    host::set_for_tests(&quiet);
    set_fatal_exit_hook([](s32) { throw FatalEnd{}; });
    return {path, path.substr(path.rfind('/') + 1), zq_mem_total()};
}

// Fails unless every block is back, then stops the engine, removes the input
// and returns to the fuzzer's folder.
inline void fuzz_tile3d_end(const Tile3dFuzzInput& input) {
    if (zq_mem_total() != input.held) __builtin_trap();
    fuzz_engine_stop();
    std::remove(input.path.c_str());
    if (chdir(fuzz_tile3d_home().c_str()) != 0) __builtin_trap();
}
