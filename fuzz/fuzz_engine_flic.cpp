// Any bytes as an FLI/FLC animation: the loader takes the header or refuses
// it, then up to 64 forced frames are decoded, each drawn in both modes onto
// a small and a large target, so every decoder and the scaling run on what
// the loader let through.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_engine.h"
#include "fuzz_file.h"

namespace {

// Reads both ends of each picture handed to the display, so a picture
// reaching past its pixels shows.
void touch_picture(ZQ_IMAGE* image, u32) {
    const size_t count = static_cast<size_t>(image->width) * image->height;
    if (count > 0) {
        volatile u8 sum = image->pixels[0] + image->pixels[count - 1];
        (void)sum;
    }
}

struct Target {
    std::vector<u8> pixels;
    ZQ_IMAGE image;
    Target(s16 width, s16 height)
        : pixels(static_cast<size_t>(width) * height), image{0, 0, width, height, width, height, nullptr, nullptr} {
        image.pixels = pixels.data();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz_write_input(data, size, ".flc");
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    zq_flic_set_draw_routine(touch_picture);
    static Target small(3, 2);
    static Target large(330, 210);
    ZQ_FLIC flic{};
    if (zq_flic_load(&flic, name.c_str(), ZQ_FLIC_SCALED)) {
        for (int frame = 0; frame < 64; ++frame) {
            zq_flic_next_frame(&flic, 1);
            for (Target* target : {&small, &large}) {
                zq_flic_draw(&flic, &target->image, ZQ_FLIC_CENTRED);
                zq_flic_draw(&flic, &target->image, ZQ_FLIC_SCALED);
            }
        }
        zq_flic_clear(&flic);
        zq_flic_free(&flic);
    }
    fuzz_engine_stop();
    std::remove(name.c_str());
    return 0;
}
