// The maze game on the real SDL2 host, on xvfb-run's bare X server: its
// window shows the menu strip over the first level in 3D, the picture the
// headless host makes of the same moment of the attract mode's demo; the end
// the desktop asks for closes it with 0 and the settings written. Runs as
// mazegame_display_under_xvfb; skipped where no display is set.
#include <chrono>
#include <thread>

#include "maze_run.h"
#include "shell/game_window_fixture.h"

namespace {

using maze_run::Picture;

class SdlMazegame : public game_run::GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        maze_run::CopyData(dir_, false);
        write_idle_demo();
    }

    // The attract mode plays one recorded game of the first level in which
    // nobody presses a key: the player runs as it would left alone, and
    // the ghosts take the recording's first choice at every turn.
    void write_idle_demo() {
        constexpr uint32_t kSteps = 2000;
        std::string demo = {0, 1, 1, 1, 1, 1, 1};  // world 1; each world's level 1 on lap 1
        for (const uint32_t count : {kSteps, 0u})
            for (int i = 0; i < 4; ++i) demo += static_cast<char>(count >> (8 * i));
        demo.append(kSteps, '\0');
        write_text(dir_.file("LEVEL/W01L01.DMO"), demo);
        maze_run::WritePlaylist(dir_, "#LEVEL\\W01L01.DMO\r\n");
    }

    // The game's window once it shows the maze in 3D.
    bool read_maze(Picture& shown) { return read_window_until(shown, maze_run::ShowsMaze); }
};

// Once the level's countdown is over the demo's player runs left from its
// start and stops at the corridor's end within 3 seconds; no enemy can reach
// the view before about 5. The window is read in between, against the
// headless frame of 4 seconds.
TEST_F(SdlMazegame, TheWindowShowsTheFirstLevelAsTheHeadlessHostDrawsIt) {
    ASSERT_EQ(maze_run::RunHeadless(dir_, "frame 400 dump reference.ppm\nframe 401 close\nat 600000 end 9\n"), 0);
    Picture reference;
    ASSERT_TRUE(maze_run::ReadPicture(dir_.file("reference.ppm"), reference));
    std::filesystem::remove(dir_.file(maze_run::Setting(dir_, "INIFile")));

    ASSERT_NO_FATAL_FAILURE(start(maze_run::MazegamePath()));
    Picture shown;
    ASSERT_TRUE(read_maze(shown)) << read_text(dir_.file("game.out"));
    std::this_thread::sleep_for(std::chrono::milliseconds(3800));
    ASSERT_TRUE(read_maze(shown));
    // The frame is the headless one but for the colour the game cycles.
    EXPECT_EQ(maze_run::FrameDifference(shown, reference, true), 0);

    EXPECT_EQ(end(), 0);
    EXPECT_NE(read_text(dir_.file(maze_run::Setting(dir_, "INIFile"))).find("[Display]"), std::string::npos);
}

// A second start on the same display gives way to the window shown and
// says so; a headless run of the same game beside it, which shows no
// window, runs its script to the end as if the other were not there.
TEST_F(SdlMazegame, ASecondCopyRaisesTheFirstAndSaysSoWhileAHeadlessRunBesideItFinishes) {
    ASSERT_NO_FATAL_FAILURE(start(maze_run::MazegamePath()));
    Picture shown;
    ASSERT_TRUE(read_maze(shown)) << read_text(dir_.file("game.out"));

    game_run::Environment env({});
    EXPECT_EQ(run_program({"timeout", "30", maze_run::MazegamePath()}, dir_.path().c_str(), env.get(),
                          "second.out", "second.err"),
              0);
    EXPECT_EQ(read_text(dir_.file("second.err")),
              maze_run::Setting(dir_, "Title") + " is already running; its window was brought to the front.\n");

    EXPECT_EQ(maze_run::RunHeadless(dir_, "frame 30 end 7\n"), 7) << read_text(dir_.file("stderr.txt"));
    ASSERT_TRUE(read_maze(shown)) << "the window is gone";
    EXPECT_EQ(end(), 0);
}

// Menu keys held for real time, as a player holds them, with a game paused
// under its menu (GameWindowTest::hold_menu_keys).
TEST_F(SdlMazegame, EachPressMovesTheMenuOneLineAndAHeldKeyRepeatsSteadily) {
    ASSERT_NO_FATAL_FAILURE(start(maze_run::MazegamePath()));
    Picture shown;
    ASSERT_TRUE(read_maze(shown)) << read_text(dir_.file("game.out"));
    hold_menu_keys();
    EXPECT_EQ(end(), 0);
}

// In a game, F10 opens the strip's menus and Esc closes them without a
// choice; the next Esc opens the game's own menu, which stops the game, and
// another closes it. The game then goes on drawing, and P pauses and resumes
// it.
TEST_F(SdlMazegame, AfterTheStripClosedWithEscTheGameDrawsAndTakesKeys) {
    ASSERT_NO_FATAL_FAILURE(start(maze_run::MazegamePath()));
    Picture shown;
    ASSERT_TRUE(read_maze(shown)) << read_text(dir_.file("game.out"));
    ASSERT_NO_FATAL_FAILURE(start_a_new_game());
    for (const xcb_keysym_t key : {kF10, kEscape, kEscape}) press(key);
    EXPECT_TRUE(frame_stays()) << "the game's menu did not open";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // past the menu's guard against a held Esc
    press(kEscape);
    EXPECT_TRUE(frame_changes()) << "the picture froze";
    p_pauses_and_resumes();
    EXPECT_EQ(end(), 0);
}

// Under a window manager, which frames the window (GameWindowTest::
// window_stays_in_place_over_starts_and_full_screen_trips).
TEST_F(SdlMazegame, TheWindowStaysInPlaceOverStartsAndTripsToFullScreen) {
    window_stays_in_place_over_starts_and_full_screen_trips(maze_run::MazegamePath(), maze_run::ShowsMaze);
}

// A click on the strip's "Game" title opens its menu (in the attract mode,
// where a click in the picture would open the game's menu) and a click on
// "Exit" chooses it: on the bare server, then under a window manager.
TEST_F(SdlMazegame, ClicksOnTheStripOpenAMenuAndChooseAnItem) {
    choose_exit_by_clicks_with_and_without_a_window_manager(maze_run::MazegamePath(), maze_run::ShowsMaze);
}

}  // namespace
