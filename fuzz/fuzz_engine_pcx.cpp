// Any bytes as a PCX picture, loaded with and without its palette. A refused
// file must leave the record clear; a loaded one must hold a picture of the
// size it claims, every pixel and palette byte of which is read here so that
// a block smaller than its record says is caught.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_engine.h"
#include "fuzz_file.h"

namespace {

void load_and_use(const char* path, s32 flags) {
    ZQ_IMAGE image{};
    if (!zq_image_load_pcx(&image, path, flags)) {
        if (image.pixels || image.palette || image.width || image.height) __builtin_trap();
        return;
    }
    if (image.width < 1 || image.width > ZQ_PCX_MAX_SIDE || image.height < 1 || image.height > ZQ_PCX_MAX_SIDE ||
        !image.pixels || !image.palette != !(flags & ZQ_PCX_LOAD_PALETTE))
        __builtin_trap();
    u32 sum = 0;
    for (s32 i = 0; i < image.width * image.height; ++i) sum += image.pixels[i];
    for (u32 i = 0; image.palette && i < ZQ_PCX_PALETTE_SIZE; ++i) sum += image.palette[i];
    volatile u32 keep = sum;
    (void)keep;
    zq_image_free(&image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_write_input(data, size, ".pcx");
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    load_and_use(path.c_str(), ZQ_PCX_LOAD_PALETTE);
    load_and_use(path.c_str(), 0);
    fuzz_engine_stop();
    std::remove(path.c_str());
    return 0;
}
