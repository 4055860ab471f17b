// The maze game's texts, from its content folder: DATA\TEXTS.TXT and the
// messages files as shell_texts.h writes them, with the maze game's own
// buffer sizes and messages, and worlds.txt -> DATA\WORLD1.DAT, WORLD2.DAT
// and WORLD3.DAT, whose levels and songs must exist in the output folder (so
// those are written first).
#pragma once

#include "generator_main.h"
#include "shell_texts.h"

inline constexpr auto kMazeLanguageCodes = kGameLanguageCodes;
inline constexpr int kMazeWorlds = 3;
inline constexpr int kMazeMessagesUsed = 50;  // numbers 0..49 are drawn
inline constexpr int kMazeMessagesMax = 69;
inline constexpr int kMazeLevelsPerWorld = 24;

using MazeTextsSummary = ShellTextsSummary;

// Writes all of the files above; failures are reported on stderr, naming
// `program`.
bool write_mazegame_texts(const char* program, const GeneratorFolders& folders, MazeTextsSummary& summary);
