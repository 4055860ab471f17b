// Any bytes as a palette file: a file of 768 bytes or more must give exactly
// its last 768 bytes, a shorter one none. A palette read is then set and
// faded to black, as far as the fade goes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/frame_buffer.h"
#include "fuzz_engine.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_write_input(data, size, ".pal");
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    u8* palette = zq_dsp_load_palette(path.c_str());
    if (!palette != (size < 768) || (palette && std::memcmp(palette, data + size - 768, 768) != 0)) __builtin_trap();
    if (palette) {
        zq_dsp_set_palette(palette);
        const u8 black[3] = {0, 0, 0};
        for (int step = 0; zq_dsp_fade_step(palette, data[0], data[size - 1], black, 1 + data[1] % 64); ++step)
            if (step > 255) __builtin_trap();
        zq_dsp_free_palette(palette);
    }
    fuzz_engine_stop();
    std::remove(path.c_str());
    return 0;
}
