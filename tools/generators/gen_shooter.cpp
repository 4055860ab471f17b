// Builds the data folder of the 2D shooter from its content folder:
// graphics/ (play palette and panel, pictures, backdrops, sprite packs,
// fonts) and sound/ (effects and music tracks).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "generator_main.h"
#include "shooter_art_context.h"
#include "shooter_art_effects.h"
#include "shooter_art_field.h"
#include "shooter_art_monsters.h"
#include "shooter_art_screens.h"
#include "shooter_backdrops.h"
#include "shooter_fonts.h"
#include "shooter_music.h"
#include "shooter_pictures.h"
#include "shooter_sounds.h"

namespace {

// An existing folder is no error to create_directories, so the generator can be run again over its
// own output. The error_code form is used so that a failure comes back as false rather than as an
// exception.
bool make_folder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) std::fprintf(stderr, "gen_shooter: cannot create '%s': %s\n", path.c_str(), error.message().c_str());
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    GeneratorFolders folders;
    if (!prepare_generator_folders(argc, argv, folders)) return 1;
    const std::string graphics = folders.output + "/graphics";
    const std::string sound = folders.output + "/sound";
    if (!make_folder(graphics) || !make_folder(sound)) return 1;

    ShooterContent content;
    std::string error;
    if (!load_shooter_content(folders.content, content, error)) {
        std::fprintf(stderr, "gen_shooter: %s\n", error.c_str());
        return 1;
    }
    // The seven art writers below share this one context; its list of missing words is read after
    // they have run.
    ArtContext art(content, graphics);
    // The chain stops at the first writer that fails, so `error` is printed for that one and the
    // later writers do not run. The two sound writers take the folders directly instead of the
    // context.
    const bool written = write_shooter_fonts(art, error) && write_field_packs(art, error) &&
                         write_effects_pack(art, error) && write_monster_pack(art, error) &&
                         write_screen_packs(art, error) && write_shooter_pictures(art, error) &&
                         write_shooter_backdrops(art, error) && write_shooter_sounds(folders.content, sound, error) &&
                         write_shooter_music(folders.content, sound, error);
    if (!written) {
        std::fprintf(stderr, "gen_shooter: %s\n", error.c_str());
        return 1;
    }
    // Missing words do not stop the writing. Each is listed, and the exit code is then 1 although
    // the writers succeeded.
    for (const std::string& key : art.missing_words())
        std::fprintf(stderr, "gen_shooter: words.txt lacks \"%s\"\n", key.c_str());
    return art.missing_words().empty() ? 0 : 1;
}
