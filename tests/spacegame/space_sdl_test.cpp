// The space game on the real SDL2 host, on xvfb-run's bare X server: its
// window shows the title picture of the attract mode's still screen exactly
// as the headless host draws it, then the recorded game after it plays; the
// end the desktop asks for closes it with 0 and the settings written. Runs
// as spacegame_display_under_xvfb; skipped where no display is set.
#include <algorithm>
#include <chrono>
#include <thread>

#include "shell/game_window_fixture.h"
#include "space_run.h"

namespace {

using game_run::Picture;
using space_run::SpacegamePath;

class SdlSpacegame : public game_run::GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        game_run::CopyData(dir_, "spacegame", "ZORBITAL.DAT", "ZQSPACETEST", false);
        // The title for 5 seconds of ticks, then the first recorded game.
        game_run::WritePlaylist(dir_, "$500 LEVEL\\TITLE.PCX\r\n#DATA\\DEMO1.DEM\r\n");
    }
};

// The still screen draws no stars and nothing that moves, so the window
// shows the headless frame exactly while it lasts; then the recorded game's
// fly-in and play, a 3D view that keeps changing.
TEST_F(SdlSpacegame, TheWindowShowsTheTitleAsTheHeadlessHostDrawsItThenTheDemoPlays) {
    ASSERT_EQ(space_run::RunHeadless(dir_, "frame 60 dump reference.ppm\nframe 61 close\nat 600000 end 9\n"), 0);
    Picture reference;
    ASSERT_TRUE(game_run::ReadPicture(dir_.file("reference.ppm"), reference));
    const std::string ini = dir_.file(game_run::Setting(dir_, "INIFile"));
    std::filesystem::remove(ini);

    ASSERT_NO_FATAL_FAILURE(start(SpacegamePath()));
    Picture shown;
    EXPECT_TRUE(read_window_until(shown, [&](const Picture& p) { return game_run::FrameDifference(p, reference) == 0; }))
        << game_run::FrameDifference(shown, reference) << " pixels differ; " << read_text(dir_.file("game.out"));

    constexpr int kMostlyNew = game_run::kFrameWidth * game_run::kFrameHeight / 4;
    Picture demo, later;
    ASSERT_TRUE(read_window_until(demo, [&](const Picture& p) {
        return game_run::FrameDifference(p, reference) > kMostlyNew && game_run::ShowsView(p);
    })) << "the recorded game never showed";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(read_window_until(later, [](const Picture&) { return true; }));
    EXPECT_GT(game_run::FrameDifference(demo, later), 0) << "the recorded game stands still";

    EXPECT_EQ(end(), 0);
    EXPECT_NE(read_text(ini).find("[Preferences]"), std::string::npos);
}

// Menu keys held for real time, as a player holds them, with a game paused
// under its menu (GameWindowTest::hold_menu_keys).
TEST_F(SdlSpacegame, EachPressMovesTheMenuOneLineAndAHeldKeyRepeatsSteadily) {
    game_run::WritePlaylist(dir_, "#DATA\\DEMO1.DEM\r\n");
    ASSERT_NO_FATAL_FAILURE(start(SpacegamePath()));
    Picture shown;
    ASSERT_TRUE(read_window_until(shown, game_run::ShowsView)) << read_text(dir_.file("game.out"));
    hold_menu_keys();
    EXPECT_EQ(end(), 0);
}

// The splash, an untitled window, shows its picture, and stays up two
// seconds from when it appears before the game's window takes its place.
TEST_F(SdlSpacegame, TheSplashShowsItsPictureForTwoSecondsBeforeTheWindow) {
    using Clock = std::chrono::steady_clock;
    ASSERT_NO_FATAL_FAILURE(start(SpacegamePath()));
    uint32_t splash = 0;
    for (int i = 0; i < 400 && !splash; ++i) {
        splash = x_.find_window("");
        if (!splash) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(splash, 0u) << "no splash";
    const Clock::time_point shown = Clock::now();
    bool painted = false;
    while (!x_.find_window(game_run::Setting(dir_, "Title")) && Clock::now() - shown < std::chrono::seconds(10)) {
        int x = 0, y = 0, w = 0, h = 0;
        if (!painted && x_.geometry(splash, x, y, w, h)) {
            const std::vector<uint32_t> pixels = x_.pixels(splash, w, h);
            painted = std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(painted) << "the splash stayed black";
    EXPECT_GE(Clock::now() - shown, std::chrono::milliseconds(1900));
}

// Under a window manager, which places the window again when it comes back
// from full screen: in a game, P and P, then F4 and F4, and the game goes on
// drawing; P then pauses and resumes it.
TEST_F(SdlSpacegame, AfterPauseAndFullScreenAndBackTheGameDrawsAndTakesKeys) {
    ASSERT_NO_FATAL_FAILURE(use_window_manager());
    if (IsSkipped()) return;
    // Away from the screen's corner, where the manager's frame moves it.
    write_text(dir_.file(game_run::Setting(dir_, "INIFile")), "[Display]\r\nWindowPosition=200,150,320,200\r\n");
    ASSERT_NO_FATAL_FAILURE(start(SpacegamePath()));
    Picture shown;
    ASSERT_TRUE(read_window_until(shown, [](const Picture&) { return true; })) << read_text(dir_.file("game.out"));
    ASSERT_NO_FATAL_FAILURE(start_a_new_game());
    // P and P half a second apart (past the guard against a held P), then
    // full screen and back a few times, as a player tries it.
    for (const xcb_keysym_t key : {kLetterP, kLetterP}) {
        press(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    for (int i = 0; i < 2; ++i) {
        press(kF4);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(frame_changes()) << "the picture froze";
    p_pauses_and_resumes();
    EXPECT_EQ(end(), 0);
}

// Under a window manager, which frames the window (GameWindowTest::
// window_stays_in_place_over_starts_and_full_screen_trips).
TEST_F(SdlSpacegame, TheWindowStaysInPlaceOverStartsAndTripsToFullScreen) {
    window_stays_in_place_over_starts_and_full_screen_trips(SpacegamePath(), [](const Picture&) { return true; });
}

// A click on the strip's "Game" title opens its menu and a click on "Exit"
// chooses it: on the bare server, then under a window manager.
TEST_F(SdlSpacegame, ClicksOnTheStripOpenAMenuAndChooseAnItem) {
    choose_exit_by_clicks_with_and_without_a_window_manager(SpacegamePath(), [](const Picture&) { return true; });
}

}  // namespace
