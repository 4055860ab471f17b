// The maze game's head-up display over the 3D view: the score, the pellets
// left and the lives. Every position and size comes from four sprite
// definitions of the loaded level, so each level places its own bar.
#pragma once

#include "engine/types.h"
#include "shell/status_counters.h"

constexpr s16 SPRITE_PELLETS_WORD = SPRITE_COUNTER_WORD;

// Draws the score, the pellets left and the lives of game_progress. A level
// that lacks one of the four sprites ends the program, after what could be
// drawn before the check.
void Draw_Status_Bar();
