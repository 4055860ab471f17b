#include "mazegame_theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "canvas8.h"
#include "mazegame_palette.h"

namespace {

constexpr int kS = kMazeFloorSize;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

enum class Ground { Earth, Sandstone, Slate, Paving };
enum class Masonry { MossyStone, Rock, Bricks, Marble };
enum class Sky { Dusk, Cavern, Night, Plaza, Title };

// What makes a theme look like itself. Every picture name starts with the
// prefix, which keeps the names of all themes apart.
struct Look {
    const char* prefix;
    Ground ground;
    int ground_hue;
    Masonry masonry;
    int stone_hue;   // the inner blocks
    int top_shade;   // their tops, brighter than the ground so corridors stand out
    int accent_hue;  // moss, crystals, inlays
    int rim_hue;
    int house_hue;
    int goo_hue;     // glue, chosen to stand out from the ground
    Sky sky;
};

// The five looks, indexed by theme number.
constexpr Look kLooks[5] = {
    {"MOSS_", Ground::Earth, kHueAmber, Masonry::MossyStone, kHueGrey, 18, kHueGreen, kHueGreen, kHueTeal, kHueViolet, Sky::Dusk},
    {"AMBER_", Ground::Sandstone, kHueAmber, Masonry::Rock, kHueAmber, 16, kHueTeal, kHueRed, kHueGold, kHueTeal, Sky::Cavern},
    {"MOON_", Ground::Slate, kHueBlue, Masonry::Bricks, kHueViolet, 14, kHueTeal, kHueBlue, kHueViolet, kHueGreen, Sky::Night},
    {"HUB_", Ground::Paving, kHueGrey, Masonry::Marble, kHueGrey, 22, kHueGold, kHueGold, kHueViolet, kHueTeal, Sky::Plaza},
    {"TITLE_", Ground::Paving, kHueGrey, Masonry::Marble, kHueGrey, 22, kHueGold, kHueGold, kHueViolet, kHueTeal, Sky::Title},
};

// The hue of world 1..3 on its portals and gates.
constexpr int kWorldHues[3] = {kHueGreen, kHueAmber, kHueViolet};

// ------------------------------------------------------------ helpers

// Value noise in 0..1 over cells of `cell` pixels, repeating every
// `period` pixels so floors join without a seam.
float smooth_noise(float x, float y, int cell, int salt, int period = kS) {
    const int n = std::max(1, period / cell);
    const float gx = x / static_cast<float>(cell), gy = y / static_cast<float>(cell);
    const int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
    float tx = gx - static_cast<float>(x0), ty = gy - static_cast<float>(y0);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const auto at = [&](int i, int j) { return art_noise(((i % n) + n) % n, ((j % n) + n) % n, salt); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

// A 4 x 4 ordered-dither threshold in 0..1.
float dither(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16;
}

// `t` in 0..1 along a ramp of colours, dithered between neighbours.
uint8_t ramp(const std::vector<uint8_t>& colours, float t, int x, int y) {
    const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(colours.size() - 1);
    const int low = static_cast<int>(at);
    const bool up = at - static_cast<float>(low) > dither(x, y);
    return colours[std::min<size_t>(static_cast<size_t>(low + up), colours.size() - 1)];
}

std::vector<uint8_t> shades(int hue, int from, int to) {
    std::vector<uint8_t> list;
    for (int s = from; from <= to ? s <= to : s >= to; s += from <= to ? 1 : -1) list.push_back(hue_shade(hue, s));
    return list;
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A square canvas turned clockwise by `quarters` quarter turns.
Canvas8 turned(const Canvas8& c, int quarters) {
    Canvas8 out = c;
    for (int q = 0; q < (quarters & 3); ++q) {
        Canvas8 next(out.height(), out.width());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (out.drawn(x, y)) next.put(out.height() - 1 - y, x, out.at(x, y));
        out = next;
    }
    return out;
}

// A bevelled square plate: light top and left edges, dark bottom and right.
void plate(Canvas8& c, int x0, int y0, int x1, int y1, int hue, int face, int bevel) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int edge = std::min({x - x0, y - y0, x1 - x, y1 - y});
            int shade = face;
            if (edge < bevel) shade = (x - x0) + (y - y0) < (x1 - x0) ? face + 6 : face - 5;
            c.put(x, y, hue_shade(hue, shade));
        }
}

std::string name_of(const Look& look, const std::string& what) { return look.prefix + what; }

// ------------------------------------------------------------ grounds

Canvas8 earth(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const float n = smooth_noise(x, y, 8, 1) * 0.7f + smooth_noise(x, y, 4, 2) * 0.3f;
            int shade = 5 + static_cast<int>(n * 5) + (art_noise(x, y, 3) > 0.8f);
            c.put(x, y, hue_shade(look.ground_hue, shade));
            if (smooth_noise(x, y, 8, 4) > 0.72f) c.put(x, y, hue_shade(kHueGreen, 5 + static_cast<int>(art_noise(x, y, 5) * 4)));
        }
    // Pebbles.
    for (int k = 0; k < 5; ++k) {
        const float px = 3 + art_noise(k, 0, 6) * 26, py = 3 + art_noise(k, 1, 6) * 26;
        c.dome({px, py}, 1.6f + art_noise(k, 2, 6), 1.3f, 0, kHueGrey, 10, 20);
    }
    return c;
}

Canvas8 sandstone(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const float warp = smooth_noise(x, y, 16, 7) * 3;
            const float band = std::sin((static_cast<float>(y) + warp * 3) * kTau * 3 / kS);
            int shade = 7 + static_cast<int>(std::lround(band * 1.5f + smooth_noise(x, y, 4, 8) * 2));
            if (art_noise(x, y, 9) > 0.9f) shade -= 2;
            c.put(x, y, hue_shade(look.ground_hue, shade));
        }
    // A crack.
    c.line({4, 9}, {12, 13}, 1, Paint::flat(look.ground_hue, 4));
    c.line({12, 13}, {15, 21}, 1, Paint::flat(look.ground_hue, 4));
    c.line({15, 21}, {24, 24}, 1, Paint::flat(look.ground_hue, 5));
    return c;
}

