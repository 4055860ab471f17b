// The start of a wave: the scene loaded if it is not, the pools cleared,
// the bases restored, the level's formation built as a grid or as four
// rings, the mothership and bomb timers armed, the level's song started and
// the first life's state set.
#pragma once

#include "engine/types.h"

// Sets up progress.level on the space scene (no formation while a still
// scene stands in for it). Its arguments are not used.
void Setup_Level(s32, s32);
// The grid of the level's four lines of ten; the enemies built.
s32 Build_Grid_Formation(const char* const lines[4]);
// The four rings of 16, 12, 8 and 4 places; the enemies built.
s32 Build_Ring_Formation(const char* const lines[4]);
// The song of a level on a pass: "SND\x.s3m", x moving through 1..7.
void Level_Song_Name(s32 level, s32 loop, char name[10]);
