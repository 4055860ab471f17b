// The maze game's palette: 8 hues of 32 shades (index = hue x 32 + shade,
// shade 0 darkest), the layout the Canvas8 drawing tools paint in. Its
// pictures use only the game's own entries 10..244: the lowest and highest
// ten belong to the system and the game turns entry 245 a flickering red
// every frame, so the darkest greys (hue 0, shades 0..9) and the brightest
// violets (hue 7, shades 21..31) are never drawn with.
#pragma once

#include <array>
#include <cstdint>

#include "rgb_color.h"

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

constexpr int kFirstGameColour = 10;
constexpr int kLastGameColour = 244;

std::array<RgbColor, 256> mazegame_palette();

// `index` moved into the game's entries (the nearest end of 10..244).
uint8_t game_colour(uint8_t index);