Canvas8 slate(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const int row = y / 16;
            const int sx = (x + row * 8) % kS;
            const int stone = row * 2 + sx / 16;
            const int tx = sx % 16, ty = y % 16;
            int shade = 7 + static_cast<int>(art_noise(stone, 0, 10) * 3) + static_cast<int>(smooth_noise(x, y, 4, 11) * 2);
            if (tx == 0 || ty == 0) shade = 2;
            else if (tx == 1 || ty == 1) shade += 3;
            else if (tx == 15 || ty == 15) shade -= 2;
            c.put(x, y, hue_shade(look.ground_hue, shade));
        }
    return c;
}

Canvas8 paving(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const bool odd = ((x / 8) + (y / 8)) % 2;
            int shade = (odd ? 9 : 11) + (art_noise(x, y, 12) > 0.85f);
            if (x % 16 == 0 || y % 16 == 0) shade = 5;
            c.put(x, y, hue_shade(look.ground_hue, shade));
        }
    for (float p : {0.0f, 16.0f, 32.0f})
        for (float q : {0.0f, 16.0f, 32.0f}) c.fill_circle({p, q}, 2.2f, Paint::flat(look.accent_hue, 20));
    return c;
}

Canvas8 ground(const Look& look) {
    switch (look.ground) {
        case Ground::Earth: return earth(look);
        case Ground::Sandstone: return sandstone(look);
        case Ground::Slate: return slate(look);
        case Ground::Paving: return paving(look);
    }
    return earth(look);
}

// ------------------------------------------------------------ blocks

// The top of a block, seen most of all, in the theme's stone.
Canvas8 block_top(const Look& look, int hue, int face) {
    Canvas8 c(kS, kS);
    plate(c, 0, 0, kS - 1, kS - 1, hue, face, 3);
    for (int y = 3; y < kS - 3; ++y)
        for (int x = 3; x < kS - 3; ++x) {
            int shade = face + static_cast<int>(smooth_noise(x, y, 4, 20 + hue) * 3) - 1;
            switch (look.masonry) {
                case Masonry::MossyStone:
                    c.put(x, y, hue_shade(hue, shade));
                    if (smooth_noise(x, y, 8, 21) > 0.58f)
                        c.put(x, y, hue_shade(look.accent_hue, 9 + static_cast<int>(art_noise(x, y, 22) * 6)));
                    break;
                case Masonry::Rock:
                    c.put(x, y, hue_shade(hue, shade + (art_noise(x / 3, y / 3, 23) > 0.6f ? 2 : 0)));
                    break;
                case Masonry::Bricks: {
                    const int row = y / 6;
                    const int bx = (x + (row % 2) * 6) % 12;
                    c.put(x, y, hue_shade(hue, (y % 6 == 2 || bx == 0) ? face - 6 : shade));
                    break;
                }
                case Masonry::Marble: {
                    const float vein = std::sin((x + y) * 0.35f + smooth_noise(x, y, 8, 24) * 6);
                    c.put(x, y, hue_shade(hue, face + (vein > 0.93f ? -6 : 0) + (art_noise(x, y, 25) > 0.9f)));
                    break;
                }
            }
        }
    if (look.masonry == Masonry::Rock) {
        // Crystals poking out of the rock.
        for (int k = 0; k < 3; ++k) {
            const float cx = 8 + art_noise(k, 0, 26) * 16, cy = 8 + art_noise(k, 1, 26) * 16;
            const CanvasPoint gem[] = {{cx, cy - 4}, {cx + 2.5f, cy}, {cx, cy + 4}, {cx - 2.5f, cy}};
            c.fill_polygon(gem, Paint::flat(look.accent_hue, 22));
            c.line({cx, cy - 3}, {cx, cy + 3}, 1, Paint::flat(look.accent_hue, 29));
        }
    }
    if (look.masonry == Masonry::Marble) {
        for (int i = 4; i < kS - 4; ++i) {
            c.put(i, 4, hue_shade(look.accent_hue, 22));
            c.put(i, kS - 5, hue_shade(look.accent_hue, 14));
            c.put(4, i, hue_shade(look.accent_hue, 22));
            c.put(kS - 5, i, hue_shade(look.accent_hue, 14));
        }
    }
    return c;
}

