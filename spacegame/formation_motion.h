// The enemy side of a space step: the grid's sweep and descent or the
// rings' turn and sway, the bomb timers and their escalation, the choice of
// the dropping enemy and of the bomb, the flight of everything in the bombs
// pool, the splitting bombs and the mothership. Every random choice here is
// a Game_Rand draw, so a recorded demo replays it: their number and order
// matter.
#pragma once

#include "engine/types.h"

// Kinds (p4) of the bombs-pool objects besides the weapon pickups. Of the
// fragments, the first drifts toward larger x, the last toward smaller.
enum : s16 {
    BOMB_STRAIGHT = 0, BOMB_SINE = 1, BOMB_HOMING_SLOW = 2, BOMB_FAST = 3, BOMB_HOMING = 4, BOMB_SPLITTING = 5,
    FRAGMENT_FIRST = 10, FRAGMENT_MIDDLE = 11, FRAGMENT_LAST = 12, BOMB_FALLING_BODY = 20,
};
constexpr s32 BOMB_KIND_COUNT = 6;

// A bomb a level can drop.
struct BombKindInfo {
    s16 sprite;
    s16 speed;   // depth per time unit x 100
};
extern const BombKindInfo BombKind[BOMB_KIND_COUNT];  // by kind digit; constant

// The grid sweeps between its edges, a step toward the bases at each edge,
// faster as it thins out; reaching the bases' row starts the invasion.
void Move_Grid();
// The rings turn, each its own way, and sway together.
void Move_Rings();
// Bombs come more often and more surely every 450 time units.
void Escalate_Bombs();
// When the countdown runs out, perhaps a bomb from a standing enemy.
void Drop_Bomb();
// Bombs, fragments, falling bodies and pickups fall toward the ship's row.
void Move_Bombs();
// A splitting bomb becomes its fragments (the middle one left out when
// `skip_middle`), each in the first free bombs-pool object.
void Split_Bomb(s32 bomb, u8 skip_middle);
// The mothership's launches and flight across the far end.
void Move_Mothership();
