// The player's ship in a space step: its sideways motion with friction,
// its jumps over the bombs, its five weapons and the flight of their shots,
// and the sprite that banks it with its speed.
#pragma once

#include "engine/types.h"

// A step's inputs, one byte per step as a demo records them.
enum SpaceStepByte : u8 {
    INPUT_UP = 0x01, INPUT_DOWN = 0x02, INPUT_LEFT = 0x04, INPUT_RIGHT = 0x08, INPUT_FIRE = 0x10, INPUT_JUMP = 0x20,
};

// Kinds (p4) of the shots with a flight of their own; the plain shots keep
// what their sprite's definition gives.
enum : s16 {
    SHOT_PIERCING = 5,
    SHOT_SPREAD_FIRST = 10,   // 10 toward smaller x, 11 straight, 12 toward larger x
    SHOT_RETURNING_OUT = 50,
    SHOT_RETURNING_IN = 51,
};

constexpr s32 WEAPONS = 5;

// One weapon: what a press fires and how soon it fires again.
struct WeaponInfo {
    s32 shots;          // per press
    s16 speed;          // depth per time unit x 100
    float cooldown;     // after firing
    float cap;          // the cooldown while fire is released falls to this at once
    s32 ammo;           // given by its pickup; weapon 0 never runs out
    s32 sound;
};
extern const WeaponInfo WeaponTable[WEAPONS];  // by weapon number; constant

// The cooldown runs down, not below 0.
void Cool_Weapon();
// A jump on `jump` while on the ground and with jumps left (in the attract
// mode always); the arc of a running one.
void Run_Jump(u8 jump);
// The weapon's shots while fire is held and the weapon is cool.
void Fire_Weapon(u8 fire);
// Left and right push the ship, friction slows it, the level's limits hold it.
void Steer_Ship(u8 input);
// Every shot in flight moves, hits what it meets, or leaves.
void Move_Shots();
// The ship's sprite banks with its speed; it is placed where it flies.
// During the camera flights it speeds up toward larger x.
void Bank_Ship();