// Walls span a block's whole height, however low, so they are drawn as a
// few broad bands: a bright capping, the stone, a dark footing.
Canvas8 wall(const Look& look, int hue, int salt) {
    Canvas8 c(kMazeWallWidth, kMazeWallHeight);
    for (int y = 0; y < kMazeWallHeight; ++y)
        for (int x = 0; x < kMazeWallWidth; ++x) {
            int shade;
            if (y < 56) shade = 24 - y / 14;
            else if (y < 200) {
                const int course = (y - 56) / 36;
                const int bx = (x + (course % 2) * 8) % 16;
                shade = (bx == 0 || (y - 56) % 36 < 4) ? 8 : 15 + (art_noise(x / 2, y / 8, salt) > 0.7f);
            } else shade = 7 - (y - 200) / 20;
            c.put(x, y, hue_shade(hue, shade));
            if (look.masonry == Masonry::MossyStone && y >= 50 && y < 56 + 60 * smooth_noise(x, 0, 4, salt, kMazeWallWidth))
                c.put(x, y, hue_shade(look.accent_hue, 10 + (art_noise(x, y, salt) > 0.6f) * 4));
        }
    return c;
}

Canvas8 house(const Look& look) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const bool odd = ((x / 8) + (y / 8)) % 2;
            c.put(x, y, hue_shade(look.house_hue, (odd ? 5 : 8) + (art_noise(x, y, 30) > 0.8f)));
        }
    return c;
}

// The ghost house's door: a barred gate.
Canvas8 house_door(const Look& look) {
    Canvas8 c = house(look);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x)
            if (y % 8 < 3) c.put(x, y, hue_shade(kHueGold, y % 8 == 0 ? 24 : 16));
    return c;
}

// ------------------------------------------------------------ tiles with an effect

// A glowing rune set into the ground: lit up once the player has stood on it.
Canvas8 light_floor(const Look& look) {
    Canvas8 c = ground(look);
    c.fill_circle({16, 16}, 12, Paint::radial(kHueGold, 20, {16, 16}, -0.6f));
    c.ring({16, 16}, 12, 2, Paint::flat(kHueGold, 28));
    for (int k = 0; k < 8; ++k) {
        const float a = kTau * static_cast<float>(k) / 8;
        c.line({16 + 5 * std::cos(a), 16 + 5 * std::sin(a)}, {16 + 10 * std::cos(a), 16 + 10 * std::sin(a)}, 1.5f,
               Paint::flat(kHueGold, 29));
    }
    c.fill_circle({16, 16}, 3.5f, Paint::flat(kHueGold, 31));
    return c;
}

Canvas8 glue(const Look& look) {
    Canvas8 c = ground(look);
    const CanvasPoint blobs[] = {{16, 16}, {9, 11}, {23, 12}, {11, 23}, {22, 22}, {16, 7}, {6, 18}, {26, 18}};
    const float radii[] = {9, 6, 6, 6, 6, 4, 3.5f, 3.5f};
    for (int k = 0; k < 8; ++k) c.fill_circle(blobs[k], radii[k] + 1, Paint::flat(look.goo_hue, 5));
    for (int k = 0; k < 8; ++k) c.fill_circle(blobs[k], radii[k], Paint::radial(look.goo_hue, 18, {13, 12}, -0.6f));
    // Bubbles and a shine.
    for (const CanvasPoint b : {CanvasPoint{12, 14}, {20, 19}, {17, 11}, {10, 21}}) {
        c.ring(b, 1.8f, 1, Paint::flat(look.goo_hue, 26));
        c.put(static_cast<int>(b.x) - 1, static_cast<int>(b.y) - 1, hue_shade(look.goo_hue, 31));
    }
    return c;
}

// Hazard stripes round a bed of spikes over a red glow.
Canvas8 deadly(const Look&) {
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const int edge = std::min({x, y, kS - 1 - x, kS - 1 - y});
            uint8_t colour;
            if (edge < 3) colour = ((x + y) / 4) % 2 ? hue_shade(kHueGold, 22) : hue_shade(kHueGrey, 11);
            else colour = hue_shade(kHueRed, 6 + static_cast<int>(smooth_noise(x, y, 4, 40) * 10));
            c.put(x, y, colour);
        }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const float cx = 8.5f + 7.5f * col, cy = 8.5f + 7.5f * row, r = 3.3f;
            const CanvasPoint apex{cx, cy};
            const CanvasPoint n{cx, cy - r}, e{cx + r, cy}, s{cx, cy + r}, w{cx - r, cy};
            const CanvasPoint lit[] = {apex, w, n}, side1[] = {apex, n, e}, side2[] = {apex, w, s}, dark[] = {apex, s, e};
            c.fill_polygon(lit, Paint::flat(kHueGrey, 30));
            c.fill_polygon(side1, Paint::flat(kHueGrey, 20));
            c.fill_polygon(side2, Paint::flat(kHueGrey, 16));
            c.fill_polygon(dark, Paint::flat(kHueGrey, 11));
        }
    return c;
}

// A lantern set into the floor; `glow` 0..2 flickers its light.
Canvas8 lamp(const Look& look, int glow) {
    Canvas8 c = ground(look);
    c.fill_circle({16, 16}, 11.0f + glow, Paint::radial(kHueGold, 14.0f + 2 * glow, {16, 16}, -0.7f));
    c.ring({16, 16}, 7.5f, 2.5f, Paint::flat(kHueGrey, 12));
    c.dome({16, 16}, 6, 6, 0, kHueGold, 22.0f + glow, 31);
    for (int k = 0; k < 4; ++k) {
        const float a = kTau * (static_cast<float>(k) + 0.5f) / 4;
        c.fill_circle({16 + 7.5f * std::cos(a), 16 + 7.5f * std::sin(a)}, 1.2f, Paint::flat(kHueGrey, 24));
    }
    return c;
}

