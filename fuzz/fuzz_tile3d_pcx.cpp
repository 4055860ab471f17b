// Any bytes as a PCX texture. A refused file ends the program: here the end
// unwinds back to the target, and the loader must have released its file and
// blocks first. A loaded picture must be of a size the loader allows, and
// every pixel of it is read, so a block smaller than the picture shows.
#include <cstdint>
#include <string>

#include "fuzz_tile3d.h"
#include "tile3d/tile3d.h"

namespace {

void load_and_use(const char* name) {
    PcxPicture picture{0, 0, nullptr};
    try {
        cargar_pcx(name, 236, 10, 10, &picture);
    } catch (const FatalEnd&) {
        if (picture.pixels) __builtin_trap();
        return;
    }
    if (picture.width < 1 || picture.width > PCX_TEXTURE_MAX_SIDE || picture.height < 1 ||
        picture.height > PCX_TEXTURE_MAX_SIDE || !picture.pixels)
        __builtin_trap();
    u32 sum = 0;
    for (s32 i = 0; i < picture.width * picture.height; ++i) sum += picture.pixels[i];
    volatile u32 keep = sum;
    (void)keep;
    zq_mem_alooc_free(picture.pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Tile3dFuzzInput input = fuzz_tile3d_begin(data, size, ".pcx");
    load_and_use(input.name.c_str());
    fuzz_tile3d_end(input);
    return 0;
}
