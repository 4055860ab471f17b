// The 3D games' sound effects, synthesised as the shooter's are: layers of
// oscillators and noise read from the content folder's sounds.txt, one or
// more lines per effect ("name wave fields..."), mixed into SND\<NAME>.WAV
// (16-bit mono PCM), NAME being the effect's name in capitals.
#pragma once

#include <span>

#include "generator_main.h"

// Writes every effect of `names`, in order (effect n is names[n - 1], which
// also seeds its noise); each name must have at least one layer and no
// other name may appear. Failures are reported on stderr, naming `program`.
bool write_game_effects(const char* program, const GeneratorFolders& folders, std::span<const char* const> names);