// An arrow pointing up (toward -z); a hard one is a red double chevron
// on a bright plate, a soft one a single gold chevron.
Canvas8 arrow_up(const Look& look, bool hard) {
    Canvas8 c = ground(look);
    if (hard) {
        plate(c, 3, 3, kS - 4, kS - 4, kHueRed, 10, 2);
        for (float top : {5.0f, 15.0f}) {
            const CanvasPoint chevron[] = {{16, top}, {27, top + 10}, {22, top + 10}, {16, top + 5}, {10, top + 10}, {5, top + 10}};
            c.fill_polygon(chevron, Paint::flat(kHueGold, 28));
        }
    } else {
        plate(c, 5, 5, kS - 6, kS - 6, kHueGrey, 6, 1);
        const CanvasPoint head[] = {{16, 7}, {25, 16}, {20, 16}, {20, 25}, {12, 25}, {12, 16}, {7, 16}};
        c.fill_polygon(head, Paint::flat(kHueGold, 24));
    }
    return c;
}

// A springboard: rings round a coiled spring.
Canvas8 bounce(const Look& look) {
    Canvas8 c = ground(look);
    c.fill_circle({16, 16}, 13, Paint::flat(kHueGrey, 6));
    for (int k = 0; k < 4; ++k)
        c.ring({16, 16}, 12.0f - 3 * k, 1.6f, Paint::flat(k % 2 ? kHueRed : kHueGold, k % 2 ? 18 : 26));
    c.dome({16, 16}, 3, 3, 0, kHueGrey, 18, 31);
    return c;
}

// A door's top: a metal plate in its key's colour with a keyhole.
Canvas8 door_top(int kind) {
    const int hue = door_hue(kind);
    Canvas8 c(kS, kS);
    plate(c, 0, 0, kS - 1, kS - 1, hue, 14, 3);
    for (const CanvasPoint r : {CanvasPoint{6, 6}, {25, 6}, {6, 25}, {25, 25}}) c.dome(r, 1.6f, 1.6f, 0, kHueGrey, 14, 30);
    c.fill_circle({16, 13}, 4, Paint::flat(kHueGrey, 28));
    c.fill_circle({16, 13}, 2.4f, Paint::flat(kHueBlue, 2));
    const CanvasPoint slot[] = {{14.5f, 14}, {17.5f, 14}, {19, 22}, {13, 22}};
    c.fill_polygon(slot, Paint::flat(kHueBlue, 2));
    return c;
}

// A door's sides: bars in its key's colour.
Canvas8 door_wall(int kind) {
    const int hue = door_hue(kind);
    Canvas8 c(kMazeWallWidth, kMazeWallHeight);
    for (int y = 0; y < kMazeWallHeight; ++y)
        for (int x = 0; x < kMazeWallWidth; ++x) {
            const int bx = x % 8;
            int shade = bx < 2 ? 6 : bx == 2 ? 26 : bx < 6 ? 20 : 12;
            if (y % 64 < 12) shade = y % 64 < 4 ? 26 : 16;
            c.put(x, y, hue_shade(hue, shade));
        }
    return c;
}

// The paving round a portal, in its world's colour.
Canvas8 portal_edge(const Look& look, int world) {
    const int hue = kWorldHues[world];
    Canvas8 c = ground(look);
    plate(c, 1, 1, kS - 2, kS - 2, hue, 10, 3);
    c.ring({16, 16}, 9, 2, Paint::flat(hue, 24));
    c.fill_circle({16, 16}, 3, Paint::flat(hue, 28));
    return c;
}

// A portal's entry: a whirl in its world's colour, turned by `frame` 0..3.
Canvas8 portal_entry(int world, int frame) {
    const int hue = kWorldHues[world];
    Canvas8 c(kS, kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 16, dy = static_cast<float>(y) + 0.5f - 16;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            const float swirl = std::sin(3 * a + r * 0.45f - static_cast<float>(frame) * kTau / 12);
            const float light = std::max(0.0f, 1 - r / 18) * 20 + swirl * 4;
            c.put(x, y, hue_shade(hue, 6 + static_cast<int>(light)));
        }
    c.fill_circle({16, 16}, 3, Paint::flat(hue, 31));
    return c;
}

// Ripples that move with `frame` 0..3 and repeat every bitmap.
Canvas8 water(int frame) {
    Canvas8 c(kS, kS);
    const float phase = static_cast<float>(frame) * kTau / 4;
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            const float fx = static_cast<float>(x) * kTau / kS, fy = static_cast<float>(y) * kTau / kS;
            const float wave = std::sin(2 * fy + std::sin(fx) * 1.2f - phase) + 0.5f * std::sin(fx + 3 * fy + phase);
            int shade = 10 + static_cast<int>(std::lround(wave * 3));
            const int hue = wave > 1.2f ? kHueTeal : kHueBlue;
            if (wave > 1.35f) shade = 26;
            c.put(x, y, hue_shade(hue, shade));
        }
    return c;
}

