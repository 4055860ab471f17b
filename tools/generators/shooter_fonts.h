// The shooter's three bitmap fonts, drawn from the content glyphs:
// verdana.bfn (small capitals), silicon.bfn (status and message text, in the
// cyan hue so it can be recoloured to grey) and siliconbig.bfn (banners).
#pragma once

#include <string>

#include "shooter_art_context.h"

bool write_shooter_fonts(ArtContext& art, std::string& error);
