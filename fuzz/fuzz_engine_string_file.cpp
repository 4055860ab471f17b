// The string-file reader on any contents, with a section and key taken from
// the input: the first two bytes give their lengths (0-15), the bytes after
// them are the section, then the key, and the rest is the file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_engine.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t section_length = std::min<size_t>(data[0] & 15, size - 2);
    const size_t key_length = std::min<size_t>(data[1] & 15, size - 2 - section_length);
    const char* text = reinterpret_cast<const char*>(data + 2);
    const std::string section(text, section_length);
    const std::string key(text + section_length, key_length);
    const size_t header = 2 + section_length + key_length;
    const std::string& path = fuzz_write_input(data + header, size - header, ".txt");

    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    char out[256];
    for (s32 out_size : {1, 7, 256}) {
        zq_io_strfile_get(section.c_str(), key.c_str(), out, out_size, path.c_str());
        zq_io_strfile_get_file_name(section.c_str(), key.c_str(), out, out_size, path.c_str());
    }
    s32 value = 0;
    zq_io_strfile_get_int(section.c_str(), key.c_str(), &value, path.c_str());
    zq_io_strfile_get_int("Sound", "MusicVolume", &value, path.c_str());
    fuzz_engine_stop();
    std::remove(path.c_str());
    return 0;
}
