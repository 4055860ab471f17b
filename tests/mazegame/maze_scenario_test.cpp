// The maze game run whole on the headless host over its generated data:
// start-up shows the first level in 3D (the attract mode's first demo), in a
// game started from the menu the arrows walk the player through it, a window
// close ends the program with 0 and the settings written; a palette that is
// missing ends start-up with 0 before any frame; a script goes on while the
// help is open.
#include <algorithm>

#include "maze_run.h"
#include "ui_canvas.h"

namespace {

using maze_run::Picture;

class MazeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestBinDir().empty()) GTEST_SKIP() << "run through ctest (ARCADE_TEST_BIN)";
    }

    Picture dumped(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(maze_run::ReadPicture(dir_.file(name), picture)) << name;
        return picture;
    }

    ScratchDir dir_;
};

// From the packed resource file: the first level drawn, then the close
// writes the user's settings beside it.
TEST_F(MazeScenario, StartsOnTheFirstLevelAndAWindowCloseEndsWith0AndTheSettingsWritten) {
    maze_run::CopyData(dir_, true);
    ASSERT_EQ(maze_run::RunHeadless(dir_, "frame 20 dump first.ppm\nframe 21 close\nat 600000 end 9\n"), 0)
        << read_text(dir_.file("stderr.txt"));
    EXPECT_TRUE(maze_run::ShowsMaze(dumped("first.ppm")));
    const std::string ini_name = maze_run::Setting(dir_, "INIFile");
    ASSERT_FALSE(ini_name.empty());
    const std::string ini = read_text(dir_.file(ini_name));
    for (const char* line : {"[Display]\r\n", "Fullscreen=0\r\n", "WindowPosition=0,0,320,200\r\n", "[Sound]\r\n",
                             "DigitalMusic=1\r\n", "MusicVolume=75\r\n", "[Application]\r\n", "Language=1\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}

// A key opens the attract mode's menu over its still picture and Return
// starts a game. Left alone, the player runs left from its start once the
// level's countdown is over and comes to rest at the corridor's end; Up held
// then walks it up the side corridor there, and the camera follows.
TEST_F(MazeScenario, TheArrowsWalkThePlayerThroughTheMaze) {
    maze_run::CopyData(dir_, false);
    maze_run::WritePlaylist(dir_, "$900 LEVEL\\W01L01.PCX\r\n");
    ASSERT_EQ(maze_run::RunHeadless(dir_, "frame 2 key Escape\nframe 40 key Return\n"
                                          "frame 340 dump before.ppm\nframe 340 keydown Up\nframe 400 keyup Up\n"
                                          "frame 401 dump after.ppm\nframe 402 close\nat 600000 end 9\n"),
              0)
        << read_text(dir_.file("stderr.txt"));
    const Picture before = dumped("before.ppm"), after = dumped("after.ppm");
    EXPECT_TRUE(maze_run::ShowsMaze(before));
    EXPECT_TRUE(maze_run::ShowsMaze(after));
    EXPECT_GT(maze_run::FrameDifference(before, after), 2000);
}

TEST_F(MazeScenario, AMissingPaletteEndsStartUpAsAFailureBeforeTheGameDraws) {
    maze_run::CopyData(dir_, false);
    std::string palette = maze_run::Setting(dir_, "PALFile");
    std::replace(palette.begin(), palette.end(), '\\', '/');
    ASSERT_TRUE(std::filesystem::remove(dir_.file(palette))) << palette;
    EXPECT_EQ(maze_run::RunHeadless(dir_, "frame 1 dump first.ppm\nframe 5 dump fifth.ppm\nat 600000 end 9\n"), 1);
    EXPECT_NE(read_text(dir_.file("stderr.txt")).find("The palette file DATA\\GAME.PAL cannot be opened"),
              std::string::npos);
    // The display's own blank pictures at most: the game drew nothing.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("fifth.ppm")));
    if (std::filesystem::exists(dir_.file("first.ppm"))) {
        EXPECT_FALSE(maze_run::ShowsMaze(dumped("first.ppm")));
    }
}

// Help chosen from the strip's menus by keys shows its panel, which pauses
// the game; the script, keyed to presents, goes on while it is open: its Esc
// closes the panel and the run reaches its end.
TEST_F(MazeScenario, AScriptGoesOnWhileTheHelpChosenFromTheMenuIsOpen) {
    maze_run::CopyData(dir_, false);
    ASSERT_EQ(maze_run::RunHeadless(dir_, "frame 50 key F10\nframe 52 key Right\nframe 54 key Right\n"
                                          "frame 56 key Right\nframe 58 key Down\nframe 60 key Return\n"
                                          "frame 70 dump help.ppm\nframe 72 key Escape\nframe 90 dump after.ppm\n"
                                          "frame 120 end 7\nat 600000 end 9\n"),
              7)
        << read_text(dir_.file("stderr.txt"));
    // The panel's title bar below the strip, then the game's picture again.
    const int caption_y = maze_run::kStrip + 16;
    EXPECT_EQ(dumped("help.ppm").at(game_run::kFrameWidth / 2, caption_y), ui_canvas::kCaption);
    const Picture after = dumped("after.ppm");
    EXPECT_TRUE(maze_run::ShowsMaze(after));
}

// Paused, and with the menu open over the paused game, the view is laid
// down from the one kept (every kept view checked against a fresh one) and
// the picture stands still while Up is held; the menu's Esc lets the game
// go on, and the player walks up the side corridor.
TEST_F(MazeScenario, APausedGameShowsItsKeptViewUntilItGoesOn) {
    maze_run::CopyData(dir_, false);
    maze_run::WritePlaylist(dir_, "$900 LEVEL\\W01L01.PCX\r\n");
    ASSERT_EQ(maze_run::RunHeadless(dir_, "frame 2 key Escape\nframe 40 key Return\n"
                                          "frame 340 keydown Up\nframe 350 keydown p\nframe 352 keyup p\n"
                                          "frame 360 dump paused.ppm\nframe 390 dump still_paused.ppm\n"
                                          "frame 400 keydown Escape\nframe 402 keyup Escape\nframe 440 dump menu.ppm\n"
                                          "frame 460 keydown Escape\nframe 462 keyup Escape\n"
                                          "frame 520 keyup Up\nframe 540 dump going_on.ppm\n"
                                          "frame 541 close\nat 600000 end 9\n"),
              0)
        << read_text(dir_.file("stderr.txt"));
    const Picture paused = dumped("paused.ppm"), going_on = dumped("going_on.ppm");
    EXPECT_EQ(maze_run::FrameDifference(paused, dumped("still_paused.ppm"), true), 0);
    EXPECT_GT(maze_run::FrameDifference(paused, dumped("menu.ppm"), true), 0) << "the menu shows";
    EXPECT_TRUE(maze_run::ShowsMaze(going_on));
    EXPECT_GT(maze_run::FrameDifference(paused, going_on, true), 2000) << "the player ran on";
    EXPECT_GT(game_run::KeptViewsChecked(dir_), 150);
}

}  // namespace
