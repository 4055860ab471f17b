// Builds the data folder of the maze game from its content folder.
#include "generator_main.h"
#include "maze_demo_playlist.h"
#include "music_songs.h"
#include "mazegame_intro.h"
#include "mazegame_levels.h"
#include "mazegame_pack.h"
#include "mazegame_sounds.h"
#include "mazegame_splash.h"
#include "mazegame_texts.h"
#include "shell_files.h"

int main(int argc, char** argv) {
    GeneratorFolders folders;
    if (!prepare_generator_folders(argc, argv, folders)) return 1;
    if (!write_shell_files("gen_mazegame", folders, "MAZEGAME.HLP")) return 1;
    if (!write_mazegame_levels("gen_mazegame", folders)) return 1;
    if (!write_game_songs("gen_mazegame", folders)) return 1;
    if (!write_mazegame_sounds("gen_mazegame", folders)) return 1;
    // The texts check the levels, songs, palette and help they name, so
    // they come after them.
    MazeTextsSummary texts;
    if (!write_mazegame_texts("gen_mazegame", folders, texts)) return 1;
    if (!write_mazegame_splash("gen_mazegame", folders, texts.title, texts.splash_bitmap)) return 1;
    if (!write_mazegame_intro("gen_mazegame", folders)) return 1;
    // The playlist names only what is written by now, and its demos play
    // the levels as the world lists name them.
    if (!write_maze_demos("gen_mazegame", folders)) return 1;
    // Last: it packs everything above.
    if (!write_mazegame_pack("gen_mazegame", folders)) return 1;
    return 0;
}
