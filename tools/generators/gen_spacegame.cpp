// Builds the data folder of the space game from its content folder.
#include "game_pack.h"
#include "generator_main.h"
#include "music_songs.h"
#include "shell_files.h"
#include "spacegame_levels.h"
#include "spacegame_intro.h"
#include "spacegame_palette.h"
#include "spacegame_scene.h"
#include "spacegame_sounds.h"
#include "spacegame_texts.h"
#include "space_demo_recorder.h"

#include <cstdio>

// The name the game's string resource 101 gives for its packed file.
constexpr const char* kSpaceResourceFile = "ZORBITAL.DAT";

int main(int argc, char** argv) {
    GeneratorFolders folders;
    if (!prepare_generator_folders(argc, argv, folders)) return 1;
    if (!write_shell_files("gen_spacegame", folders, "SPACEGAME.HLP")) return 1;
    if (!save_spacegame_palette(folders.output)) {
        std::fprintf(stderr, "gen_spacegame: cannot write the palette into %s\n", folders.output.c_str());
        return 1;
    }
    if (!write_game_songs("gen_spacegame", folders)) return 1;
    if (!write_spacegame_sounds("gen_spacegame", folders)) return 1;
    if (!write_spacegame_levels("gen_spacegame", folders)) return 1;
    // The texts check the palette and help they name, so they come after
    // them; the scene's logo and the splash show their title.
    ShellTextsSummary texts;
    if (!write_spacegame_texts("gen_spacegame", folders, texts)) return 1;
    // The scene, the title and the intro are lettered with the shooter's glyphs.
    GlyphSet glyphs;
    if (!load_space_glyphs("gen_spacegame", folders, glyphs)) return 1;
    if (!write_spacegame_scene("gen_spacegame", folders, glyphs, texts.title, texts.splash_bitmap)) return 1;
    // The title's still scene shows the scene's sprites, so it comes after it.
    if (!write_spacegame_title_scene("gen_spacegame", folders, glyphs, texts.title)) return 1;
    if (!write_spacegame_intro("gen_spacegame", folders, glyphs, texts.title)) return 1;
    // The demos play the waves on the scene, so they come after both.
    if (!write_space_demos("gen_spacegame", folders)) return 1;
    // Last: it packs everything above.
    if (!write_game_pack("gen_spacegame", folders, kSpaceResourceFile)) return 1;
    return 0;
}
