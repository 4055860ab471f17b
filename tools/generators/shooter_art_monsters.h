// monster.spk: the planets' monsters (spiders, snowmen, flies, striders,
// frogs) and the enemies of the bonus stages (asteroids, swoopers,
// gunships, zigzaggers, the horde and the bonus flier).
#pragma once

#include <string>

#include "shooter_art_context.h"

bool write_monster_pack(ArtContext& art, std::string& error);
