// What happens when things meet in a space step: shots against enemies, the
// mothership and bombs; shots and bombs against the four bases, which erode
// through their damage stages by rewriting their map cells; the ship's
// destruction and its pickups; explosion debris; scores, extra lives, the
// end of a level and the wait after a death.
#pragma once

#include "engine/types.h"

// Points, before the doubling from the second pass on.
constexpr s32 SCORE_MOTHERSHIP = 1000;
constexpr s32 SCORE_FALLING_ENEMY = 200;
constexpr s32 SCORE_LOW_ENEMY = 100;     // enemy sprites below 50
constexpr s32 SCORE_HIGH_ENEMY = 150;    // from sprite 50 on
constexpr s32 SCORE_BOMB = 10;

// A bombs-pool object's kind (p4) of a weapon pickup: 50 + weapon.
constexpr s16 PICKUP_KIND = 50;

// Every cell blank and dark, then the bases and the gaps between them
// standing in their row.
void Reset_Map();
// A hit on the base under x: a hit point off, and at 0 the next damage
// stage with its tiles and heights; with `extra`, a spark at the hit. The
// sparks rise from the bases' row, whatever the depth of the hit.
void Damage_Base(u8 extra, double x, double height, double z);
// During an invasion every base is hit once each 2.0 time units.
void Erode_Bases();
// The map cell under (x, z) is a standing base.
bool Standing_Base_At(double x, double z);

// The hits of one shot on the enemies and then the bombs.
void Shot_Hits(s32 shot);
// A weapon pickup of kind 51..54 reached the ship.
void Collect_Pickup(s32 kind);

// A debris particle of `kind` (sprite 80 + kind); with `only_if_room`,
// none unless 10 of the debris objects are free.
void Spawn_Debris(s32 kind, s32 age_step, s32 size, s32 rise_step, double x, double height, double z,
                  u8 only_if_room);
// Every particle grows, fades and rises through its life of 150.
void Update_Debris();

// The ship explodes; the death sequence begins.
void Kill_Player();
// After a death, the life is lost once nothing falls any more.
void Run_Death_Sequence();
// A cleared level ends 75 time units after the last falling object left,
// with the ship on the ground: the closing flight begins.
void Check_Level_End();
// A life for each threshold the score passes, not in the attract mode.
void Check_Extra_Life();
// Adds `points`, doubled from the second pass on.
void Add_Score(s32 points);
