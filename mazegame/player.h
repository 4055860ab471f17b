// The player's share of the maze step, in the step's order: the speeds, the
// pause and cheat keys, the player itself (input or a demo's recorded
// inputs, jumps, extra lives, turning and eating, arrows, movement, the view
// keys, its object or its death rise), the meeting with the enemies and the
// start of a death. The player's deaths and wins set the camera's targets;
// the camera itself follows in maze_camera.h.
#pragma once

#include "engine/types.h"

// Scan codes the step reads.
constexpr u8 SCAN_UP = 0x48, SCAN_DOWN = 0x50, SCAN_LEFT = 0x4B, SCAN_RIGHT = 0x4D;
constexpr u8 SCAN_JUMP = 0x39, SCAN_PAUSE = 0x19, SCAN_CHEAT = 0x0F;
constexpr u8 SCAN_HORIZON_UP = 0x4E, SCAN_HORIZON_DOWN = 0x4A, SCAN_TILT_UP = 0x3F, SCAN_TILT_DOWN = 0x40;

// A demo's recorded inputs of one step.
constexpr u8 STEP_UP = 0x01, STEP_DOWN = 0x02, STEP_LEFT = 0x04, STEP_RIGHT = 0x08, STEP_JUMP = 0x10;

constexpr s32 NO_EXTRA_LIFE = 99999999;

// The ghosts' and the player's speeds for this step, from the level's enemy
// speed on the first world's lap.
void Step_Speeds();
// The pause key and the cheat key (one pellet left); neither in a demo.
void Step_Pause_Keys();
// Everything the player does in one step.
void Step_Player();
// The enemies placed and meeting the player, then a death taken up.
void Step_Collisions();
