// The readers under test take file names: each input goes to a file of its
// own process first.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline const std::string& fuzz_write_input(const uint8_t* data, size_t size, const char* extension) {
    static const std::string path = "/tmp/arcade_fuzz_" + std::to_string(getpid()) + extension;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
