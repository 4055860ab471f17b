// The maze game's packed resource file, as game_pack.h builds it.
#pragma once

#include "generator_main.h"

// The name the game's string resource 101 gives for its packed file.
inline constexpr const char* kMazeResourceFile = "BOGWART.DAT";

// Builds the packed file from what the output folder holds now, so it is
// written last. Failures are reported on stderr, naming `program`.
bool write_mazegame_pack(const char* program, const GeneratorFolders& folders);
