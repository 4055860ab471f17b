// The maze game's tables, built once at start-up and kept until shut-down:
// the extra-life thresholds, the editor font, the key table, the optional
// 640 x 480 off-screen frame, the two demo tables and the world lists.
#pragma once

#include "engine/types.h"

constexpr s32 EXTRA_LIFE_COUNT = 10;
constexpr u32 VIRTUAL_SCREEN_BYTES = 640 * 480;

extern s32 ExtraLifeTable[EXTRA_LIFE_COUNT];  // score thresholds of the extra lives; Game_Data_Init
extern u8 use_virtual_screen;                 // the game draws into its own 640 x 480 frame; Game_Data_Init
extern u8* virtual_screen;                    // that frame, or null; Game_Data_Init

// Builds the tables, in this order: thresholds, editor font, key table,
// off-screen frame (when asked for), demo tables, world lists. A failure
// ends the program.
void Game_Data_Init(s32 use_virtual);
// Frees what Game_Data_Init built.
void Free_Game_Tables();
