// Builds the data folder of the maze game from its content folder.
#include "generator_main.h"
#include "music_songs.h"
#include "mazegame_levels.h"
#include "shell_files.h"

int main(int argc, char** argv) {
    GeneratorFolders folders;
    if (!prepare_generator_folders(argc, argv, folders)) return 1;
    if (!write_shell_files("gen_mazegame", folders, "MAZEGAME.HLP")) return 1;
    if (!write_mazegame_levels("gen_mazegame", folders)) return 1;
    if (!write_game_songs("gen_mazegame", folders)) return 1;
    return 0;
}
