// The sprite packs of the play field's own pieces: the player's ship
// (rocket.spk), the crawlers of the three planets (pede1-3.spk) and the
// planets' obstacles (shrooms.spk).
#pragma once

#include <string>

#include "shooter_art_context.h"

bool write_field_packs(ArtContext& art, std::string& error);
