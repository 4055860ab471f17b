// The enemies' share of the maze step: ghosts that leave their house one by
// one, wander the maze, chase the player when a wall stops them and flee
// while frightened; fruits that wander from the start and come back after
// being eaten; and what happens when one of them meets the player. Every
// random choice comes from Game_Rand, in a fixed number and order, so that a
// recorded demo replays exactly.
#pragma once

#include "engine/types.h"

constexpr s32 FIRST_GHOST_VALUE = 200;
constexpr s32 MAX_GHOST_VALUE = 1600;

// Score of the next frightened ghost eaten: 200 after each power pellet,
// doubled per ghost eaten up to 1600; the power pellet and the collisions.
extern s32 ghost_value;

// Ghosts and fruits wait, fly back or roam, one step each, in index order.
void Step_Enemies();
// A power pellet: every ghost roaming or waiting in its house becomes
// frightened and turns round; ghosts flying home are not affected.
void Frighten_Ghosts();
// The enemies' objects placed where the enemies are, roaming ones on the
// floor under them.
void Place_Enemy_Objects();
// Roaming enemies within half a cell of a player on the ground: an
// unfrightened ghost kills, a frightened ghost or a fruit is eaten. Nothing
// happens to a dying player, one at least 30 units up, or once the level is
// complete.
void Collide_Enemies();
// What an eaten fruit is worth: 1000 from the second lap on, else 100 per
// level number up to 1000.
s32 Fruit_Value(s32 lap, s32 level);
