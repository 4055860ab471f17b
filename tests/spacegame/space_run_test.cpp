// The space game run whole on the headless host over its generated data:
// from the splash and the attract mode, a key opens the menu, Stars are
// switched off on the game-options page, a game is played (fire held for
// a while, then the ship left to the bombs) to its game over, the score
// is named "C=B" in the high-score table, and the quit page ends the
// program. The files it wrote are checked byte for byte; pictures of each
// moment are written beside the test program for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "space_run.h"

namespace {

using game_run::Picture;
using space_run::Press;

// Moments of the run, by present: each is dumped as a PPM to check and a
// PNG to look at.
struct Moment {
    int frame;
    const char* name;
};
constexpr Moment kMoments[] = {{30, "attract"}, {178, "game_options"}, {300, "fly_in"},
                               {900, "firing"},  {9240, "name_entry"},  {9300, "menu_again"},
                               {9415, "quit_page"}};

std::string script() {
    std::string s;
    // The attract mode: any key opens the menu; Down and Return open the
    // game options, Down and Return switch Stars off, Down and Return go
    // back (and save the preferences), Up and Return start a game.
    s += Press(31, "A") + Press(60, "Down") + Press(90, "Return") + Press(120, "Down") + Press(150, "Return");
    s += Press(180, "Down") + Press(210, "Return") + Press(240, "Up") + Press(270, "Return");
    s += "frame 400 keydown Space\nframe 1200 keyup Space\n";
    // The name entry, which waits for its keys (the game is over by about
    // present 5000): "C", "=", "B", then the end marker confirmed.
    s += Press(9000, "Up") + Press(9030, "Up") + Press(9060, "Return");
    s += Press(9090, "Down") + Press(9120, "Down") + Press(9150, "Return");
    s += Press(9180, "Up") + Press(9210, "Return") + Press(9250, "Return");
    // The menu over the attract mode again: Up to Quit, Return, Up to Yes,
    // Return.
    s += Press(9330, "Up") + Press(9360, "Return") + Press(9390, "Up") + Press(9420, "Return");
    for (const Moment& m : kMoments) {
        s += "frame " + std::to_string(m.frame) + " dump " + m.name + ".ppm\n";
        s += "frame " + std::to_string(m.frame) + " dump " + m.name + ".png\n";
    }
    return s + "frame 9600 end 9\n";
}

// The bytes of the high-score file: row 0 the game's, the others the
// defaults a missing file gives.
std::string expected_high_scores(int32_t score, const char* name) {
    std::string bytes;
    for (int row = 0; row < 10; ++row) {
        const uint32_t value = static_cast<uint32_t>(row == 0 ? score : 100);
        for (int b = 0; b < 4; ++b) bytes += static_cast<char>(value >> (8 * b));
        bytes += std::string(row == 0 ? name : "AAA", 3) + '\0';
    }
    return bytes;
}

// The section of an INI text from its header to the next blank line.
std::string section(const std::string& ini, const std::string& name) {
    const size_t at = ini.find("[" + name + "]\r\n");
    if (at == std::string::npos) return "";
    return ini.substr(at, ini.find("\r\n\r\n", at) + 2 - at);
}

size_t colour_count(const Picture& p) {
    std::set<uint32_t> colours(p.pixels.begin(), p.pixels.end());
    return colours.size();
}

TEST(SpaceRun, AWholeGameFromTheSplashToQuitWithAHighScoreAndStarsOff) {
    if (TestBinDir().empty()) GTEST_SKIP() << "run through ctest (ARCADE_TEST_BIN)";
    ScratchDir dir;
    space_run::CopyData(dir, false);
    game_run::WritePlaylist(dir, "#DATA\\DEMO1.DEM\r\n#DATA\\DEMO2.DEM\r\n");
    ASSERT_EQ(space_run::RunHeadless(dir, script()), 0) << "the quit page's Yes ends the program with 0\n"
                                                        << read_text(dir.file("stderr.txt"));

    EXPECT_EQ(read_text(dir.file("DATA/hi_score.dat")), expected_high_scores(800, "C=B"));
    const std::string ini = read_text(dir.file(game_run::Setting(dir, "INIFile")));
    EXPECT_EQ(section(ini, "Preferences"), "[Preferences]\r\nStars=0\r\nPlanets=1\r\n") << ini;

    const std::string kept = TestBinDir() + "/space_run";
    std::filesystem::create_directories(kept);
    for (const Moment& m : kMoments) {
        Picture picture;
        ASSERT_TRUE(game_run::ReadPicture(dir.file(std::string(m.name) + ".ppm"), picture)) << m.name;
        EXPECT_EQ(picture.width, game_run::kFrameWidth);
        EXPECT_EQ(picture.height, game_run::kStrip + game_run::kFrameHeight);
        EXPECT_GT(colour_count(picture), 16u) << m.name << ": the scene with its texts";
        std::filesystem::copy_file(dir.file(std::string(m.name) + ".png"), kept + "/" + m.name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The window changes size in the attract mode's still picture; a click
// then loads the demo's scene, which must fit the frame as it is now (a
// frame that shrank was written past its end; one that grew was drawn in
// part). The sanitizer build sees any write outside the frame.
TEST(SpaceRun, ASceneLoadedAfterTheWindowShrankOrGrewFitsTheFrame) {
    if (TestBinDir().empty()) GTEST_SKIP() << "run through ctest (ARCADE_TEST_BIN)";
    struct Case {
        const char* start;   // the window's settings: x, y, width, height
        const char* resize;  // the client size it is given
    };
    for (const Case& c : {Case{"0,0,640,499", "320 219"}, Case{"0,0,400,319", "640 499"}}) {
        SCOPED_TRACE(c.resize);
        ScratchDir dir;
        space_run::CopyData(dir, false);
        game_run::WritePlaylist(dir, "$020 LEVEL\\TITLE.PCX\r\n#DATA\\DEMO1.DEM\r\n");
        write_text(dir.file(game_run::Setting(dir, "INIFile")),
                   std::string("[Display]\r\nFullscreen=0\r\nWindowPosition=") + c.start + "\r\n");
        const std::string script = std::string("frame 5 resize ") + c.resize +
                                   "\nat 3000 mousemove 100 100\nat 3000 click left\nframe 200 end 0\n";
        EXPECT_EQ(space_run::RunHeadless(dir, script), 0) << read_text(dir.file("stderr.txt"));
    }
}

// The menu over a game holds its steps: the view is laid down from the one
// kept (every kept view checked against a fresh one) until the planets and
// stars switched off on the game-options page change it; Esc twice lets the
// game go on.
TEST(SpaceRun, AHeldGameShowsItsKeptViewUntilWhatItShowsChanges) {
    if (TestBinDir().empty()) GTEST_SKIP() << "run through ctest (ARCADE_TEST_BIN)";
    ScratchDir dir;
    space_run::CopyData(dir, false);
    game_run::WritePlaylist(dir, "#DATA\\DEMO1.DEM\r\n");
    // A key opens the attract mode's menu and Return starts a game; past
    // its fly-in Esc opens the menu, Down and Return the game options,
    // Return switches the planets off, Down and Return the stars.
    std::string script = Press(31, "A") + Press(60, "Return") + Press(400, "Escape") + "frame 430 dump held.ppm\n" +
                         "frame 460 dump still_held.ppm\n" + Press(480, "Down") + Press(500, "Return") +
                         Press(520, "Return") + Press(540, "Down") + Press(560, "Return") +
                         "frame 590 dump bare.ppm\n" + Press(600, "Escape") + Press(620, "Escape") +
                         "frame 700 dump going_on.ppm\nframe 701 close\nat 600000 end 9\n";
    ASSERT_EQ(space_run::RunHeadless(dir, script), 0) << read_text(dir.file("stderr.txt"));
    Picture held, still_held, bare, going_on;
    for (auto [name, picture] : {std::pair{"held.ppm", &held}, {"still_held.ppm", &still_held},
                                 {"bare.ppm", &bare}, {"going_on.ppm", &going_on}})
        ASSERT_TRUE(game_run::ReadPicture(dir.file(name), *picture)) << name;
    EXPECT_EQ(game_run::FrameDifference(held, still_held), 0);
    EXPECT_GT(game_run::FrameDifference(held, bare), 0);
    EXPECT_GT(game_run::FrameDifference(bare, going_on), 0);
    EXPECT_GT(game_run::KeptViewsChecked(dir), 100);
    const std::string ini = read_text(dir.file(game_run::Setting(dir, "INIFile")));
    EXPECT_EQ(section(ini, "Preferences"), "[Preferences]\r\nStars=0\r\nPlanets=0\r\n") << ini;
}

}  // namespace
