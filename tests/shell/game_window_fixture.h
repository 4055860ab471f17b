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
#include <vector>

#include "platform/x_input.h"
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

    // The window as it is now.
    bool read_now(Picture& shown) {
        return read_window_until(shown, [](const Picture&) { return true; });
    }

    // From the attract mode, whose window shows: the menu (Esc), a new game
    // (Return on its first line), then the game's menu over the paused game
    // (Esc), where only the menu changes. Down is held 30, 80 and 150 ms,
    // each of which moves the selection one line, then 600 ms, which moves
    // it one line and on at a steady pace after 0.3 s (four lines in all;
    // one less or more where a busy machine stretches the hold).
    void hold_menu_keys() {
        constexpr xcb_keysym_t kEscape = 0xFF1B, kReturn = 0xFF0D, kDown = 0xFF54;
        const uint32_t window = x_.find_window(Setting(dir_, "Title"));
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(x_.geometry(window, x, y, w, h));
        XInput input;
        input.pointer(x + w / 2, y + h / 2);  // the keyboard follows the pointer
        const auto press = [&](xcb_keysym_t key, int held_ms, int settle_ms) {
            ASSERT_TRUE(input.hold(key, held_ms));
            std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
        };
        press(kEscape, 40, 500);
        press(kReturn, 40, 2500);
        press(kEscape, 40, 500);
        Picture before;
        ASSERT_TRUE(read_now(before));
        const std::vector<bool> moving = moving_pixels(before);

        int selection = 0;  // the game's menu opens on its first line
        struct Hold {
            int ms, lines_least, lines_most;
        };
        for (const Hold hold : {Hold{30, 1, 1}, Hold{80, 1, 1}, Hold{150, 1, 1}, Hold{600, 3, 5}}) {
            press(kDown, hold.ms, 400);
            Picture after;
            ASSERT_TRUE(read_now(after));
            std::vector<int> changed = changed_menu_lines(before, after, moving);
            std::erase(changed, selection);
            ASSERT_LE(changed.size(), 1u) << hold.ms << " ms";
            const int reached = changed.empty() ? selection : changed[0];
            const int lines = (reached - selection + kMenuLines) % kMenuLines;
            EXPECT_GE(lines, hold.lines_least) << hold.ms << " ms";
            EXPECT_LE(lines, hold.lines_most) << hold.ms << " ms";
            selection = reached;
            before = after;
        }
    }

    // The pixels that change by themselves while nothing is pressed (water,
    // stars, animated sprites, a cycled colour), seen in pictures taken over
    // a second.
    std::vector<bool> moving_pixels(const Picture& first) {
        std::vector<bool> moving(first.pixels.size(), false);
        for (int i = 0; i < 12; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(90));
            Picture later;
            if (!read_now(later)) break;
            for (size_t p = 0; p < moving.size(); ++p) moving[p] = moving[p] || later.pixels[p] != first.pixels[p];
        }
        return moving;
    }

    // The lines of the menu whose still pixels differ between two pictures:
    // a moved selection changes the line it left and the one it reached.
    // Line i stands at 14 + 16 i and is 14 high in the menu's units, of
    // 1.66 rows each in a frame of 320 x 200.
    static std::vector<int> changed_menu_lines(const Picture& a, const Picture& b, const std::vector<bool>& moving) {
        std::vector<int> lines;
        for (int line = 0; line < kMenuLines; ++line) {
            int differ = 0;
            const int top = kStrip + (14 + 16 * line) * 166 / 100;
            for (int y = top; y < top + 14 * 166 / 100; ++y)
                for (int x = 0; x < kFrameWidth; ++x) {
                    const size_t p = static_cast<size_t>(y) * a.width + x;
                    differ += !moving[p] && a.pixels[p] != b.pixels[p];
                }
            if (differ > 20) lines.push_back(line);
        }
        return lines;
    }

    static constexpr int kMenuLines = 6;  // the main page's, every line selectable

    XScreen x_;
    ScratchDir dir_;
    pid_t game_ = -1;
};

}  // namespace game_run
