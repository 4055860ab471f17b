// The space game on the real SDL2 host, on xvfb-run's bare X server: its
// window shows the title picture of the attract mode's still screen exactly
// as the headless host draws it, then the recorded game after it plays; the
// end the desktop asks for closes it with 0 and the settings written. Runs
// as spacegame_display_under_xvfb; skipped where no display is set.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "game_run.h"
#include "platform/x_screen.h"

namespace {

using game_run::Picture;

std::string SpacegamePath() { return TestBinDir() + "/../bin/spacegame"; }

class SdlSpacegame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
        ASSERT_FALSE(TestBinDir().empty()) << "ARCADE_TEST_BIN is not set";
        ASSERT_TRUE(x_.connected());
        game_run::CopyData(dir_, "spacegame", "ZORBITAL.DAT", "ZQSPACETEST", false);
        // The title for 5 seconds of ticks, then the first recorded game.
        game_run::WritePlaylist(dir_, "$500 LEVEL\\TITLE.PCX\r\n#DATA\\DEMO1.DEM\r\n");
    }

    void TearDown() override {
        if (game_ <= 0) return;
        ::kill(game_, SIGKILL);
        wait_exit();
    }

    int wait_exit() {
        int status = 0;
        const pid_t pid = game_;
        game_ = -1;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads the game's window, once it shows the whole client area, until
    // `wanted` holds for what it shows; false when it never does within 10
    // seconds (a hang guard, not a speed goal).
    template <class Wanted>
    bool read_window_until(Picture& shown, Wanted&& wanted) {
        const std::string title = game_run::Setting(dir_, "Title");
        for (int i = 0; i < 400; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const uint32_t window = x_.find_window(title);
            int x = 0, y = 0;
            if (!window || !x_.geometry(window, x, y, shown.width, shown.height)) continue;
            if (shown.width != game_run::kFrameWidth || shown.height != game_run::kStrip + game_run::kFrameHeight)
                continue;
            shown.pixels = x_.pixels(window, shown.width, shown.height);
            if (!shown.pixels.empty() && wanted(shown)) return true;
        }
        return false;
    }

    XScreen x_;
    ScratchDir dir_;
    pid_t game_ = -1;
};

// The still screen draws no stars and nothing that moves, so the window
// shows the headless frame exactly while it lasts; then the recorded game's
// fly-in and play, a 3D view that keeps changing.
TEST_F(SdlSpacegame, TheWindowShowsTheTitleAsTheHeadlessHostDrawsItThenTheDemoPlays) {
    ASSERT_EQ(game_run::RunHeadless(dir_, SpacegamePath(), "frame 60 dump reference.ppm\nframe 61 close\nat 600000 end 9\n"),
              0);
    Picture reference;
    ASSERT_TRUE(game_run::ReadPicture(dir_.file("reference.ppm"), reference));
    const std::string ini = dir_.file(game_run::Setting(dir_, "INIFile"));
    std::filesystem::remove(ini);

    game_run::Environment env({});
    game_ = spawn_program({"timeout", "60", SpacegamePath()}, dir_.path().c_str(), env.get(), "game.out", "");
    ASSERT_GT(game_, 0);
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

    ::kill(game_, SIGTERM);
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_NE(read_text(ini).find("[Preferences]"), std::string::npos);
}

}  // namespace
