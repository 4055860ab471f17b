// A sprite pack, then every image through every blitter, placed so that it
// is clipped on each side of the screen and drawn whole.
#include <vector>

#include "fuzz_file.h"
#include "sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> screen(640 * 480);
    const SurfaceView view{screen.data(), 640, 480};
    SpriteSet set;
    if (!set.Load(fuzz_write_input(data, size, ".spk").c_str())) return 0;
    static const int32_t places[][2] = {{320, 240}, {-5, 3}, {636, 470}, {2, -9}, {600, 479}};
    for (int32_t i = 0; i < set.Count(); ++i) {
        const SpriteImage* image = set.Get(i);
        for (const auto& p : places) {
            image->Draw(p[0], p[1], view);
            image->DrawBrightened(p[0], p[1], view, -7);
            image->DrawRecoloured(p[0], p[1], view, 96, 5);
            image->DrawGlow(p[0], p[1], view, 3);
            image->DrawWithTint(p[0], p[1], view, -2);
            image->DrawShadow(p[0], p[1], view);
        }
    }
    return 0;
}
