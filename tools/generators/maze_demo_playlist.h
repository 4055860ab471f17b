// The maze game's attract-mode playlist, from the content folder's
// demos.txt: one entry a line, in the order they play.
//     demo STEM WORLD LEVEL LAP SEED STEPS
//         a game recorded on LEVEL\STEM.DEF/.MAP (level LEVEL of world WORLD
//         in the world lists, every world on lap LAP), the bot and the
//         random values seeded with SEED, STEPS logic steps long (100 a
//         second), written as LEVEL\STEM.DEM;
//     still TICKS PATH
//         a still picture for TICKS ticks (1..999): the panorama of the
//         level PATH names up to its first '.';
//     animation PATH
//         an FLI/FLC animation.
// The result is DATA\DEMOS.DAT ("#LEVEL\STEM.DEM", "$NNN PATH", "@PATH",
// CR LF lines). An entry whose files the generator has not written (its
// level, or the animation) is left out, and said so on stdout, so that the
// list only names what the game can play; at least one recorded game must
// remain.
#pragma once

#include "generator_main.h"

inline constexpr const char* kMazeDemoList = "demos.txt";
inline constexpr const char* kMazePlaylistFile = "DATA\\DEMOS.DAT";

// Records the demos and writes the playlist into the output folder, whose
// levels, world lists and the files the game reads at start-up must be
// written already. Failures are reported on stderr, naming `program`.
bool write_maze_demos(const char* program, const GeneratorFolders& folders);