// Four arrows out of a hub: the player may turn any way here.
Canvas8 free_turn(const Look& look) {
    Canvas8 c = ground(look);
    c.fill_circle({16, 16}, 5, Paint::flat(kHueTeal, 20));
    for (int q = 0; q < 4; ++q) {
        Canvas8 head(kS, kS);
        const CanvasPoint tip[] = {{16, 2}, {22, 9}, {10, 9}};
        head.fill_polygon(tip, Paint::flat(kHueTeal, 26));
        head.line({16, 8}, {16, 12}, 3, Paint::flat(kHueTeal, 22));
        c.stamp(turned(head, q), 0, 0);
    }
    c.fill_circle({16, 16}, 2.5f, Paint::flat(kHueTeal, 30));
    return c;
}

// ------------------------------------------------------------ panoramas

constexpr int kPanoramaWidth = 480;
constexpr int kPanoramaHeight = 300;
constexpr int kHorizon = 106;  // the camera's usual height shows rows 44..100 above the maze

// A silhouette's top at column x: rolling hills.
float hills(float x, float base, float height, float salt) {
    const float f = x * kTau / kPanoramaWidth;
    return base - height * (0.6f * std::sin(2 * f + salt) + 0.4f * std::sin(5 * f + 2 * salt) * 0.6f + 0.4f);
}

// The land below the horizon: `hue` darkening toward the viewer, with
// streaks of fields or rubble so it never shows as one flat patch.
void land(Canvas8& c, int x, int top, int hue, int bright) {
    for (int y = std::max(top, 0); y < kPanoramaHeight; ++y) {
        const float depth = static_cast<float>(y - top) / 40;
        const int streak = art_noise(x / 9, static_cast<int>(std::sqrt(static_cast<float>(y - top + 1)) * 3), hue) > 0.6f;
        c.put(x, y, hue_shade(hue, std::max(2, bright - static_cast<int>(depth) + streak)));
    }
}

// A tree's crown on a hill: a lit dome.
void tree(Canvas8& c, float x, float ground, float size, int hue) {
    c.line({x, ground}, {x, ground - size}, std::max(1.0f, size / 5), Paint::flat(kHueAmber, 3));
    c.dome({x, ground - size}, size * 0.6f, size * 0.7f, 0, hue, 2, 7);
}

Canvas8 dusk() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    const auto sky = joined({shades(kHueViolet, 4, 9), shades(kHueRed, 9, 14), shades(kHueAmber, 15, 22), shades(kHueGold, 23, 27)});
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) c.put(x, y, ramp(sky, static_cast<float>(y - 20) / (kHorizon - 20), x, y));
    c.fill_circle({300, 80}, 22, Paint::radial(kHueGold, 29, {300, 80}, -0.25f));
    c.dome({300, 80}, 14, 14, 0, kHueGold, 28, 31);
    for (int k = 0; k < 7; ++k) {
        const float cx = art_noise(k, 0, 50) * kPanoramaWidth, cy = 38 + art_noise(k, 1, 50) * 40;
        const float rx = 24 + art_noise(k, 2, 50) * 34;
        c.fill_ellipse({cx, cy}, rx, 3, 0, Paint::flat(kHueRed, 11 + k % 3));
        c.fill_ellipse({cx + rx * 0.2f, cy - 2}, rx * 0.6f, 2.5f, 0, Paint::flat(kHueAmber, 17));
    }
    for (int x = 0; x < kPanoramaWidth; ++x) {
        const float fx = static_cast<float>(x);
        const int far = static_cast<int>(hills(fx, 96, 16, 1.0f)), near = static_cast<int>(hills(fx, 108, 10, 2.5f));
        for (int y = far; y < near; ++y) c.put(x, y, hue_shade(kHueViolet, 5 + (y - far) / 8));
        land(c, x, near, kHueGreen, 6);
    }
    for (int k = 0; k < 26; ++k) {
        const float x = art_noise(k, 3, 53) * kPanoramaWidth;
        tree(c, x, hills(x, 108, 10, 2.5f) + 2, 5 + art_noise(k, 4, 53) * 6, kHueGreen);
    }
    return c;
}

// A crystal cluster: a few glowing shards fanning out from `base`.
void crystals(Canvas8& c, float x, float base, float size, int hue, int salt) {
    for (int k = 0; k < 4; ++k) {
        const float lean = (art_noise(k, salt, 54) - 0.5f) * 1.2f;
        const float length = size * (0.6f + 0.5f * art_noise(k, salt, 55));
        const float tx = x + std::sin(lean) * length, ty = base - std::cos(lean) * length;
        const CanvasPoint shard[] = {{x - 4, base}, {tx, ty}, {x + 4, base}};
        c.fill_polygon(shard, Paint::flat(hue, 20 + k % 3 * 3));
        c.line({x, base}, {tx, ty}, 1, Paint::flat(hue, 29));
    }
}

