// The space game's logic step: one 10 ms tick of a wave, in a fixed order.
// The step's own share lives here: the star drift, the pause key, where the
// inputs come from, the view keys, the demo's step count, the camera's
// flights at the start and the end of a level, and the shading by depth.
#pragma once

#include "engine/types.h"

// Scan codes the step reads.
constexpr u8 KEY_PAUSE = 0x19, KEY_FIRE = 0x39, KEY_UP = 0x48, KEY_DOWN = 0x50, KEY_LEFT = 0x4B, KEY_RIGHT = 0x4D,
             KEY_JUMP = 0x1C, KEY_VIEW_UP = 0x4E, KEY_VIEW_DOWN = 0x4A;

// One step of the space scene; nothing while no scene is loaded.
void Space_Step();
// The light of a pooled object by its depth: brighter nearer the ship.
void Shade_Object(s32 object);
