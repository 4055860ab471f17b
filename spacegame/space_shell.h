// The space game's side of the shared shell: its names, its 23 effects, its
// start-up order, its control bindings and the routines the shell calls
// each frame.
#pragma once

#include "engine/types.h"
#include "shell/game_variant.h"

// The packed resource file's name, string 101 (at most 14 characters).
constexpr const char* SPACE_RESOURCE_FILE = "ZORBITAL.DAT";
constexpr s32 SPACE_EFFECTS = 23;
constexpr s32 SPACE_FILE_NAME_SIZE = 15;

extern const GameVariant space_variant;  // handed to the shell by main

// Effect n (1..23) is entry n - 1; a null entry ends the table.
extern const char* const SoundEffectTable[SPACE_EFFECTS + 1];

// Binds the controls for what the game is doing: arrows, I and O, fire on
// Space; the jump (action 8) on Return while the menu or the name entry
// takes it, otherwise on the Up arrow, which then both moves and jumps.
void Set_Player_Keys();
