// The maze game's side of the shared shell: its names, tables, effects and
// the routines the shell calls each frame.
#pragma once

#include "engine/types.h"
#include "shell/game_variant.h"

// The packed resource file's name, string 101.
constexpr const char* MAZE_RESOURCE_FILE = "BOGWART.DAT";

extern const GameVariant maze_variant;  // handed to the shell by main
extern s32 game_max_x, game_max_y;      // the frame's last column and row; set by start-up through the variant

// The panorama and the player's view, as every frame and redraw draws them.
void Maze_Draw_View();
