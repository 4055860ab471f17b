// An 8-bit picture, then its rows onto the screen.
#include <vector>

#include "bmp_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> screen(640 * 480);
    Bmp8 bmp;
    if (Bmp8Load(fuzz_write_input(data, size, ".bmp").c_str(), bmp))
        Bmp8CopyToSurface(bmp, screen.data(), 640, 640, 480);
    return 0;
}
