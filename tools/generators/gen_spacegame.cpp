// Builds the data folder of the space game from its content folder.
#include "generator_main.h"
#include "music_songs.h"
#include "shell_files.h"

int main(int argc, char** argv) {
    GeneratorFolders folders;
    if (!prepare_generator_folders(argc, argv, folders)) return 1;
    if (!write_shell_files("gen_spacegame", folders, "SPACEGAME.HLP")) return 1;
    if (!write_game_songs("gen_spacegame", folders)) return 1;
    return 0;
}
