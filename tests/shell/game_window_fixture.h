// A 3D game run for real on the SDL2 host, on xvfb-run's bare X server,
// with a copy of its data in a scratch folder: the window tests of both
// games read back what its window shows and end it as the desktop would.
// Skipped where no display is set.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/x_screen.h"
#include "shell/game_run.h"

namespace game_run {

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
        ASSERT_FALSE(TestBinDir().empty()) << "ARCADE_TEST_BIN is not set";
        ASSERT_TRUE(x_.connected());
    }

    void TearDown() override {
        if (game_ <= 0) return;
        ::kill(game_, SIGKILL);
        wait_exit();
    }

    // Starts `program` in the scratch folder on the SDL host; its output
    // goes to game.out.
    void start(const std::string& program) {
        Environment env({});
        game_ = spawn_program({"timeout", "60", program}, dir_.path().c_str(), env.get(), "game.out", "");
        ASSERT_GT(game_, 0);
    }

    // Asks the game to end as the desktop does; its exit code, or -1.
    int end() {
        ::kill(game_, SIGTERM);
        return wait_exit();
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
        const std::string title = Setting(dir_, "Title");
        for (int i = 0; i < 400; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const uint32_t window = x_.find_window(title);
            int x = 0, y = 0;
            if (!window || !x_.geometry(window, x, y, shown.width, shown.height)) continue;
            if (shown.width != kFrameWidth || shown.height != kStrip + kFrameHeight) continue;
            shown.pixels = x_.pixels(window, shown.width, shown.height);
            if (!shown.pixels.empty() && wanted(shown)) return true;
        }
        return false;
    }

    XScreen x_;
    ScratchDir dir_;
    pid_t game_ = -1;
};

}  // namespace game_run
