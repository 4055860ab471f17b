// Both 3D games run headless on a copy of their loose data, with damage
// where the loose files and the packed file meet, and in the demo list: a
// damaged packed file beside the loose copies, a level map damaged inside
// the packed file, and demo lists that are cut, binary or huge. Each case
// says what the player is told: the file as it is on disk and the reason,
// and never raw bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "resource_file_writer.h"
#include "shell/game_run.h"

namespace {

struct Game {
    const char* program;
    const char* packed_file;
    const char* title;  // the boxes' title
    const char* map;    // the map the first recorded game loads
    const char* playlist;  // a recorded game of that map first, then a picture
};

const Game kMaze{"mazegame", "BOGWART.DAT", "Beetle Burrows", "LEVEL\\W01L01.MAP",
                 "#LEVEL\\W01L01.DEM\r\n$500 LEVEL\\TITLE.PCX\r\n"};
const Game kSpace{"spacegame", "ZORBITAL.DAT", "Zorbital Swarm", "LEVEL\\SWARMERS.MAP",
                  "#DATA\\DEMO1.DEM\r\n$500 LEVEL\\TITLE.PCX\r\n"};

// The same bytes in every run.
std::string random_bytes(size_t count) {
    std::mt19937 generator(4321);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(generator());
    return bytes;
}

std::string disk_path(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The loose data of `game` in `dir`, its playlist the game's own short one.
void copy_loose(const ScratchDir& dir, const Game& game) {
    game_run::CopyData(dir, game.program, game.packed_file, "ZQPACKDAMAGE", false);
    game_run::WritePlaylist(dir, game.playlist);
}

// Runs the game until the player closes it once the first level plays.
int run(const ScratchDir& dir, const Game& game, std::string& said) {
    const int code =
        game_run::RunHeadless(dir, game_run::ProgramPath(game.program), "frame 100 close\nat 600000 end 9\n");
    said = read_text(dir.file("stderr.txt"));
    return code;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A packed file that cannot be used, with the loose copies beside it: the
// game plays on them, and one line names the packed file and the reason.
// Without a packed file the loose files are the data and nothing is said.
TEST(PackedAndListedDamage, ADamagedPackedFileBesideTheLooseCopiesIsNamed) {
    enum class Damage { Missing, Empty, OneByte, Half, Random, Folder, Fifo, LinkLoop };
    struct Case {
        const char* name;
        Damage damage;
        const char* reason;  // null: nothing said
    };
    const Case cases[] = {
        {"missing", Damage::Missing, nullptr},
        {"empty", Damage::Empty, "it is shorter than its 13-byte trailer"},
        {"one byte", Damage::OneByte, "it is shorter than its 13-byte trailer"},
        {"half", Damage::Half, "its trailer is damaged"},
        {"random", Damage::Random, "its trailer is damaged"},
        {"a folder", Damage::Folder, "the name is a folder"},
        {"a FIFO", Damage::Fifo, "the name is not a regular file (a FIFO)"},
        {"a link loop", Damage::LinkLoop, "Too many levels of symbolic links"},
    };
    for (const Game* game : {&kMaze, &kSpace}) {
        const std::string packed = read_text(TestDataDir() + "/" + game->program + "/" + game->packed_file);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(game->program) + ", " + c.name);
            ScratchDir dir;
            copy_loose(dir, *game);
            const std::string path = dir.file(game->packed_file);
            switch (c.damage) {
                case Damage::Missing: break;
                case Damage::Empty: write_text(path, ""); break;
                case Damage::OneByte: write_text(path, "x"); break;
                case Damage::Half: write_text(path, packed.substr(0, packed.size() / 2)); break;
                case Damage::Random: write_text(path, random_bytes(4000)); break;
                case Damage::Folder: std::filesystem::create_directory(path); break;
                case Damage::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
                case Damage::LinkLoop: std::filesystem::create_symlink(game->packed_file, path); break;
            }
            std::string said;
            EXPECT_EQ(run(dir, *game, said), 0) << said;
            EXPECT_EQ(said.find("[box]"), std::string::npos) << said;
            const std::string line = std::string(game->packed_file) + " cannot be used (" + (c.reason ? c.reason : "") +
                                     "): the loose files beside it are read instead.\n";
            if (c.reason) EXPECT_EQ(occurrences(said, line), 1u) << said;
            else EXPECT_EQ(said.find("cannot be used"), std::string::npos) << said;
        }
    }
}

// A map damaged inside the packed file tells the player what the same map
// damaged as a loose file tells: its reads end at the member's end, not in
// the member after it.
TEST(PackedAndListedDamage, AMapDamagedInThePackedFileReadsAsTheLooseCopyWould) {
    struct Case {
        const char* name;
        std::string (*damage)(const std::string& map);
    };
    const Case cases[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"one byte", [](const std::string& map) { return map.substr(0, 1); }},
        {"half", [](const std::string& map) { return map.substr(0, map.size() / 2); }},
    };
    for (const Game* game : {&kMaze, &kSpace}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(game->program) + ", " + c.name);
            std::string box[2];  // loose, packed
            for (const bool packed : {false, true}) {
                ScratchDir dir;
                copy_loose(dir, *game);
                const std::string map_path = dir.file(disk_path(game->map));
                const std::string damaged = c.damage(read_text(map_path));
                if (packed) {
                    // The damaged map, then a member of real bytes it could run on into.
                    const std::vector<uint8_t> map_bytes(damaged.begin(), damaged.end());
                    const std::string next = read_text(dir.file("DATA/TEXTS.TXT"));
                    const std::vector<uint8_t> next_bytes(next.begin(), next.end());
                    const ResourceMember members[] = {{game->map, "", map_bytes, 0x5A},
                                                      {"DATA\\UNUSED.TXT", "", next_bytes, 0x00}};
                    ASSERT_TRUE(save_resource_file(dir.file(game->packed_file), {members, 0x33}));
                    std::filesystem::remove(map_path);
                } else {
                    write_text(map_path, damaged);
                }
                std::string said;
                EXPECT_EQ(run(dir, *game, said), 1) << said;
                const size_t at = said.find("[box]");
                ASSERT_NE(at, std::string::npos) << said;
                box[packed] = said.substr(at, said.find('\n', at) - at);
            }
            EXPECT_NE(box[0].find("The map file is damaged"), std::string::npos) << box[0];
            EXPECT_EQ(box[1], box[0]);
        }
    }
}

