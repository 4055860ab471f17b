// The surfaces of the scene's tiles: the four shields' tops and sides at
// each damage stage, their rubble, and the grating between them.
#include <algorithm>
#include <cmath>

#include "shooter_art_shapes.h"
#include "shooter_noise.h"
#include "spacegame_art.h"
#include "spacegame_palette.h"

namespace {

constexpr int kSize = kSpaceFloorSize;

// Scorch marks and cracks over what is drawn, more of them at each stage.
void damage(Canvas8& c, int stage, uint32_t seed) {
    if (stage <= 0) return;
    ArtRandom random(seed);
    for (int k = 0; k < 3 * stage; ++k) {
        CanvasPoint from{random.range(2, static_cast<float>(c.width()) - 2), random.range(2, static_cast<float>(c.height()) - 2)};
        for (int s = 0; s < 4; ++s) {
            const CanvasPoint to{from.x + random.range(-6, 6), from.y + random.range(-6, 6)};
            c.line(from, to, 1, Paint::flat(kSpaceGrey, 3));
            from = to;
        }
    }
    for (int k = 0; k < 2 * stage; ++k) {
        const CanvasPoint at{random.range(4, static_cast<float>(c.width()) - 4), random.range(4, static_cast<float>(c.height()) - 4)};
        radial_fill(c, at, 3.0f + 2.0f * stage, 3.0f + 2.0f * stage, kSpaceOrange, [](float t) { return t < 0.4f ? 6 : -1.0f; });
        c.fill_circle(at, 1.5f, Paint::flat(kSpaceOrange, 26));
    }
}

// A shield's top across two cells: bevelled armour plates round a glowing
// emblem that dims as the shield weakens.
Canvas8 shield_top(int stage) {
    Canvas8 c(2 * kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < 2 * kSize; ++x) {
            const int edge = std::min({x, y, 2 * kSize - 1 - x, kSize - 1 - y});
            int shade = 9 + ((x / 8 + y / 8) % 2);
            if (x % 16 == 0 || y % 16 == 0) shade = 5;
            if (edge < 2) shade = x < y * 2 ? 18 : 4;
            c.put(x, y, hue_shade(kSpaceCyan, shade - 2 * stage));
        }
    const float glow = 31.0f - 6.0f * static_cast<float>(stage);
    radial_fill(c, {32, 16}, 11, 11, kSpaceGreen, [glow](float t) { return t > 0.75f ? glow - 14 : glow - 18 * t; });
    c.ring({32, 16}, 8, 1.2f, Paint::flat(kSpaceLight, glow));
    damage(c, stage, 40 + static_cast<uint32_t>(stage));
    return c;
}

Canvas8 shield_rubble() {
    Canvas8 c(2 * kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < 2 * kSize; ++x) {
            const float n = tiled_fractal(static_cast<float>(x) / 6, static_cast<float>(y) / 6, 11, 6, 3, 77);
            const int hue = n > 0.62f ? kSpaceCyan : kSpaceGrey;
            c.put(x, y, hue_shade(hue, 3 + static_cast<int>(n * 10)));
        }
    damage(c, 2, 60);
    return c;
}

}  // namespace

Canvas8 shield_top_picture(int stage, int half) {
    stage = std::clamp(stage, 0, 3);
    const Canvas8 whole = stage == 3 ? shield_rubble() : shield_top(stage);
    const int x0 = std::clamp(half, 0, 1) * kSize;
    return whole.cropped(x0, 0, x0 + kSize - 1, kSize - 1);
}

Canvas8 shield_wall_picture(int stage) {
    stage = std::clamp(stage, 0, 2);
    // Drawn square, then stretched to the wall bitmaps' height: a shield's
    // side shows its whole bitmap over its few units. The shields stand
    // under the menu and the credits, so their sides stay dark and hold no
    // gold, the lettering's colour: a lit rim, then dark armour with sunken
    // stripes.
    Canvas8 c(kSpaceWallWidth, kSpaceWallWidth);
    for (int y = 0; y < kSpaceWallWidth; ++y)
        for (int x = 0; x < kSpaceWallWidth; ++x) {
            const bool stripe = (x + y / 2) % 8 < 2 && y > 8 && y < 24;
            const int shade = y < 3 ? 20 : stripe ? 5 : 11 - y / 6;
            c.put(x, y, hue_shade(kSpaceCyan, shade - 2 * stage));
        }
    damage(c, stage, 50 + static_cast<uint32_t>(stage));
    return c.scaled(kSpaceWallWidth, kSpaceWallHeight);
}

// A dark lattice, so the row reads as four shields over open space rather
// than one slab across the view.
Canvas8 gap_floor_picture(int half) {
    Canvas8 c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool bar = x % 6 < 2 || y % 6 < 2;
            const bool rim = (half == 0 ? x : kSize - 1 - x) < 2;
            c.put(x, y, hue_shade(kSpaceNavy, rim ? 12 : bar ? 8 : 2));
        }
    return c;
}
