#include "mazegame_palette.h"

namespace {

// Each hue at shade 0, 16 and 31; the shades between are blended.
constexpr HueRamps kHues = {
    {{0, 0, 0}, {112, 114, 128}, {255, 255, 255}},     // grey
    {{0, 0, 18}, {36, 72, 200}, {205, 228, 255}},      // blue: walls, night sky
    {{0, 10, 14}, {24, 150, 146}, {205, 255, 245}},    // teal
    {{0, 12, 0}, {62, 164, 44}, {222, 255, 186}},      // green
    {{18, 10, 0}, {224, 182, 34}, {255, 255, 214}},    // gold: pellets, lettering
    {{14, 6, 0}, {204, 104, 32}, {255, 228, 176}},     // amber
    {{18, 0, 2}, {204, 34, 46}, {255, 204, 204}},      // red
    {{10, 0, 18}, {134, 62, 186}, {244, 214, 255}},    // violet
};

}  // namespace

std::array<RgbColor, 256> mazegame_palette() { return blend_hue_ramps(kHues); }