Canvas8 cavern() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    const auto glow_ramp = joined({shades(kHueAmber, 3, 16), shades(kHueGold, 20, 26)});
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) {
            const float dx = (static_cast<float>(x) - 240) / 260, dy = (static_cast<float>(y) - 96) / 70;
            const float glow = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy)) + 0.15f * smooth_noise(x, y, 16, 56, kPanoramaWidth);
            c.put(x, y, ramp(glow_ramp, glow, x, y));
        }
    // Far pillars of rock against the glow.
    for (int k = 0; k < 6; ++k) {
        const float x = 30 + 80.0f * k + 20 * art_noise(k, 0, 57), w = 8 + 10 * art_noise(k, 1, 57);
        for (int y = 0; y < kPanoramaHeight; ++y) {
            const float half = w * (0.6f + 0.4f * std::abs(std::sin(static_cast<float>(y) * 0.05f + k)));
            c.fill_rect(static_cast<int>(x - half), y, static_cast<int>(x + half), y, Paint::flat(kHueAmber, 6));
        }
    }
    for (int x = 0; x < kPanoramaWidth; ++x) {
        const float roof = 26 + 18 * smooth_noise(x, 0, 24, 51, kPanoramaWidth);
        const int column = x % 10;
        const float drip = art_noise(x / 10, 0, 52) > 0.55f ? (20 + 30 * art_noise(x / 10, 1, 52)) * (1 - std::abs(static_cast<float>(column) - 4.5f) / 5) : 0;
        for (int y = 0; y < roof + drip; ++y) c.put(x, y, hue_shade(kHueAmber, y > roof - 3 ? 5 : 3));
        const int floor_top = static_cast<int>(hills(x, 112, 9, 0.5f));
        land(c, x, floor_top, kHueAmber, 6);
    }
    for (int k = 0; k < 9; ++k) {
        const float x = 20 + art_noise(k, 2, 58) * 440;
        crystals(c, x, hills(x, 112, 9, 0.5f) + 3, 20 + 14 * art_noise(k, 3, 58), kHueTeal, k);
    }
    return c;
}

// A vault's silhouette: a block with a round arch roof and lit windows.
void vault(Canvas8& c, float x, float width, float height, int salt) {
    const int left = static_cast<int>(x - width / 2), right = static_cast<int>(x + width / 2);
    const int top = static_cast<int>(kHorizon - height);
    c.fill_rect(left, top, right, kHorizon + 4, Paint::flat(kHueViolet, 4));
    c.fill_ellipse({x, static_cast<float>(top)}, width / 2, width / 3, 0, Paint::flat(kHueViolet, 4));
    c.line({x, top - width / 3}, {x, top - width / 3 - 8}, 1.5f, Paint::flat(kHueViolet, 4));
    for (int k = 0; k < 3; ++k) {
        if (art_noise(k, salt, 59) < 0.4f) continue;
        const float wx = x + (static_cast<float>(k) - 1) * width / 3.5f;
        c.fill_rect(static_cast<int>(wx) - 1, top + 6, static_cast<int>(wx) + 1, top + 11, Paint::flat(kHueGold, 24));
    }
}

Canvas8 night() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) {
            c.put(x, y, ramp(joined({shades(kHueBlue, 2, 8), shades(kHueViolet, 8, 10)}), static_cast<float>(y) / kHorizon, x, y));
            if (art_noise(x, y, 60) > 0.995f && y < kHorizon - 10)
                c.put(x, y, hue_shade(kHueGrey, 22 + static_cast<int>(art_noise(y, x, 61) * 9)));
        }
    for (int k = 0; k < 5; ++k) {  // a few bright stars with a cross of light
        const float x = art_noise(k, 0, 62) * kPanoramaWidth, y = 20 + art_noise(k, 1, 62) * 60;
        c.line({x - 3, y}, {x + 3, y}, 1, Paint::flat(kHueBlue, 24));
        c.line({x, y - 3}, {x, y + 3}, 1, Paint::flat(kHueBlue, 24));
        c.put(static_cast<int>(x), static_cast<int>(y), hue_shade(kHueGrey, 31));
    }
    c.fill_circle({330, 52}, 30, Paint::radial(kHueBlue, 13, {330, 52}, -0.2f));
    c.dome({330, 52}, 18, 18, 0, kHueGrey, 20, 30);
    for (const CanvasPoint crater : {CanvasPoint{325, 47}, {336, 58}, {333, 44}}) c.fill_circle(crater, 2.5f, Paint::flat(kHueGrey, 21));
    for (int k = 0; k < 9; ++k) vault(c, 25 + 55.0f * k + 15 * art_noise(k, 0, 63), 22 + 16 * art_noise(k, 1, 63), 12 + 16 * art_noise(k, 2, 63), k);
    for (int x = 0; x < kPanoramaWidth; ++x) land(c, x, kHorizon, kHueBlue, 5);
    return c;
}

// The hub: a plaza's wall on the horizon with three arched gates, each
// glowing in its world's colour.
Canvas8 plaza() {
    Canvas8 c(kPanoramaWidth, kPanoramaHeight);
    const auto sky = joined({shades(kHueBlue, 10, 23), shades(kHueGold, 27, 28)});
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) c.put(x, y, ramp(sky, static_cast<float>(y) / kHorizon, x, y));
    constexpr int kWallTop = 82;
    for (int x = 0; x < kPanoramaWidth; ++x) {
        const int top = kWallTop - ((x / 8) % 2 ? 5 : 0);
        for (int y = top; y < kHorizon; ++y) {
            const bool seam = (y - kWallTop) % 7 == 0 || (x + ((y - kWallTop) / 7) * 6) % 12 == 0;
            c.put(x, y, hue_shade(kHueGrey, seam ? 9 : 13 + (art_noise(x, y, 64) > 0.8f)));
        }
        land(c, x, kHorizon, kHueGrey, 12);
    }
    for (int w = 0; w < 3; ++w) {
        const float cx = 100 + 140.0f * w;
        const int hue = kWorldHues[w];
        c.fill_rect(static_cast<int>(cx) - 26, 50, static_cast<int>(cx) + 26, kHorizon, Paint::flat(hue, 10));
        c.fill_rect(static_cast<int>(cx) - 30, 46, static_cast<int>(cx) + 30, 52, Paint::flat(hue, 16));
        c.fill_ellipse({cx, 74}, 15, 16, 0, Paint::radial(hue, 28, {cx, 84}, -0.5f));
        c.fill_rect(static_cast<int>(cx) - 15, 74, static_cast<int>(cx) + 15, kHorizon, Paint::radial(hue, 28, {cx, 84}, -0.5f));
        c.dome({cx, 57}, 4, 4, 0, kHueGold, 18, 30);
    }
    return c;
}

