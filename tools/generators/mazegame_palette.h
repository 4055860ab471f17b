// The maze game's palette, in the layout of palette_ramps.h. Its pictures
// use only the game's own entries, so the darkest greys (hue 0, shades
// 0..9) and the brightest violets (hue 7, shades 21..31) are never drawn
// with.
#pragma once

#include <array>

#include "palette_ramps.h"

enum MazeHue : int {
    kHueGrey = 0,
    kHueBlue = 1,
    kHueTeal = 2,
    kHueGreen = 3,
    kHueGold = 4,
    kHueAmber = 5,
    kHueRed = 6,
    kHueViolet = 7,
};

std::array<RgbColor, 256> mazegame_palette();
