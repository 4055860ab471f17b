// The maze game on the real SDL2 host, on xvfb-run's bare X server: its
// window shows the menu strip over the first level in 3D, the picture the
// headless host makes of the same moment of the attract mode's demo; the end
// the desktop asks for closes it with 0 and the settings written. Runs as
// mazegame_display_under_xvfb; skipped where no display is set.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "maze_run.h"
#include "platform/x_screen.h"

namespace {

using maze_run::Picture;

class SdlMazegame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
        ASSERT_FALSE(TestBinDir().empty()) << "ARCADE_TEST_BIN is not set";
        ASSERT_TRUE(x_.connected());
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

    // The game's window as the server holds it, once it shows the whole
    // client area; false when it never does (a hang guard, not a speed goal).
    bool read_window(const std::string& title, Picture& shown) {
        for (int i = 0; i < 400; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const uint32_t window = x_.find_window(title);
            int x = 0, y = 0;
            if (!window || !x_.geometry(window, x, y, shown.width, shown.height)) continue;
            if (shown.width != maze_run::kFrameWidth || shown.height != maze_run::kStrip + maze_run::kFrameHeight)
                continue;
            shown.pixels = x_.pixels(window, shown.width, shown.height);
            if (!shown.pixels.empty() && maze_run::ShowsMaze(shown)) return true;
        }
        return false;
    }

    XScreen x_;
    ScratchDir dir_;
    pid_t game_ = -1;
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

    maze_run::Environment env({});
    game_ = spawn_program({"timeout", "60", maze_run::MazegamePath()}, dir_.path().c_str(), env.get(), "game.out",
                          "");
    ASSERT_GT(game_, 0);
    Picture shown;
    ASSERT_TRUE(read_window(maze_run::Setting(dir_, "Title"), shown)) << read_text(dir_.file("game.out"));
    std::this_thread::sleep_for(std::chrono::milliseconds(3800));
    ASSERT_TRUE(read_window(maze_run::Setting(dir_, "Title"), shown));
    // The frame is the headless one but for the colour the game cycles.
    EXPECT_EQ(maze_run::FrameDifference(shown, reference, true), 0);

    ::kill(game_, SIGTERM);
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_NE(read_text(dir_.file(maze_run::Setting(dir_, "INIFile"))).find("[Display]"), std::string::npos);
}

}  // namespace
