// Everything between choosing a level and its first logic step, and the
// teardown after it: the level's files and music, the level loaded through
// the 3D engine with its maze tiles found, the player and the enemies created
// and put at their starts, and the release of the level and of the whole game.
#pragma once

#include "engine/types.h"

// Loads level `level` (1..count) of world `world` (1..3) and starts its song
// (an empty song name stops the music).
void change_level(s32 world, s32 level);
// Loads the level the two paths name for a frame of max_x x max_y and builds
// the maze's tables. A level that does not load, lacks a start tile or holds
// two, more doors or water cells than the tables take, more than 32767 cells
// or a door that cannot move its 50 units ends the program.
void Setup_Level(s32 max_x, s32 max_y);
// Every enemy back at the house: ghosts waiting hidden under its floor with
// release times 10, 60, 110, ..., fruits on it, ready to roam.
void Place_Enemies();
// The state of one life: the player at its start, the camera coming in, the
// level-start countdown running. Eaten pellets, open doors and lit tiles stay.
void Reset_Level_State();
// Releases the loaded level, if any.
void Unload_Level();
// Releases the whole game at shut-down: the level, the game's tables, then
// the messages.
void Free_All();
// Writes the loading message over the current frame and shows it.
void Show_Loading();
