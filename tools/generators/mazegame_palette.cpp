#include "mazegame_palette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShades = 32;
constexpr int kMidShade = 16;

// Each hue at shade 0, 16 and 31; the shades between are blended.
constexpr uint8_t kHues[8][3][3] = {
    {{0, 0, 0}, {112, 114, 128}, {255, 255, 255}},     // grey
    {{0, 0, 18}, {36, 72, 200}, {205, 228, 255}},      // blue: walls, night sky
    {{0, 10, 14}, {24, 150, 146}, {205, 255, 245}},    // teal
    {{0, 12, 0}, {62, 164, 44}, {222, 255, 186}},      // green
    {{18, 10, 0}, {224, 182, 34}, {255, 255, 214}},    // gold: pellets, lettering
    {{14, 6, 0}, {204, 104, 32}, {255, 228, 176}},     // amber
    {{18, 0, 2}, {204, 34, 46}, {255, 204, 204}},      // red
    {{10, 0, 18}, {134, 62, 186}, {244, 214, 255}},    // violet
};

uint8_t blend(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

}  // namespace

std::array<RgbColor, 256> mazegame_palette() {
    std::array<RgbColor, 256> palette{};
    for (int hue = 0; hue < 8; ++hue)
        for (int shade = 0; shade < kShades; ++shade) {
            const bool upper = shade > kMidShade;
            const uint8_t* from = kHues[hue][upper ? 1 : 0];
            const uint8_t* to = kHues[hue][upper ? 2 : 1];
            const float t = upper ? static_cast<float>(shade - kMidShade) / (kShades - 1 - kMidShade)
                                  : static_cast<float>(shade) / kMidShade;
            palette[hue * kShades + shade] = {blend(from[0], to[0], t), blend(from[1], to[1], t),
                                              blend(from[2], to[2], t)};
        }
    return palette;
}

uint8_t game_colour(uint8_t index) {
    return static_cast<uint8_t>(std::clamp<int>(index, kFirstGameColour, kLastGameColour));
}
