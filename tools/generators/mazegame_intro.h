// The maze game's intro animation, DATA\INTRO.FLC: the beetle runs along a
// burrow eating pellets with the ghosts at its heels, then the title picture
// comes down over it. 320 x 200 in the maze palette.
#pragma once

#include <cstdint>
#include <vector>

#include "generator_main.h"
#include "intro_animation.h"

// The frames, each kIntroWidth x kIntroHeight palette indices.
std::vector<std::vector<uint8_t>> maze_intro_frames();

// Writes kIntroAnimation into the output folder. Failures are reported on
// stderr, naming `program`.
bool write_mazegame_intro(const char* program, const GeneratorFolders& folders);
