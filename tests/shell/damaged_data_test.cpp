// Both 3D games run headless on a copy of their generated data with the
// packed file removed and one loose file damaged, or with the packed file
// alone and damaged: each case's exit code and what the player is told (the
// headless host prints every box on stderr as "[box] title: text"). A fatal
// box, or a start that cannot go on, ends the program with 1; a damaged file
// the game can play on without says so in one line on stderr and the run
// ends with the player's quit (0). Every line names the file and the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>

#include "engine/message_box.h"

#include "shell/game_run.h"

namespace {

// The kinds of damage a case can ask for; damage() has one branch for each. Its switch has no
// default, so a value added here without a branch there would leave the file as it was copied, and
// the case would run on good data.
enum class Damage {
    // Folder, Fifo and SymlinkLoop keep the name in place but put something there that is not a
    // regular file, so the games must tell them apart from a missing file and from each other.
    None, Empty, Missing, Folder, Fifo, SymlinkLoop, Short, HalfTheLines, UnprintableLongName,
    // KeyFlipped also needs the row's key. KeyFlipped and UnprintableLongName edit text they first
    // search for, and NegativeObjectCount edits fixed byte positions, so these three depend on the
    // layout of the file they are given.
    OneByte, HalfTheBytes, RandomBytes, FiftyMegabytes, BitFlips, KeyFlipped, NegativeObjectCount,
};

// One row of kCases. The rows are aggregate-initialized in member order, so a row that sets a
// later optional member has to fill the ones before it: the rows with a key give nullptr for the
// playlist first, and those with a script give two.
struct DamageCase {
    // Becomes the last part of the test's full name, so it has to be unique in the table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;  // the test's name
    // "mazegame" or "spacegame". It picks the program to run, the data to copy and the packed
    // file's name.
    const char* game;
    // Path below the scratch folder, with forward slashes. It is empty in the rows with
    // Damage::None, where damage() returns before using it.
    const char* file;  // the packed file: the run has it alone, with no loose copies
    Damage damage;
    int exit_code;
    // Looked for as one piece anywhere in stderr and must be there exactly once. Text with several
    // lines therefore also fixes their order and that nothing comes between them. An empty string
    // asks instead that no box was shown.
    const char* said;  // a line of stderr, or the start of one
    const char* playlist = nullptr;  // the demo list, when not the first level's recorded game and a picture
    // Must be set in a KeyFlipped row: damage() appends it to a std::string, which a null pointer
    // does not allow.
    const char* key = nullptr;       // KeyFlipped: the key whose first letter changes case
    const char* script = nullptr;    // what the player does, when not closing the window once the level plays
};

// The Game menu's Language popup opened from the keyboard and its second
// language (French) chosen while the first level plays.
constexpr const char* kChooseFrench =
    "frame 100 key F10\nframe 102 key Down\nframe 104 key Right\nframe 106 key Down\nframe 108 key Return\n"
    "frame 200 close\nat 600000 end 9\n";

// The parameter is a std::string so that == compares characters and not the addresses of two
// literals. Any name other than "mazegame" gives the space game's file.
const char* packed_file(const std::string& game) { return game == "mazegame" ? "BOGWART.DAT" : "ZORBITAL.DAT"; }

// The same bytes in every run.
std::string random_bytes(size_t count) {
    std::mt19937 generator(1234);
    std::string bytes(count, '\0');
    // One 32-bit draw for each byte, of which the low eight bits are kept.
    for (char& b : bytes) b = static_cast<char>(generator());
    return bytes;
}

// Every 37th byte with one bit flipped.
std::string flip_bits(std::string bytes) {
    // Bytes 0, 37, 74 and so on change, so the first byte of a file that is not empty is always
    // hit, while the length stays the same. Flipping 0x10 turns '[' (0x5B) into 'K' (0x4B), for
    // example.
    for (size_t i = 0; i < bytes.size(); i += 37) bytes[i] = static_cast<char>(bytes[i] ^ 0x10);
    return bytes;
}

// The sky picture's name in the first maze level replaced by one with bytes
// no box should show raw, followed by far more than a box holds.
std::string unprintable_long_name() { return "SKY\x7F\xFF" + std::string(600, 'A') + ".PCX"; }

// Puts the case's damage on its file inside the scratch copy. It returns void because the ASSERT
// macros need that; a failed one leaves this function and not the test that called it.
void damage(const ScratchDir& dir, const DamageCase& c) {
    const std::string path = dir.file(c.file);
    switch (c.damage) {
        case Damage::None: return;
        // The file stays, with no bytes in it. The games report this differently from a missing
        // one: "the file is empty" against "the file does not exist".
        case Damage::Empty: write_text(path, ""); return;
        // remove() returns false and does not throw when nothing has that name, so the branches
        // that use it also work for a file the copied data does not contain.
        case Damage::Missing: std::filesystem::remove(path); return;
        case Damage::Folder:
            // The name has to be free first, since a directory cannot be created where a regular
            // file stands.
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
            return;
        case Damage::Fifo:
            std::filesystem::remove(path);
            // mkfifo fails when the name exists, hence the removal before it. Mode 0600 lets the
            // owner read and write, so opening is not refused for lack of permission. Nothing ever
            // writes to this FIFO, so a plain blocking open for reading would wait for good; the
            // rows expect the game to name the FIFO and end.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            return;
        case Damage::SymlinkLoop:
            std::filesystem::remove(path);
            // The target is the bare file name, which is resolved in the link's own folder:
            // DATA/TEXTS.TXT points to TEXTS.TXT beside it, which is the link itself. Opening it
            // fails with the system's "Too many levels of symbolic links", the words the rows
            // expect.
            std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
            return;
        // 500 bytes is less than the 768 the palette rows say a palette needs. substr stops at the
        // end of the text, so a file that is already shorter would keep its length.
        case Damage::Short: write_text(path, read_text(path).substr(0, 500)); return;
        // Cuts after a whole line, unlike HalfTheBytes, so what remains is a well-formed but
        // incomplete file: the maze game's messages keep 25 of their 50 texts.
        case Damage::HalfTheLines: {
            const std::string text = read_text(path);
            size_t at = 0;
            // `at` moves to just after one newline in each round. For "a\nb\nc\n" the count is 3
            // and half of it is 1, so one round sets it to 2 and "a\n" is kept. The search cannot
            // fail, since only half of the newlines counted are looked for. With one newline or
            // none, `at` stays 0 and the file becomes empty.
            for (size_t lines = std::count(text.begin(), text.end(), '\n') / 2; lines > 0; --lines)
                at = text.find('\n', at) + 1;
            write_text(path, text.substr(0, at));
            return;
        }
        case Damage::OneByte: write_text(path, "x"); return;
        case Damage::HalfTheBytes: {
            const std::string bytes = read_text(path);
            // Half is rounded down, and the cut may fall inside a line or a value.
            // SpaceSceneMapHalf expects the file to end after 21862 bytes, so the whole map has
            // 43724 or 43725. A packed file loses its end, and its trailer with it.
            write_text(path, bytes.substr(0, bytes.size() / 2));
            return;
        }
        // 4000 bytes are more than the packed file's 13-byte trailer, so a packed file damaged
        // this way fails for what it holds, where OneByte makes it fail for its length.
        case Damage::RandomBytes: write_text(path, random_bytes(4000)); return;
        // Far above the 1048576 bytes that the rows for MENUS.RES and the settings files give as
        // the limit. For the other files the same noise as in RandomBytes must be turned down at
        // this size too.
        case Damage::FiftyMegabytes: write_text(path, random_bytes(50'000'000)); return;
        case Damage::BitFlips: write_text(path, flip_bits(read_text(path))); return;
        case Damage::KeyFlipped: {
            std::string text = read_text(path);
            // The line break before the key and the '=' after it make sure that a whole key is
            // found, not part of a longer one or of a value. A key on the very first line would
            // not be found, as no line break comes before it.
            const size_t at = text.find(std::string("\r\n") + c.key + "=");
            // Without this check a missing key would go unnoticed: npos + 2 wraps round to 1, and
            // the second byte of the file would be changed instead.
            ASSERT_NE(at, std::string::npos) << c.key;
            // `at` is the position of the "\r", so the key starts two further on. In ASCII the bit
            // 0x20 is the difference between a capital and its small letter: 'I' (0x49) becomes
            // 'i' (0x69) and INIFile becomes iNIFile. The rows expect the game to treat the key as
            // not given, so its lookup has to respect case.
            text[at + 2] = static_cast<char>(text[at + 2] ^ 0x20);
            write_text(path, text);
            return;
        }
        case Damage::NegativeObjectCount: {  // the last object index -13583
            std::string bytes = read_text(path);
            // Bytes 6 and 7 are overwritten in place, so they have to exist.
            ASSERT_GT(bytes.size(), 8u);
            // The low byte comes first: 0xF1 and then 0xCA read as 0xCAF1, which is 51953, and as
            // a signed 16-bit number 51953 - 65536 = -13583, the index shown in the expected box.
            bytes[6] = static_cast<char>(0xF1);
            bytes[7] = static_cast<char>(0xCA);
            write_text(path, bytes);
            return;
        }
        case Damage::UnprintableLongName: {
            std::string text = read_text(path);
            const std::string sky = "DATA\\MOSS_SKY.PCX";
            const size_t at = text.find(sky);
            // The rest of the definition has to stay valid, so the name must be found and only it
            // is replaced; the level then loads as far as opening this picture.
            ASSERT_NE(at, std::string::npos);
            // replace() changes `text` itself and returns it, so the whole file is written. The
            // new name is 609 bytes long: 5 before the run of 'A', 600 of them and 4 for ".PCX".
            write_text(path, text.replace(at, sky.size(), unprintable_long_name()));
            return;
        }
    }
}

// Each row becomes one test. Where a file is missing, the text can show the name as the game asked
// for it (level/swarmers.def), and where something has that name, the name on disk
// (LEVEL/SWARMERS.DEF). The settings rows begin at "/BURROWS.INI" or "/ZORBITAL.INI", leaving out
// the folder before it, which belongs to the scratch copy. Rows for loose files may mention the
// packed file as missing, and rows for the packed file mention DATA\TEXTS.TXT as missing, because
// each run has only one of the two sources.
const DamageCase kCases[] = {
    {"MazeUndamaged", "mazegame", "", Damage::None, 0, ""},
    {"MazeLevelDefinitionEmpty", "mazegame", "LEVEL/W01L01.DEF", Damage::Empty, 1,
     "LEVEL/W01L01.MAP: the cell at row 0, column 0 uses tile 5, which LEVEL/W01L01.DEF does not define (it is "
     "empty)\n[box] Beetle Burrows: Error: A tile number used in the map is not defined in the def file! -> 5\n"},
    {"MazeLevelDefinitionHalf", "mazegame", "LEVEL/W01L01.DEF", Damage::HalfTheBytes, 1,
     "LEVEL/W01L01.DEF: line 191 has 5 of the 6 names a tile needs\n"
     "[box] Beetle Burrows: Error: Very Few parameters in tile number 116\n"},
    {"MazeLevelDefinitionRandomBytes", "mazegame", "LEVEL/W01L01.DEF", Damage::RandomBytes, 1,
     "LEVEL/W01L01.DEF: the box's fault is on line 7\n[box] Beetle Burrows: Error: Wrong tile number : 0\n"},
    {"MazeLevelDefinitionMissing", "mazegame", "LEVEL/W01L01.DEF", Damage::Missing, 1,
     "LEVEL/W01L01.DEF: the file does not exist\n[box] Beetle Burrows: Error: Error opening LEVEL\\W01L01.DEF\n"},
    {"MazeLevelDefinitionAFolder", "mazegame", "LEVEL/W01L01.DEF", Damage::Folder, 1,
     "LEVEL/W01L01.DEF: the name is a folder\n[box] Beetle Burrows: Error: Error opening LEVEL\\W01L01.DEF\n"},
    {"MazeLevelMapMissing", "mazegame", "LEVEL/W01L01.MAP", Damage::Missing, 1,
     "LEVEL/W01L01.MAP: the file does not exist; the level has no cells and no objects\n"
     "[box] Beetle Burrows: Error: Player Start Tile Not Found\n"},
    {"MazeLevelMapEmpty", "mazegame", "LEVEL/W01L01.MAP", Damage::Empty, 1,
     "LEVEL/W01L01.MAP: the file ends after 0 bytes, inside its head\n"
     "[box] Beetle Burrows: Error: The map file is damaged : LEVEL\\W01L01.MAP\n"},
    {"MazeLevelMapAFifo", "mazegame", "LEVEL/W01L01.MAP", Damage::Fifo, 1,
     "LEVEL/W01L01.MAP: the name is not a regular file (a FIFO); the level has no cells and no objects\n"
     "[box] Beetle Burrows: Error: Player Start Tile Not Found\n"},
    {"MazeLevelNamesAnUnprintableLongFile", "mazegame", "LEVEL/W01L01.DEF", Damage::UnprintableLongName, 1,
     "[box] Beetle Burrows: Error: Cant open the file : SKY\\x7F\\xFFAAAA"},
    {"MazeTextsEmpty", "mazegame", "DATA/TEXTS.TXT", Damage::Empty, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file is empty; the packed file BOGWART.DAT cannot be used: the "
     "file does not exist\n"},
    {"MazeTextsMissing", "mazegame", "DATA/TEXTS.TXT", Damage::Missing, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file BOGWART.DAT cannot be used: "
     "the file does not exist\n"},
    {"MazeTextsAFolder", "mazegame", "DATA/TEXTS.TXT", Damage::Folder, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the name is a folder; the packed file"},
    {"MazeTextsAFifo", "mazegame", "DATA/TEXTS.TXT", Damage::Fifo, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the name is not a regular file (a FIFO); the packed file"},
    {"MazeTextsASymlinkLoop", "mazegame", "DATA/TEXTS.TXT", Damage::SymlinkLoop, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: Too many levels of symbolic links; the packed file"},
    {"MazeTextsOneByte", "mazegame", "DATA/TEXTS.TXT", Damage::OneByte, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"MazeTextsRandomBytes", "mazegame", "DATA/TEXTS.TXT", Damage::RandomBytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"MazeTextsBitFlips", "mazegame", "DATA/TEXTS.TXT", Damage::BitFlips, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"MazeTextsFiftyMegabytes", "mazegame", "DATA/TEXTS.TXT", Damage::FiftyMegabytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"MazeTextsWithoutSettingsFile", "mazegame", "DATA/TEXTS.TXT", Damage::KeyFlipped, 0,
     "DATA\\TEXTS.TXT names no file in [Application] INIFile: the settings are not saved.\n", nullptr, "INIFile"},
    {"MazeTextsWithoutPalette", "mazegame", "DATA/TEXTS.TXT", Damage::KeyFlipped, 1,
     "DATA\\TEXTS.TXT names no file in [Application] PALFile: the game has no palette.\n"
     "[box] Beetle Burrows: The palette file cannot be opened: no name is given\n", nullptr, "PALFile"},
    {"MazeTextsWithoutLanguage", "mazegame", "DATA/TEXTS.TXT", Damage::KeyFlipped, 0,
     "DATA\\TEXTS.TXT gives the language 0 in [Application] Language, which the game does not have.\n", nullptr,
     "Language"},
    {"MazePackedHalf", "mazegame", "BOGWART.DAT", Damage::HalfTheBytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file BOGWART.DAT cannot be used: "
     "its trailer is damaged\n"},
    {"MazePackedOneByte", "mazegame", "BOGWART.DAT", Damage::OneByte, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file BOGWART.DAT cannot be used: "
     "it is shorter than its 13-byte trailer\n"},
    {"MazePackedRandomBytes", "mazegame", "BOGWART.DAT", Damage::RandomBytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file BOGWART.DAT cannot be used: "
     "its trailer is damaged\n"},
    {"MazePackedFiftyMegabytes", "mazegame", "BOGWART.DAT", Damage::FiftyMegabytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file BOGWART.DAT cannot be used: "
     "its trailer is damaged\n"},
    {"MazePackedAFolder", "mazegame", "BOGWART.DAT", Damage::Folder, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file BOGWART.DAT cannot be used: "
     "the name is a folder\n"},
    {"MazePackedASymlinkLoop", "mazegame", "BOGWART.DAT", Damage::SymlinkLoop, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file BOGWART.DAT cannot be used: "
     "Too many levels of symbolic links\n"},
    {"MazeDemoEmpty", "mazegame", "LEVEL/W01L01.DEM", Damage::Empty, 0,
     "The demo file LEVEL\\W01L01.DEM is passed over: the file is empty.\n"},
    {"MazeDemoHalf", "mazegame", "LEVEL/W01L01.DEM", Damage::HalfTheBytes, 0,
     "The demo file LEVEL\\W01L01.DEM is passed over: it is shorter than the steps and values its head gives.\n"},
    {"MazeDemoOneByte", "mazegame", "LEVEL/W01L01.DEM", Damage::OneByte, 0,
     "The demo file LEVEL\\W01L01.DEM is passed over: it is shorter than its head.\n"},
    {"MazeDemoRandomBytes", "mazegame", "LEVEL/W01L01.DEM", Damage::RandomBytes, 0,
     "The demo file LEVEL\\W01L01.DEM is passed over: its head holds values out of range.\n"},
    {"MazeDemoFiftyMegabytes", "mazegame", "LEVEL/W01L01.DEM", Damage::FiftyMegabytes, 0,
     "The demo file LEVEL\\W01L01.DEM is passed over: its head holds values out of range.\n"},
    {"MazeDemoMissing", "mazegame", "LEVEL/W01L01.DEM", Damage::Missing, 1,
     "The demo file LEVEL\\W01L01.DEM cannot be opened: the file does not exist.\n"
     "[box] Beetle Burrows: Error: Cant open demo file\n"},
    {"MazeDemoListMissing", "mazegame", "DATA/DEMOS.DAT", Damage::Missing, 1,
     "The demo file data\\demos.dat cannot be opened: the file does not exist.\n"
     "[box] Beetle Burrows: Error: Cant open demo file\n"},
    {"MazeDemoListEntryWithoutName", "mazegame", "", Damage::None, 1,
     "[box] Beetle Burrows: Error: Unsafe file name in demos.dat : (an entry that names no file)\n", "#\r\n"},
    {"MazeMapNegativeObjectCount", "mazegame", "LEVEL/W01L01.MAP", Damage::NegativeObjectCount, 1,
     "[box] Beetle Burrows: Error: The map file is damaged : LEVEL\\W01L01.MAP (its last object index is -13583)\n"},
    {"MazeMenusMissing", "mazegame", "MENUS.RES", Damage::Missing, 0,
     "MENUS.RES cannot be read (No such file or directory): the window has no menus.\n"
     "[box] Error: Menu not found in the resource\n"},
    {"MazeMenusAFolder", "mazegame", "MENUS.RES", Damage::Folder, 0,
     "MENUS.RES cannot be read (Is a directory): the window has no menus.\n"},
    {"MazeMenusFiftyMegabytes", "mazegame", "MENUS.RES", Damage::FiftyMegabytes, 0,
     "MENUS.RES cannot be read (it is larger than 1048576 bytes): the window has no menus.\n"},
    {"MazeSettingsFiftyMegabytes", "mazegame", "BURROWS.INI", Damage::FiftyMegabytes, 0,
     "/BURROWS.INI cannot be written (it is larger than 1048576 bytes): the settings are not saved.\n"},
    {"MazePaletteShort", "mazegame", "DATA/GAME.PAL", Damage::Short, 1,
     "[box] Beetle Burrows: The palette file DATA\\GAME.PAL is shorter than 768 bytes\n"},
    {"MazeFontEmpty", "mazegame", "DATA/FONT.DAT", Damage::Empty, 1,
     "[box] Beetle Burrows: Error: The font file is damaged : data\\font.dat\n"},
    {"MazeTransparencyTableEmpty", "mazegame", "DATA/TRANSP.TAB", Damage::Empty, 1,
     "[box] Beetle Burrows: Error: The transparency table is damaged : data\\transp.tab\n"},
    {"MazeMessagesEmpty", "mazegame", "DATA/MSG_ENG.TXT", Damage::Empty, 0,
     "DATA\\MSG_ENG.TXT holds 0 of the game's 50 messages: the missing texts are not shown.\n"},
    {"MazeMessagesAFolder", "mazegame", "DATA/MSG_ENG.TXT", Damage::Folder, 1,
     "DATA/MSG_ENG.TXT: the name is a folder\n[box] Beetle Burrows: Error: Cant open messages.txt file\n"},
    {"MazeMessagesAFifo", "mazegame", "DATA/MSG_ENG.TXT", Damage::Fifo, 1,
     "DATA/MSG_ENG.TXT: the name is not a regular file (a FIFO)\n"
     "[box] Beetle Burrows: Error: Cant open messages.txt file\n"},
    {"MazeMessagesASymlinkLoop", "mazegame", "DATA/MSG_ENG.TXT", Damage::SymlinkLoop, 1,
     "DATA/MSG_ENG.TXT: Too many levels of symbolic links\n[box] Beetle Burrows: Error: Cant open messages.txt file\n"},
    {"MazeMessagesFiftyMegabytes", "mazegame", "DATA/MSG_ENG.TXT", Damage::FiftyMegabytes, 1,
     "DATA/MSG_ENG.TXT: line 97 is longer than the 999 bytes a line may hold\n"
     "[box] Beetle Burrows: Error: ERROR : Line is too long! ( maximun 9999 )\n"},
    {"MazeLanguageChangedToMessagesInAFolder", "mazegame", "DATA/MSG_FRE.TXT", Damage::Folder, 1,
     "DATA/MSG_FRE.TXT: the name is a folder\n[box] Beetle Burrows: Error: Cant open messages.txt file\n", nullptr,
     nullptr, kChooseFrench},
    {"MazeWorldListAFolder", "mazegame", "DATA/WORLD2.DAT", Damage::Folder, 1,
     "DATA/WORLD2.DAT: the name is a folder\n"
     "[box] Beetle Burrows: Error: Cant open the world.dat file DATA\\WORLD2.DAT\n"},
    {"MazeMessagesHalf", "mazegame", "DATA/MSG_ENG.TXT", Damage::HalfTheLines, 0,
     "DATA\\MSG_ENG.TXT holds 25 of the game's 50 messages: the missing texts are not shown.\n"},
    {"MazeSettingsAFolder", "mazegame", "BURROWS.INI", Damage::Folder, 0,
     "/BURROWS.INI cannot be written (Is a directory): the settings are not saved.\n"},
    {"SpaceUndamaged", "spacegame", "", Damage::None, 0, ""},
    {"SpaceSceneDefinitionEmpty", "spacegame", "LEVEL/SWARMERS.DEF", Damage::Empty, 1,
     "LEVEL/SWARMERS.MAP: the cell at row 26, column 31 uses tile 3, which LEVEL/SWARMERS.DEF does not define (it "
     "is empty)\n[box] Zorbital Swarm: Error: A tile number used in the map is not defined in the def file! -> 3\n"},
    {"SpaceSceneDefinitionHalf", "spacegame", "LEVEL/SWARMERS.DEF", Damage::HalfTheBytes, 1,
     "LEVEL/SWARMERS.DEF: line 240 has 8 of the 12 values a sprite needs\n"
     "[box] Zorbital Swarm: Error: Very Few parameters in sprite number 13\n"},
    {"SpaceSceneDefinitionRandomBytes", "spacegame", "LEVEL/SWARMERS.DEF", Damage::RandomBytes, 1,
     "LEVEL/SWARMERS.DEF: the box's fault is on line 7\n[box] Zorbital Swarm: Error: Wrong tile number : 0\n"},
    {"SpaceSceneDefinitionMissing", "spacegame", "LEVEL/SWARMERS.DEF", Damage::Missing, 1,
     "level/swarmers.def: the file does not exist\n"
     "[box] Zorbital Swarm: Error: Error opening the level file : level\\swarmers.def\n"},
    {"SpaceSceneMapMissing", "spacegame", "LEVEL/SWARMERS.MAP", Damage::Missing, 0,
     "level/swarmers.map: the file does not exist; the level has no cells and no objects\n"},
    {"SpaceSceneMapHalf", "spacegame", "LEVEL/SWARMERS.MAP", Damage::HalfTheBytes, 1,
     "LEVEL/SWARMERS.MAP: the file ends after 21862 bytes, inside its cells\n"
     "[box] Zorbital Swarm: Error: The map file is damaged : level\\swarmers.map\n"},
    {"SpaceSceneMapAFolder", "spacegame", "LEVEL/SWARMERS.MAP", Damage::Folder, 0,
     "LEVEL/SWARMERS.MAP: the name is a folder; the level has no cells and no objects\n"},
    {"SpaceLevelsMissing", "spacegame", "DATA/LEVELS.TXT", Damage::Missing, 1,
     "DATA/LEVELS.TXT: the file does not exist\n[box] Zorbital Swarm: Error: Cant open levels.txt file\n"},
    {"SpaceLevelsAFolder", "spacegame", "DATA/LEVELS.TXT", Damage::Folder, 1,
     "DATA/LEVELS.TXT: the name is a folder\n[box] Zorbital Swarm: Error: Cant open levels.txt file\n"},
    {"SpaceLevelsFiftyMegabytes", "spacegame", "DATA/LEVELS.TXT", Damage::FiftyMegabytes, 1,
     "DATA/LEVELS.TXT: the box's fault is on line 7\n"
     "[box] Zorbital Swarm: Error: Parameter missing in levels.txt file, during definition of level 1\n"},
    {"SpaceLevelsEmpty", "spacegame", "DATA/LEVELS.TXT", Damage::Empty, 0,
     "DATA\\LEVELS.TXT defines no level: every wave is the default one.\n"},
    {"SpacePaletteShort", "spacegame", "DATA/SPACE.PAL", Damage::Short, 1,
     "[box] Zorbital Swarm: The palette file DATA\\SPACE.PAL is shorter than 768 bytes\n"},
    {"SpaceTextsEmpty", "spacegame", "DATA/TEXTS.TXT", Damage::Empty, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file is empty; the packed file ZORBITAL.DAT cannot be used: the "
     "file does not exist\n"},
    {"SpaceTextsOneByte", "spacegame", "DATA/TEXTS.TXT", Damage::OneByte, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"SpaceTextsRandomBytes", "spacegame", "DATA/TEXTS.TXT", Damage::RandomBytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"SpaceTextsBitFlips", "spacegame", "DATA/TEXTS.TXT", Damage::BitFlips, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"SpaceTextsFiftyMegabytes", "spacegame", "DATA/TEXTS.TXT", Damage::FiftyMegabytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file holds no [Application] section\n"},
    {"SpaceTextsWithoutSettingsFile", "spacegame", "DATA/TEXTS.TXT", Damage::KeyFlipped, 0,
     "DATA\\TEXTS.TXT names no file in [Application] INIFile: the settings are not saved.\n", nullptr, "INIFile"},
    {"SpaceTextsWithoutPalette", "spacegame", "DATA/TEXTS.TXT", Damage::KeyFlipped, 1,
     "DATA\\TEXTS.TXT names no file in [Application] PALFile: the game has no palette.\n"
     "[box] Zorbital Swarm: The palette file cannot be opened: no name is given\n", nullptr, "PALFile"},
    {"SpaceTextsWithoutLanguage", "spacegame", "DATA/TEXTS.TXT", Damage::KeyFlipped, 0,
     "DATA\\TEXTS.TXT gives the language 0 in [Application] Language, which the game does not have.\n", nullptr,
     "Language"},
    {"SpacePackedHalf", "spacegame", "ZORBITAL.DAT", Damage::HalfTheBytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file ZORBITAL.DAT cannot be used: "
     "its trailer is damaged\n"},
    {"SpacePackedOneByte", "spacegame", "ZORBITAL.DAT", Damage::OneByte, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file ZORBITAL.DAT cannot be used: "
     "it is shorter than its 13-byte trailer\n"},
    {"SpacePackedRandomBytes", "spacegame", "ZORBITAL.DAT", Damage::RandomBytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file ZORBITAL.DAT cannot be used: "
     "its trailer is damaged\n"},
    {"SpacePackedFiftyMegabytes", "spacegame", "ZORBITAL.DAT", Damage::FiftyMegabytes, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file ZORBITAL.DAT cannot be used: "
     "its trailer is damaged\n"},
    {"SpacePackedAFolder", "spacegame", "ZORBITAL.DAT", Damage::Folder, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file ZORBITAL.DAT cannot be used: "
     "the name is a folder\n"},
    {"SpacePackedASymlinkLoop", "spacegame", "ZORBITAL.DAT", Damage::SymlinkLoop, 1,
     "[box] Error: Cant read DATA\\TEXTS.TXT: the file does not exist; the packed file ZORBITAL.DAT cannot be used: "
     "Too many levels of symbolic links\n"},
    {"SpaceDemoEmpty", "spacegame", "DATA/DEMO1.DEM", Damage::Empty, 0,
     "The demo file DATA\\DEMO1.DEM is passed over: the file is empty.\n"},
    {"SpaceDemoHalf", "spacegame", "DATA/DEMO1.DEM", Damage::HalfTheBytes, 0,
     "The demo file DATA\\DEMO1.DEM is passed over: it is shorter than the steps and values its head gives.\n"},
    {"SpaceDemoOneByte", "spacegame", "DATA/DEMO1.DEM", Damage::OneByte, 0,
     "The demo file DATA\\DEMO1.DEM is passed over: it is shorter than its head.\n"},
    {"SpaceDemoRandomBytes", "spacegame", "DATA/DEMO1.DEM", Damage::RandomBytes, 0,
     "The demo file DATA\\DEMO1.DEM is passed over: its head holds values out of range.\n"},
    {"SpaceDemoFiftyMegabytes", "spacegame", "DATA/DEMO1.DEM", Damage::FiftyMegabytes, 0,
     "The demo file DATA\\DEMO1.DEM is passed over: its head holds values out of range.\n"},
    {"SpaceDemoMissing", "spacegame", "DATA/DEMO1.DEM", Damage::Missing, 1,
     "The demo file DATA\\DEMO1.DEM cannot be opened: the file does not exist.\n"
     "[box] Zorbital Swarm: Error: Cant open demo file\n"},
    {"SpaceDemoListEntryWithoutName", "spacegame", "", Damage::None, 1,
     "[box] Zorbital Swarm: Error: Unsafe file name in demos.dat : (an entry that names no file)\n", "#\r\n"},
    {"SpaceMenusMissing", "spacegame", "MENUS.RES", Damage::Missing, 0,
     "MENUS.RES cannot be read (No such file or directory): the window has no menus.\n"
     "[box] Error: Menu not found in the resource\n"},
    {"SpaceSettingsFiftyMegabytes", "spacegame", "ZORBITAL.INI", Damage::FiftyMegabytes, 0,
     "/ZORBITAL.INI cannot be written (it is larger than 1048576 bytes): the settings are not saved.\n"},
    {"SpaceFontEmpty", "spacegame", "DATA/FONT.DAT", Damage::Empty, 1,
     "[box] Zorbital Swarm: Error: The font file is damaged : data\\font.dat\n"},
    {"SpaceTransparencyTableEmpty", "spacegame", "DATA/TRANSP.TAB", Damage::Empty, 1,
     "[box] Zorbital Swarm: Error: The transparency table is damaged : data\\transp.tab\n"},
    {"SpaceMessagesAFolder", "spacegame", "DATA/MSG_ENG.TXT", Damage::Folder, 1,
     "DATA/MSG_ENG.TXT: the name is a folder\n[box] Zorbital Swarm: Error: Cant open messages.txt file\n"},
    {"SpaceLanguageChangedToMessagesInAFifo", "spacegame", "DATA/MSG_FRE.TXT", Damage::Fifo, 1,
     "DATA/MSG_FRE.TXT: the name is not a regular file (a FIFO)\n"
     "[box] Zorbital Swarm: Error: Cant open messages.txt file\n", nullptr, nullptr, kChooseFrench},
    {"SpaceCreditsMissing", "spacegame", "DATA/CRD_ENG.TXT", Damage::Missing, 1,
     "DATA/CRD_ENG.TXT: the file does not exist\n[box] Zorbital Swarm: Error: Cant open credits.txt file\n"},
    {"SpaceMessagesEmpty", "spacegame", "DATA/MSG_ENG.TXT", Damage::Empty, 0,
     "DATA\\MSG_ENG.TXT holds 0 of the game's 49 messages: the missing texts are not shown.\n"},
    {"SpaceSettingsAFolder", "spacegame", "ZORBITAL.INI", Damage::Folder, 0,
     "/ZORBITAL.INI cannot be written (Is a directory): the settings are not saved.\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamageCase. Without it a case would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// Holds no state of its own; each test makes its own scratch copy, so one case's damage cannot
// reach another.
class DamagedData : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedData, EndsWithItsCodeAndSaysWhatIsWrong) {
    const DamageCase& c = GetParam();
    ScratchDir dir;
    // Naming the packed file in a row is what selects this kind of run; there is no separate flag.
    // The std::string makes this a comparison of characters.
    const bool pack_alone = c.file == std::string(packed_file(c.game));
    game_run::CopyData(dir, c.game, packed_file(c.game), "ZQDAMAGED", pack_alone);
    if (pack_alone) {
        // The iterator lists only the top level, so remove_all is needed to take DATA and LEVEL
        // with all they hold. No playlist is written in this branch, as it would be a loose file
        // again; all rows of this kind expect the game to stop with 1.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename() != c.file) std::filesystem::remove_all(entry.path());
    } else {
        // The first level or wave loads at once: a recorded game comes first,
        // and a picture plays when it is passed over.
        const bool maze = c.game == std::string("mazegame");
        // The row's own list wins; otherwise the game decides. In both default lists the first
        // entry is a recorded game ('#') and the second a still picture shown for 500 ticks ('$'),
        // so a demo that is passed over leaves something to play and the run can reach the
        // player's quit.
        game_run::WritePlaylist(dir, c.playlist ? c.playlist
                                     : maze     ? "#LEVEL\\W01L01.DEM\r\n$500 LEVEL\\TITLE.PCX\r\n"
                                                : "#DATA\\DEMO1.DEM\r\n$500 LEVEL\\TITLE.PCX\r\n");
    }
    // Comes after the copy and the playlist, so that neither can put a good file back. The row
    // that removes DATA/DEMOS.DAT depends on this.
    damage(dir, c);
    // The player closes the window once the level plays.
    const int code = game_run::RunHeadless(dir, game_run::ProgramPath(c.game),
                                           c.script ? c.script : "frame 100 close\nat 600000 end 9\n");
    // The whole of stderr is added to the failure messages below, since a wrong exit code says
    // little without the reason the game gave.
    const std::string said = read_text(dir.file("stderr.txt"));
    EXPECT_EQ(code, c.exit_code) << said;
    // Only the two undamaged rows have an empty text.
    if (c.said[0]) {
        const size_t at = said.find(c.said);
        // An ASSERT, because the checks after it compute with the position found.
        ASSERT_NE(at, std::string::npos) << said;
        // Searching again from one character further on finds a second copy anywhere later. A
        // fault must be reported once, even if the game tries the file more than once.
        EXPECT_EQ(said.find(c.said, at + 1), std::string::npos) << "said twice:\n" << said;
    } else {
        // Other lines on stderr are allowed here; only a box is not.
        EXPECT_EQ(said.find("[box]"), std::string::npos) << said;
    }
    // Some boxes have the title "Error" and others have the game's name as title and a text that
    // starts with "Error:". This catches the two being combined, or the prefix being added twice.
    EXPECT_EQ(said.find("Error: Error:"), std::string::npos) << said;
    if (c.damage == Damage::UnprintableLongName) {  // cut to the box's room, and marked so
        // `start` is the first character of the box's text, after the tag and the title. The title
        // is the maze game's, which is the game of the one row with this damage.
        const size_t start = said.find(c.said) + std::strlen("[box] Beetle Burrows: ");
        // The box is printed on one line, so its text runs to the next newline.
        const std::string text = said.substr(start, said.find('\n', start) - start);
        // The length is that of the text as printed, where the byte 0x7F takes the four characters
        // \x7F. It has to fill the room exactly: a shorter text would mean that more was cut than
        // necessary.
        EXPECT_EQ(text.size(), ZQ_BOX_TEXT_SIZE - 1) << text;
        // The three dots are part of the permitted length and do not come on top of it.
        EXPECT_EQ(text.substr(text.size() - 3), "...") << text;
    }
}

// The lambda replaces the default numbering with the row's name, giving
// BothGames/DamagedData.EndsWithItsCodeAndSaysWhatIsWrong/MazeDemoEmpty, for example, so a filter
// can pick a row by name and new rows do not rename the others.
INSTANTIATE_TEST_SUITE_P(BothGames, DamagedData, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
