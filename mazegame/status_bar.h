// The maze game's head-up display over the 3D view: the score, the pellets
// left and the lives. Every position and size comes from four sprite
// definitions of the loaded level, so each level places its own bar.
#pragma once

#include "engine/types.h"

// The status bar's sprites; their parameters p4..p10 lay the bar out.
constexpr s16 SPRITE_LIFE_SYMBOL = 295;
constexpr s16 SPRITE_LIVES_WORD = 296;
constexpr s16 SPRITE_PELLETS_WORD = 297;
constexpr s16 SPRITE_SCORE_WORD = 298;

// Lives shown one symbol each; more show one symbol and the number.
constexpr s32 STATUS_BAR_LIFE_SYMBOLS = 6;

// Draws the score, the pellets left and the lives of game_progress. A level
// that lacks one of the four sprites ends the program, after what could be
// drawn before the check.
void Draw_Status_Bar();
