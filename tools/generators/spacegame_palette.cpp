#include "spacegame_palette.h"

#include <filesystem>

#include "palette_writer.h"

namespace {

// Each hue at shade 0, 16 and 31; the shades between are blended.
constexpr HueRamps kHues = {
    {{0, 0, 0}, {124, 124, 136}, {255, 255, 255}},   // grey: stars, hulls
    {{0, 10, 0}, {64, 160, 44}, {225, 255, 170}},    // green
    {{0, 8, 22}, {40, 136, 200}, {215, 250, 255}},   // cyan
    {{8, 0, 18}, {124, 62, 186}, {245, 205, 255}},   // violet
    {{14, 0, 0}, {186, 34, 24}, {255, 205, 170}},    // red
    {{18, 10, 0}, {218, 174, 52}, {255, 255, 225}},  // light
    {{14, 4, 0}, {230, 108, 14}, {255, 244, 170}},   // orange
    {{0, 0, 8}, {26, 34, 104}, {150, 180, 255}},     // navy: the sky
};

}  // namespace

std::array<RgbColor, 256> spacegame_palette() { return blend_hue_ramps(kHues); }

bool save_spacegame_palette(const std::string& output) {
    std::error_code made;
    std::filesystem::create_directories(output + "/DATA", made);
    return !made && save_palette(output + "/DATA/SPACE.PAL", spacegame_palette());
}
