// Both 3D games run headless on a copy of their generated data with the
// packed file removed and one loose file damaged: each case's exit code and
// what the player is told (the headless host prints every box on stderr as
// "[box] title: text"). A fatal box, or a start that cannot go on, ends the
// program with 1; a damaged file the game can play on without says so in one
// line on stderr and the run ends with the player's quit (0).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/message_box.h"

#include "shell/game_run.h"

namespace {

enum class Damage { None, Empty, Missing, Folder, Fifo, SymlinkLoop, Short, HalfTheLines, UnprintableLongName };

struct DamageCase {
    const char* name;  // the test's name
    const char* game;
    const char* file;
    Damage damage;
    int exit_code;
    const char* said;  // a line of stderr, or the start of one
};

const char* packed_file(const std::string& game) { return game == "mazegame" ? "BOGWART.DAT" : "ZORBITAL.DAT"; }

// The sky picture's name in the first maze level replaced by one with bytes
// no box should show raw, followed by far more than a box holds.
std::string unprintable_long_name() { return "SKY\x7F\xFF" + std::string(600, 'A') + ".PCX"; }

void damage(const ScratchDir& dir, const DamageCase& c) {
    const std::string path = dir.file(c.file);
    switch (c.damage) {
        case Damage::None: return;
        case Damage::Empty: write_text(path, ""); return;
        case Damage::Missing: std::filesystem::remove(path); return;
        case Damage::Folder:
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
            return;
        case Damage::Fifo:
            std::filesystem::remove(path);
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            return;
        case Damage::SymlinkLoop:
            std::filesystem::remove(path);
            std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
            return;
        case Damage::Short: write_text(path, read_text(path).substr(0, 500)); return;
        case Damage::HalfTheLines: {
            const std::string text = read_text(path);
            size_t at = 0;
            for (size_t lines = std::count(text.begin(), text.end(), '\n') / 2; lines > 0; --lines)
                at = text.find('\n', at) + 1;
            write_text(path, text.substr(0, at));
            return;
        }
        case Damage::UnprintableLongName: {
            std::string text = read_text(path);
            const std::string sky = "DATA\\MOSS_SKY.PCX";
            const size_t at = text.find(sky);
            ASSERT_NE(at, std::string::npos);
            write_text(path, text.replace(at, sky.size(), unprintable_long_name()));
            return;
        }
    }
}

const DamageCase kCases[] = {
    {"MazeUndamaged", "mazegame", "", Damage::None, 0, ""},
    {"MazeLevelDefinitionEmpty", "mazegame", "LEVEL/W01L01.DEF", Damage::Empty, 1,
     "[box] Beetle Burrows: Error: A tile number used in the map is not defined in the def file! -> 5\n"},
    {"MazeLevelNamesAnUnprintableLongFile", "mazegame", "LEVEL/W01L01.DEF", Damage::UnprintableLongName, 1,
     "[box] Beetle Burrows: Error: Cant open the file : SKY\\x7F\\xFFAAAA"},
    {"MazeTextsEmpty", "mazegame", "DATA/TEXTS.TXT", Damage::Empty, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file is empty\n"},
    {"MazeTextsMissing", "mazegame", "DATA/TEXTS.TXT", Damage::Missing, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist\n"},
    {"MazeTextsAFolder", "mazegame", "DATA/TEXTS.TXT", Damage::Folder, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the name is a folder\n"},
    {"MazeTextsAFifo", "mazegame", "DATA/TEXTS.TXT", Damage::Fifo, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the name is not a regular file\n"},
    {"MazeTextsASymlinkLoop", "mazegame", "DATA/TEXTS.TXT", Damage::SymlinkLoop, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: Too many levels of symbolic links\n"},
    {"MazePaletteShort", "mazegame", "DATA/GAME.PAL", Damage::Short, 1,
     "[box] Beetle Burrows: The palette file DATA\\GAME.PAL is shorter than 768 bytes\n"},
    {"MazeFontEmpty", "mazegame", "DATA/FONT.DAT", Damage::Empty, 1,
     "[box] Beetle Burrows: Error: The font file is damaged : data\\font.dat\n"},
    {"MazeTransparencyTableEmpty", "mazegame", "DATA/TRANSP.TAB", Damage::Empty, 1,
     "[box] Beetle Burrows: Error: The transparency table is damaged : data\\transp.tab\n"},
    {"MazeMessagesEmpty", "mazegame", "DATA/MSG_ENG.TXT", Damage::Empty, 0,
     "DATA\\MSG_ENG.TXT holds 0 of the game's 50 messages: the missing texts are not shown.\n"},
    {"MazeMessagesHalf", "mazegame", "DATA/MSG_ENG.TXT", Damage::HalfTheLines, 0,
     "DATA\\MSG_ENG.TXT holds 25 of the game's 50 messages: the missing texts are not shown.\n"},
    {"MazeSettingsAFolder", "mazegame", "BURROWS.INI", Damage::Folder, 0,
     "/BURROWS.INI cannot be written (Is a directory): the settings are not saved.\n"},
    {"SpaceUndamaged", "spacegame", "", Damage::None, 0, ""},
    {"SpaceSceneDefinitionEmpty", "spacegame", "LEVEL/SWARMERS.DEF", Damage::Empty, 1,
     "[box] Zorbital Swarm: Error: A tile number used in the map is not defined in the def file! -> 3\n"},
    {"SpaceLevelsMissing", "spacegame", "DATA/LEVELS.TXT", Damage::Missing, 1,
     "[box] Zorbital Swarm: Error: Cant open levels.txt file\n"},
    {"SpaceLevelsEmpty", "spacegame", "DATA/LEVELS.TXT", Damage::Empty, 0,
     "DATA\\LEVELS.TXT defines no level: every wave is the default one.\n"},
    {"SpacePaletteShort", "spacegame", "DATA/SPACE.PAL", Damage::Short, 1,
     "[box] Zorbital Swarm: The palette file DATA\\SPACE.PAL is shorter than 768 bytes\n"},
    {"SpaceTextsEmpty", "spacegame", "DATA/TEXTS.TXT", Damage::Empty, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file is empty\n"},
    {"SpaceFontEmpty", "spacegame", "DATA/FONT.DAT", Damage::Empty, 1,
     "[box] Zorbital Swarm: Error: The font file is damaged : data\\font.dat\n"},
    {"SpaceTransparencyTableEmpty", "spacegame", "DATA/TRANSP.TAB", Damage::Empty, 1,
     "[box] Zorbital Swarm: Error: The transparency table is damaged : data\\transp.tab\n"},
    {"SpaceMessagesEmpty", "spacegame", "DATA/MSG_ENG.TXT", Damage::Empty, 0,
     "DATA\\MSG_ENG.TXT holds 0 of the game's 49 messages: the missing texts are not shown.\n"},
    {"SpaceSettingsAFolder", "spacegame", "ZORBITAL.INI", Damage::Folder, 0,
     "/ZORBITAL.INI cannot be written (Is a directory): the settings are not saved.\n"},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedData : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedData, EndsWithItsCodeAndSaysWhatIsWrong) {
    const DamageCase& c = GetParam();
    ScratchDir dir;
    game_run::CopyData(dir, c.game, packed_file(c.game), "ZQDAMAGED", false);
    // The first level or wave loads at once: a recorded game comes first.
    game_run::WritePlaylist(dir, c.game == std::string("mazegame") ? "#LEVEL\\W01L01.DEM\r\n" : "#DATA\\DEMO1.DEM\r\n");
    damage(dir, c);
    // The player closes the window once the level plays.
    const int code = game_run::RunHeadless(dir, game_run::ProgramPath(c.game), "frame 100 close\nat 600000 end 9\n");
    const std::string said = read_text(dir.file("stderr.txt"));
    EXPECT_EQ(code, c.exit_code) << said;
    if (c.said[0]) {
        const size_t at = said.find(c.said);
        ASSERT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(c.said, at + 1), std::string::npos) << "said twice:\n" << said;
    } else {
        EXPECT_EQ(said.find("[box]"), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("Error: Error:"), std::string::npos) << said;
    if (c.damage == Damage::UnprintableLongName) {  // cut to the box's room, and marked so
        const size_t start = said.find(c.said) + std::strlen("[box] Beetle Burrows: ");
        const std::string text = said.substr(start, said.find('\n', start) - start);
        EXPECT_EQ(text.size(), ZQ_BOX_TEXT_SIZE - 1) << text;
        EXPECT_EQ(text.substr(text.size() - 3), "...") << text;
    }
}

INSTANTIATE_TEST_SUITE_P(BothGames, DamagedData, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
