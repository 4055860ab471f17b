// Both 3D games run headless on a copy of their loose data with a start
// that fails or a fatal error on the way: the settings file the player had
// is there afterwards byte for byte (the start's Fullscreen=1 is gone, and
// with it a full-screen next start), and a first start that fails leaves no
// file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "shell/game_run.h"

namespace {

enum class Failure { RandomBytes, Missing, KeyFlipped };

struct FailureCase {
    const char* what;
    const char* game;
    const char* file;
    Failure failure;
    const char* said;  // the start of the box or line that ends the run
};

const char* packed_file(const std::string& game) { return game == "mazegame" ? "BOGWART.DAT" : "ZORBITAL.DAT"; }

void spoil(const ScratchDir& dir, const FailureCase& c) {
    const std::string path = dir.file(c.file);
    switch (c.failure) {
        case Failure::RandomBytes: {
            std::mt19937 generator(1234);
            std::string bytes(13000, '\0');
            for (char& b : bytes) b = static_cast<char>(generator());
            write_text(path, bytes);
            return;
        }
        case Failure::Missing: std::filesystem::remove(path); return;
        case Failure::KeyFlipped: {  // [Application] PALFile no longer found
            std::string text = read_text(path);
            const size_t at = text.find("\r\nPALFile=");
            ASSERT_NE(at, std::string::npos);
            text[at + 2] = 'p';
            write_text(path, text);
            return;
        }
    }
}

// The player's settings in forms the game's writer would not make: LF line
// ends, a comment, blanks.
constexpr const char* kPlayersSettings =
    "; my settings\n[Display]\nFullscreen = 0\nWindowPosition=40,30,320,200\n\n[Sound]\nMusicVolume=20\n";

TEST(SettingsKept, AFailedStartOrAFatalErrorLeavesTheSettingsFileAsThePlayerHadIt) {
    const FailureCase cases[] = {
        {"a level definition of random bytes, fatal as the first demo loads it", "mazegame", "LEVEL/W01L01.DEF",
         Failure::RandomBytes, "[box] Beetle Burrows: Error: "},
        {"no demo list, fatal as the attract mode starts", "mazegame", "DATA/DEMOS.DAT", Failure::Missing,
         "[box] Beetle Burrows: Error: Cant open demo file"},
        {"no palette named, a start that fails", "mazegame", "DATA/TEXTS.TXT", Failure::KeyFlipped,
         "[box] Beetle Burrows: The palette file cannot be opened"},
        {"a wave definition of random bytes, fatal as the first demo loads it", "spacegame", "LEVEL/SWARMERS.DEF",
         Failure::RandomBytes, "[box] Zorbital Swarm: Error: "},
        {"no palette named, a start that fails", "spacegame", "DATA/TEXTS.TXT", Failure::KeyFlipped,
         "[box] Zorbital Swarm: The palette file cannot be opened"},
    };
    for (const FailureCase& c : cases) {
        for (const bool had_settings : {true, false}) {
            SCOPED_TRACE(std::string(c.game) + ", " + c.what + (had_settings ? "" : ", a first start"));
            ScratchDir dir;
            game_run::CopyData(dir, c.game, packed_file(c.game), "ZQKEPT", false);
            game_run::WritePlaylist(dir, c.game == std::string("mazegame")
                                             ? "#LEVEL\\W01L01.DEM\r\n$500 LEVEL\\TITLE.PCX\r\n"
                                             : "#DATA\\DEMO1.DEM\r\n$500 LEVEL\\TITLE.PCX\r\n");
            const std::string ini = dir.file(game_run::Setting(dir, "INIFile"));
            ASSERT_NE(ini, dir.file(""));
            if (had_settings) write_text(ini, kPlayersSettings);
            spoil(dir, c);

            const int code =
                game_run::RunHeadless(dir, game_run::ProgramPath(c.game), "frame 100 close\nat 600000 end 9\n");
            const std::string said = read_text(dir.file("stderr.txt"));
            EXPECT_EQ(code, 1) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            if (had_settings)
                EXPECT_EQ(read_text(ini), kPlayersSettings);
            else
                EXPECT_FALSE(std::filesystem::exists(ini)) << read_text(ini);
        }
    }
}

}  // namespace
