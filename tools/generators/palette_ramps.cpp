/*
 * Builds 256-colour palettes by blending three given colours per hue, and clamps colour indices
 * into the range the games' pictures may use.
 */
#include "palette_ramps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShades = 32;
constexpr int kMidShade = 16;

uint8_t blend(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

}  // namespace

std::array<RgbColor, 256> blend_hue_ramps(const HueRamps& hues) {
    std::array<RgbColor, 256> palette{};
    for (int hue = 0; hue < 8; ++hue)
        for (int shade = 0; shade < kShades; ++shade) {
            // Shade 16 belongs to the lower half, where t reaches 16 / 16 = 1 and gives the middle
            // colour exactly. The upper half divides by 15, so shade 31 also lands on its given
            // colour.
            const bool upper = shade > kMidShade;
            const uint8_t* from = hues[hue][upper ? 1 : 0];
            const uint8_t* to = hues[hue][upper ? 2 : 1];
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
