// The shooter's BMP pictures that carry their own palette: the status panel
// (graphics\status.bmp, 160x480, whose palette is the play palette) and the
// full-screen intro and exit pictures (intro.bmp, trail1.bmp, trail2.bmp,
// 640x480).
#pragma once

#include <string>

#include "shooter_art_context.h"

bool write_shooter_pictures(ArtContext& art, std::string& error);
