// The space game's palette, in the layout of palette_ramps.h. Its hues keep
// the places of the shooter's play palette, so the shooter's drawing pieces
// (ships, worlds, glows, lettering) paint in the same colours here; the
// eighth hue is the deep blue of space. The game draws its star field with
// entries 12..31, the upper greys: dim to white.
#pragma once

#include <array>
#include <string>

#include "palette_ramps.h"

enum SpaceHue : int {
    kSpaceGrey = 0,
    kSpaceGreen = 1,
    kSpaceCyan = 2,
    kSpaceViolet = 3,
    kSpaceRed = 4,
    kSpaceLight = 5,  // pale gold: glows, lettering
    kSpaceOrange = 6,
    kSpaceNavy = 7,
};

std::array<RgbColor, 256> spacegame_palette();

// Writes DATA\SPACE.PAL (the file [Application] PALFile names) under
// `output`; false when it cannot.
bool save_spacegame_palette(const std::string& output);
