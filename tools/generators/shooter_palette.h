// The shooter's palettes, read from content/shooter/palette.txt: the play
// palette and the own palettes of the full-screen pictures, each 8 hues of
// 32 shades blended from three given colours per hue.
#pragma once

#include <array>
#include <string>

#include "rgb_color.h"

using Palette256 = std::array<RgbColor, 256>;

struct ShooterPalettes {
    Palette256 play{};
    Palette256 intro{};
    Palette256 trail1{};
    Palette256 trail2{};
};

bool load_shooter_palettes(const std::string& path, ShooterPalettes& palettes, std::string& error);
