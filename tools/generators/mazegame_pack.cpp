/*
 * Builds the maze game's packed file by passing its fixed name to the shared pack writer.
 */
#include "mazegame_pack.h"

#include "game_pack.h"

bool write_mazegame_pack(const char* program, const GeneratorFolders& folders) {
    return write_game_pack(program, folders, kMazeResourceFile);
}
