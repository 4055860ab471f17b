// The 480x480 backdrops of the play field, drawn in play-palette indices
// (their own palette is the play palette but the game ignores it): the
// planets' mission grounds (earth1, rigel1, agua1) and the star field (space),
// which repeat seamlessly from bottom to top because they scroll; the
// options screen's background (options); the briefing pictures of planets 2
// and 3 (rigel, agua); and the ending's planet rising into view (final2).
#pragma once

#include <string>

#include "shooter_art_context.h"

bool write_shooter_backdrops(ArtContext& art, std::string& error);