// `picture` blown up `scale` times, its top left at (x, y).
void stamp_scaled(Canvas8& c, const MazePicture& picture, int x, int y, int scale) {
    const Canvas8 small = canvas_of(picture);
    c.stamp(small.scaled(small.width() * scale, small.height() * scale), x, y);
}

// `text` in big letters centred on `centre_x`, over a dark shadow.
void headline(Canvas8& c, const std::string& text, int centre_x, int y, int scale) {
    const MazePicture letters = text_picture("TITLE", text, kHueGold, scale);
    Canvas8 shadow = canvas_of(letters);
    for (int py = 0; py < shadow.height(); ++py)
        for (int px = 0; px < shadow.width(); ++px)
            if (shadow.drawn(px, py)) shadow.put(px, py, hue_shade(kHueViolet, 2));
    const int x = centre_x - letters.width / 2;
    c.stamp(shadow, x + scale, y + scale);
    c.stamp(canvas_of(letters), x, y);
}

// The still picture of the attract mode, shown whole at 320 x 200: the
// title over a night sky, the beetle fleeing the ghosts out of a burrow.
Canvas8 title() {
    constexpr int kW = kTitleWidth, kH = kTitleHeight, kGround = 150;
    Canvas8 c(kW, kH);
    const auto sky = joined({shades(kHueBlue, 2, 8), shades(kHueViolet, 8, 12)});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            c.put(x, y, ramp(sky, static_cast<float>(y) / kGround, x, y));
            if (art_noise(x, y, 70) > 0.993f && y < kGround - 20) c.put(x, y, hue_shade(kHueGrey, 20 + static_cast<int>(art_noise(y, x, 71) * 11)));
        }
    c.fill_circle({282, 30}, 19, Paint::flat(kHueBlue, 10));
    c.dome({282, 30}, 15, 15, 0, kHueGold, 22, 31);
    // The hill with its burrow, grass along its top.
    for (int x = 0; x < kW; ++x) {
        const float top = kGround - 14 * std::sin(static_cast<float>(x) * 0.012f + 0.4f) - 4 * std::sin(static_cast<float>(x) * 0.05f);
        for (int y = static_cast<int>(top); y < kH; ++y) {
            const int shade = 4 + static_cast<int>(smooth_noise(x, y, 8, 72, 320) * 5);
            c.put(x, y, y < top + 3 ? hue_shade(kHueGreen, 10 + (x % 3 == 0) * 6) : hue_shade(kHueAmber, shade));
        }
    }
    c.fill_ellipse({292, 176}, 42, 34, 0, Paint::flat(kHueAmber, 10));
    c.fill_ellipse({292, 178}, 35, 28, 0, Paint::radial(kHueViolet, 1, {292, 190}, 0.12f));
    headline(c, "BEETLE", kW / 2, 10, 4);
    headline(c, "BURROWS", kW / 2, 50, 4);
    // Pellets ahead of the beetle, the ghosts out of the burrow behind it.
    for (int k = 0; k < 3; ++k) stamp_scaled(c, pellet_picture(), 8 + 15 * k, 176, 1);
    stamp_scaled(c, ghost_picture(2, MazeView::Side), 252, 134, 2);
    stamp_scaled(c, ghost_picture(1, MazeView::Side), 190, 120, 2);
    stamp_scaled(c, ghost_picture(0, MazeView::Side), 128, 128, 2);
    stamp_scaled(c, player_picture(MazeView::Side), 50, 124, 2);
    return c;
}

Canvas8 panorama(const Look& look) {
    switch (look.sky) {
        case Sky::Dusk: return dusk();
        case Sky::Cavern: return cavern();
        case Sky::Night: return night();
        case Sky::Plaza: return plaza();
        case Sky::Title: return title();
    }
    return night();
}

// ------------------------------------------------------------ assembly

DefTile floor_tile(int number, const std::string& lower) { return {number, lower, "NULL", {}, {}, {}, {}}; }

// A raised cell: `top` over walls of `side`, each showing its whole bitmap.
DefTile block_tile(int number, const std::string& top, const std::string& under, const std::string& side) {
    const DefWall face{side, true};
    return {number, top, under, face, face, face, face};
}

void add_floor(MazeTheme& theme, const Look& look, const std::string& what, const Canvas8& canvas) {
    theme.floors.push_back(maze_picture(name_of(look, what), canvas));
}

// An animation over floor pictures WHAT0, WHAT1, ... named WHAT.
void add_animation(MazeTheme& theme, const Look& look, const std::string& what, const std::vector<Canvas8>& frames,
                   int delay, bool ping_pong) {
    DefAnimation animation{name_of(look, what), ping_pong, {}};
    for (size_t k = 0; k < frames.size(); ++k) {
        const std::string frame = what + std::to_string(k);
        add_floor(theme, look, frame, frames[k]);
        animation.frames.push_back({name_of(look, frame), delay});
    }
    theme.bitmap_animations.push_back(animation);
}