// Damage anywhere in the demo list shows as the attract mode starts (the
// run is closed long before play would reach the entry), names the list as
// it is on disk and the entry, and shows a damaged path printable and cut
// short.
TEST(PackedAndListedDamage, ADamagedDemoListIsFoundWhenItIsRead) {
    struct Case {
        const char* name;
        std::string (*list)(const Game& game);
        const char* entry;  // the entry's number and path as the line shows it
        const char* box;    // the path as the box shows it
    };
    const Case cases[] = {
        {"cut in its last entry",
         [](const Game& game) { return std::string(game.playlist) + "#LEVEL\\"; }, "entry 2 names no safe file (LEVEL\\)",
         "LEVEL\\"},
        {"an entry of binary bytes",
         [](const Game& game) {
             return std::string(game.playlist) + "#\xFF\x7F\x01" + std::string(300, 'B') + "\r\n";
         },
         "entry 2 names no safe file (\\xFF\\x7FBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB...)",
         "\\xFF\\x7FBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..."},
        {"a safe list, then 50 MB of lines of random bytes",
         [](const Game& game) {
             std::string bytes = random_bytes(50'000'000);
             for (size_t i = 0; i < bytes.size(); i += 200) bytes[i] = '\n';  // lines the reader takes
             for (size_t i = 1; i < bytes.size(); i += 200) bytes[i] = '$';   // each an entry
             return std::string(game.playlist) + bytes;
         },
         "entry ", ""},  // the first whose path is cut short by a NUL or not
    };
    for (const Game* game : {&kMaze, &kSpace}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(game->program) + ", " + c.name);
            ScratchDir dir;
            copy_loose(dir, *game);
            game_run::WritePlaylist(dir, c.list(*game));
            std::string said;
            EXPECT_EQ(run(dir, *game, said), 1) << said;
            EXPECT_EQ(occurrences(said, std::string("The demo list DATA/DEMOS.DAT is damaged: its ") + c.entry), 1u)
                << said;
            const std::string box = std::string("[box] ") + game->title + ": Error: Unsafe file name in demos.dat : ";
            const size_t at = said.find(box);
            ASSERT_NE(at, std::string::npos) << said;
            const std::string shown = said.substr(at + box.size(), said.find('\n', at) - at - box.size());
            EXPECT_EQ(shown.rfind(c.box, 0), 0u) << shown;
            EXPECT_LT(shown.size(), 48u) << shown;
            EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](char ch) {
                return ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F);
            })) << "no raw bytes said";
        }
    }
}

}  // namespace
