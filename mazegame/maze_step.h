// The maze game's logic step: one 10 ms tick of the level in play, in a fixed
// order. The level's own share lives here: the level-start countdown, the
// spinning pickups, the doors that keys open, the moving water and the tiles
// under the player (deadly, portal, lamp, light and bounce tiles).
#pragma once

// One step of the loaded level; nothing without one, and nothing once a
// playing demo has run out.
void Maze_Step();
