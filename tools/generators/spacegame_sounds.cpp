/*
 * Hands the space game's effect names to the shared effects generator.
 */
#include "spacegame_sounds.h"

#include "game_effects.h"

bool write_spacegame_sounds(const char* program, const GeneratorFolders& folders) {
    return write_game_effects(program, folders, kSpaceEffectNames);
}
