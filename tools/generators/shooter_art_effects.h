// bullets.spk: the shots of both sides, the player's special weapons, the
// pickups, and the glowing and tinted sprites of the particles.
#pragma once

#include <string>

#include "shooter_art_context.h"

bool write_effects_pack(ArtContext& art, std::string& error);
