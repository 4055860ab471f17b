// What the maze generator makes of each generated level: its size, shape
// and tiles. Each world has a way of its own and grows harder level by
// level (bigger, fewer loops and power pellets, more of its tiles):
// - world 1, mazes of every shape, bounce tiles from its third level, then
//   glue, free turns and soft arrows;
// - world 2, pools of water beside the corridors (some shallow enough to
//   cross at the wave's crest), vaults behind doors with their keys, then
//   arrows;
// - world 3, dark mazes with lamps and light tiles, deadly floors, then
//   everything together, pools included.
#pragma once

#include "mazegame_maze_builder.h"

// The plan of level 2..24 of world 1..3 (each world's first level is drawn
// by hand).
MazePlan maze_level_plan(int world, int level);
