// The 3D games' palettes: 8 hues of 32 shades (index = hue x 32 + shade,
// shade 0 darkest), the layout the Canvas8 drawing tools paint in, each hue
// blended from three colours. Their pictures use only the games' own
// entries 10..244: in a window the lowest and highest ten belong to the
// system, and the maze game turns entry 245 a flickering red every frame.
#pragma once

#include <array>
#include <cstdint>

#include "rgb_color.h"

constexpr int kFirstGameColour = 10;
constexpr int kLastGameColour = 244;

// Each hue's colour at shade 0, 16 and 31, as red, green, blue.
using HueRamps = uint8_t[8][3][3];

// The palette with the shades between those three colours blended.
std::array<RgbColor, 256> blend_hue_ramps(const HueRamps& hues);

// `index` moved into the games' entries (the nearest end of 10..244).
uint8_t game_colour(uint8_t index);
