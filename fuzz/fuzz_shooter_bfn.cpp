// A bitmap font, then every character code through every text drawer, at
// the screen's edges too.
#include <vector>

#include "fonts.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> screen(640 * 480);
    FontSystemInitSurface(SurfaceView{screen.data(), 640, 480});
    static char all[256];
    for (int c = 1; c < 256; ++c) all[c - 1] = static_cast<char>(c);

    FontFace font;
    if (FontLoad(fuzz_write_input(data, size, ".bfn").c_str(), font) == FONT_OK) {
        FontStringWidth(all, font);
        FontDrawString(0, 0, all, font);
        FontDrawRecoloured(600, 470, all, font, 3);
        FontDrawBrightened(-20, 200, all, font, -40);
        FontDrawShadowed(10, 460, all, font, 7, 2);
        FontTyping(5, 5, 40, true, "typed", font, 6);
    }
    FontFree(font);
    return 0;
}