void add_pictures(MazeTheme& theme, const Look& look) {
    add_floor(theme, look, "FLOOR", ground(look));
    const Canvas8 top = block_top(look, look.stone_hue, look.top_shade);
    add_floor(theme, look, "TOP", top);
    Canvas8 under = top;
    under.shift_shades(-10);
    add_floor(theme, look, "UNDER", under);
    add_floor(theme, look, "RIMTOP", block_top(look, look.rim_hue, 11));
    add_floor(theme, look, "HOUSE", house(look));
    add_floor(theme, look, "HDOOR", house_door(look));
    add_floor(theme, look, "LIGHT", light_floor(look));
    add_floor(theme, look, "GLUE", glue(look));
    add_floor(theme, look, "DEADLY", deadly(look));
    add_floor(theme, look, "BOUNCE", bounce(look));
    add_floor(theme, look, "FREE", free_turn(look));
    static const char* const kArrows[4] = {"UP", "DOWN", "LEFT", "RIGHT"};
    static constexpr int kQuarters[4] = {0, 2, 3, 1};
    for (int d = 0; d < 4; ++d) {
        add_floor(theme, look, std::string("ARROW_") + kArrows[d], turned(arrow_up(look, false), kQuarters[d]));
        add_floor(theme, look, std::string("HARD_") + kArrows[d], turned(arrow_up(look, true), kQuarters[d]));
    }
    for (int k = 0; k < 5; ++k) add_floor(theme, look, "DOOR" + std::to_string(k), door_top(k));
    for (int w = 0; w < 3; ++w) add_floor(theme, look, "PORTAL" + std::to_string(w + 1), portal_edge(look, w));
    for (int w = 0; w < 3; ++w)
        add_animation(theme, look, "GATE" + std::to_string(w + 1) + "_",
                      {portal_entry(w, 0), portal_entry(w, 1), portal_entry(w, 2), portal_entry(w, 3)}, 4, false);
    add_animation(theme, look, "WATER", {water(0), water(1), water(2), water(3)}, 6, false);
    add_animation(theme, look, "LAMP", {lamp(look, 0), lamp(look, 1), lamp(look, 2)}, 5, true);

    theme.walls.push_back(maze_picture(name_of(look, "WALL"), wall(look, look.stone_hue, 1)));
    theme.walls.push_back(maze_picture(name_of(look, "RIMWALL"), wall(look, look.rim_hue, 2)));
    for (int k = 0; k < 5; ++k) theme.walls.push_back(maze_picture(name_of(look, "DOORWALL" + std::to_string(k)), door_wall(k)));
    theme.panorama = maze_picture(name_of(look, "SKY"), panorama(look));
}

void add_tiles(MazeTheme& theme, const Look& look) {
    const auto n = [&look](const std::string& what) { return name_of(look, what); };
    std::vector<DefTile>& t = theme.tiles;
    t.push_back(floor_tile(kFloorTile, n("FLOOR")));
    t.push_back(block_tile(kBlockTile, n("TOP"), n("UNDER"), n("WALL")));
    t.push_back(floor_tile(kHouseTile, n("HOUSE")));
    t.push_back(floor_tile(kHouseDoorTile, n("HDOOR")));
    t.push_back(block_tile(kRimTile, n("RIMTOP"), n("UNDER"), n("RIMWALL")));
    t.push_back(floor_tile(kLightTile, n("LIGHT")));
    t.push_back(floor_tile(kGlueTile, n("GLUE")));
    t.push_back(floor_tile(kDeadlyTile, n("DEADLY")));
    t.push_back(floor_tile(kLampTile, n("LAMP")));
    static const char* const kArrows[4] = {"UP", "DOWN", "LEFT", "RIGHT"};
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 5; ++k)
            t.push_back(floor_tile(kArrowUpTile + 5 * d + k, n((k < 3 ? "ARROW_" : "HARD_") + std::string(kArrows[d]))));
    t.push_back(floor_tile(kBounceTile, n("BOUNCE")));
    for (int k = 0; k < 5; ++k)
        t.push_back(block_tile(kDoorTile + k, n("DOOR" + std::to_string(k)), n("UNDER"), n("DOORWALL" + std::to_string(k))));
    for (int w = 0; w < 3; ++w) {
        t.push_back(floor_tile(kPortalTile + 2 * w, n("PORTAL" + std::to_string(w + 1))));
        t.push_back(floor_tile(kPortalTile + 2 * w + 1, n("GATE" + std::to_string(w + 1) + "_")));
    }
    t.push_back(floor_tile(kWaterTile, n("WATER")));
    t.push_back(floor_tile(kFreeTurnTile, n("FREE")));
    t.push_back(floor_tile(kPlayerStartTile, n("FLOOR")));
    t.push_back(floor_tile(kEnemyStartTile, n("HOUSE")));
}

}  // namespace

MazePicture maze_title_picture() { return maze_picture("TITLE_SKY", title()); }

MazeTheme maze_theme(int theme) {
    const Look& look = kLooks[std::clamp(theme, 0, kTitleTheme)];
    MazeTheme result;
    add_pictures(result, look);
    add_tiles(result, look);
    if (look.sky == Sky::Title) result.panorama_scale = 100;
    return result;
}
