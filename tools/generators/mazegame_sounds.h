// The maze game's 21 sound effects, synthesised from the layer recipes of
// its content folder's sounds.txt into SND\<NAME>.WAV (game_effects.h).
#pragma once

#include <array>

#include "generator_main.h"

// The effects' names, in the order of the game's effect numbers (effect n is
// kMazeEffectNames[n - 1]); the game opens each as "snd\<name>.wav".
inline constexpr std::array<const char*, 21> kMazeEffectNames = {
    "eat",      "eatpower", "die",      "eatghost", "bounce",   "eatkey",   "glue",
    "arrow",    "levstart", "winlevel", "gameover", "worldsel", "gamestar", "menchang",
    "menenter", "esckey",   "hsletter", "hsname",   "hsreserv", "extralif", "eatfruit"};

// Writes every effect; each name must have at least one layer and no other
// name may appear. Failures are reported on stderr, naming `program`.
bool write_mazegame_sounds(const char* program, const GeneratorFolders& folders);
