// The space game's 23 sound effects, synthesised from the layer recipes of
// its content folder's sounds.txt into SND\<NAME>.WAV (game_effects.h).
#pragma once

#include <array>

#include "generator_main.h"

// The effects' names, in the order of the game's effect numbers (effect n is
// kSpaceEffectNames[n - 1]); the game opens each as "snd\<name>.wav".
inline constexpr std::array<const char*, 23> kSpaceEffectNames = {
    "weapon1",  "weapon2",  "weapon3",  "weapon4",  "weapon5",  "gamestar", "winlevel", "esckey",
    "menenter", "menchang", "gameover", "hsletter", "hsname",   "eneexplo", "bulexplo", "basexplo",
    "plaexplo", "motexplo", "newweapo", "enemyfal", "extralif", "jump",     "mothersh"};

bool write_spacegame_sounds(const char* program, const GeneratorFolders& folders);
