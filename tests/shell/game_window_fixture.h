// A 3D game run for real on the SDL2 host, on xvfb-run's bare X server (or
// under a window manager the test starts there), with a copy of its data in
// a scratch folder: the window tests of both games play it with real-time
// keys and clicks, read back what its window shows and end it as the desktop
// would. Skipped where no display is set.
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
#include "ui_canvas.h"

namespace game_run {

class GameWindowTest : public ::testing::Test {
protected:
    // X keysyms of the keys the tests press.
    static constexpr xcb_keysym_t kReturn = 0xFF0D, kEscape = 0xFF1B, kDown = 0xFF54, kF4 = 0xFFC1, kF10 = 0xFFC7,
                                  kLetterP = 'p';

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
        ASSERT_FALSE(TestBinDir().empty()) << "ARCADE_TEST_BIN is not set";
        ASSERT_TRUE(x_.connected());
    }

    void TearDown() override {
        // The end the desktop asks for reaches the game through `timeout`;
        // a kill would end `timeout` alone and leave the game's window up.
        if (game_ > 0) {
            ::kill(game_, SIGTERM);
            if (exit_code_within_seconds() == -1 && game_ > 0) {
                ::kill(game_, SIGKILL);
                wait_exit();
            }
        }
        if (window_manager_ > 0) {
            ::kill(window_manager_, SIGTERM);
            ::waitpid(window_manager_, nullptr, 0);
        }
    }

    // Starts the openbox window manager on the display, once it runs;
    // skips the test where it is not installed.
    void use_window_manager() {
        if (!tool_on_path("openbox")) GTEST_SKIP() << "openbox is not installed";
        Environment env({});
        window_manager_ = spawn_program({"openbox"}, dir_.path().c_str(), env.get(), "openbox.out", "");
        ASSERT_GT(window_manager_, 0);
        for (int i = 0; i < 400 && !x_.has_window_manager(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_TRUE(x_.has_window_manager()) << read_text(dir_.file("openbox.out"));
    }

    // Starts `program` in the scratch folder on the SDL host, ended after
    // `seconds` at the latest; its output goes to game.out.
    void start(const std::string& program, int seconds = 60) {
        Environment env({});
        game_ = spawn_program({"timeout", std::to_string(seconds), program}, dir_.path().c_str(), env.get(),
                              "game.out", "");
        ASSERT_GT(game_, 0);
    }

    // Asks the game to end as the desktop does; its exit code, or -1.
    int end() {
        ::kill(game_, SIGTERM);
        return wait_exit();
    }

    // The game's exit code once it ends within 10 seconds (a hang guard);
    // -1 when it does not.
    int exit_code_within_seconds() {
        for (int i = 0; i < 400; ++i) {
            int status = 0;
            if (::waitpid(game_, &status, WNOHANG) == game_) {
                game_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return -1;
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

    // The pointer to (x, y) of the window's picture (the strip's rows
    // first), as a player's hand moves it; the keyboard follows it.
    void point_at(int x, int y) {
        const uint32_t window = x_.find_window(Setting(dir_, "Title"));
        int left = 0, top = 0;
        ASSERT_TRUE(window && x_.origin(window, left, top));
        input_.pointer(left + x, top + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // Presses a key (an X keysym) for `hold_ms`, as a player's finger does,
    // and leaves the game a moment to take it.
    void press(xcb_keysym_t keysym, int hold_ms = 80) {
        ASSERT_TRUE(input_.hold(keysym, hold_ms)) << "no key gives " << keysym;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    // A left click at (x, y) of the window's picture.
    void click(int x, int y) {
        ASSERT_NO_FATAL_FAILURE(point_at(x, y));
        input_.click();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    // The frame below the strip changes within the read's time: the game
    // draws.
    bool frame_changes() {
        Picture first, later;
        return read_now(first) &&
               read_window_until(later, [&](const Picture& p) { return FrameDifference(p, first) > 0; });
    }

    // The frame stays as it is for a second: the game shows a pause.
    bool frame_stays() {
        Picture first, later;
        if (!read_now(first)) return false;
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!read_now(later) || FrameDifference(later, first) > 0) return false;
        }
        return true;
    }

    // From the attract mode, with the pointer in the picture: Return opens
    // the menu and Return again chooses its first line, a new game, which
    // then plays.
    void start_a_new_game() {
        ASSERT_NO_FATAL_FAILURE(point_at(game_run::kFrameWidth / 2, game_run::kStrip + game_run::kFrameHeight / 2));
        press(kReturn);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        press(kReturn);
        ASSERT_TRUE(frame_changes()) << "no game started";
    }

    // P stops the picture and P again lets it go on.
    void p_pauses_and_resumes() {
        press(kLetterP);
        EXPECT_TRUE(frame_stays()) << "P did not pause";
        press(kLetterP);
        EXPECT_TRUE(frame_changes()) << "P did not resume";
    }

    // A click on the strip's "Game" opens the Game menu, and one on its
    // "Exit" ends the game with 0.
    void choose_exit_by_clicks() {
        ASSERT_NO_FATAL_FAILURE(click(kGameTitleX, kStrip / 2));
        Picture shown;
        EXPECT_TRUE(read_window_until(shown, shows_game_menu)) << "the click on the strip opened no menu";
        ASSERT_NO_FATAL_FAILURE(click(kGameTitleX, exit_row(shown)));
        EXPECT_EQ(exit_code_within_seconds(), 0) << "the click on Exit did not end the game";
    }

    // Starts `program` on the bare server, then under a window manager, and
    // each time, once a picture `shown` accepts is up, chooses Exit by clicks.
    template <class Shown>
    void choose_exit_by_clicks_with_and_without_a_window_manager(const std::string& program, Shown shown) {
        for (const bool managed : {false, true}) {
            SCOPED_TRACE(managed ? "under a window manager" : "without one");
            if (managed) {
                ASSERT_NO_FATAL_FAILURE(use_window_manager());
            }
            if (::testing::Test::IsSkipped()) return;
            ASSERT_NO_FATAL_FAILURE(start(program));
            Picture picture;
            ASSERT_TRUE(read_window_until(picture, shown)) << read_text(dir_.file("game.out"));
            choose_exit_by_clicks();
        }
    }

    // Under a window manager, which frames the window: three starts, each
    // ended as the desktop ends it, the last with five trips to full screen
    // and back by F4, leave the window where the first start put it, to the
    // pixel, and the stored WindowPosition as the first start wrote it.
    template <class Shown>
    void window_stays_in_place_over_starts_and_full_screen_trips(const std::string& program, Shown shown) {
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        if (::testing::Test::IsSkipped()) return;
        const std::string ini = dir_.file(Setting(dir_, "INIFile"));
        int first_x = 0, first_y = 0;
        std::string first_position;
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE("start " + std::to_string(run));
            ASSERT_NO_FATAL_FAILURE(start(program));
            Picture picture;
            ASSERT_TRUE(read_window_until(picture, shown)) << read_text(dir_.file("game.out"));
            if (run == 1) {
                ASSERT_TRUE(settled_origin(first_x, first_y));
            }
            EXPECT_TRUE(window_comes_to(first_x, first_y));
            for (int trip = 1; run == 3 && trip <= 5; ++trip) {
                SCOPED_TRACE("trip " + std::to_string(trip));
                ASSERT_NO_FATAL_FAILURE(point_at(kFrameWidth / 2, kStrip + kFrameHeight / 2));
                press(kF4);
                ASSERT_TRUE(window_covers_the_screen()) << "F4 did not go to full screen";
                press(kF4);
                EXPECT_TRUE(window_comes_to(first_x, first_y));
            }
            EXPECT_EQ(end(), 0);
            const std::string text = read_text(ini);
            const size_t at = text.find("WindowPosition=");
            ASSERT_NE(at, std::string::npos) << text;
            const std::string position = text.substr(at, text.find("\r\n", at) - at);
            if (run == 1) first_position = position;
            EXPECT_EQ(position, first_position);
        }
    }

    // Where the game's window is on the screen once it has stayed there for
    // a fifth of a second; false when it does not settle within 10 seconds
    // (a hang guard).
    bool settled_origin(int& x, int& y) {
        const uint32_t window = x_.find_window(Setting(dir_, "Title"));
        int last_x = -1, last_y = -1;
        for (int i = 0; i < 50; ++i) {
            if (!window || !x_.origin(window, x, y)) return false;
            if (x == last_x && y == last_y) return true;
            last_x = x;
            last_y = y;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // The game's window, in a window, comes to x, y on the screen within 10
    // seconds (a hang guard); it says where it is when it does not.
    ::testing::AssertionResult window_comes_to(int x, int y) {
        int left = 0, top = 0;
        Picture shown;
        for (int i = 0; i < 40; ++i) {
            const uint32_t window = x_.find_window(Setting(dir_, "Title"));
            if (read_now(shown) && window && x_.origin(window, left, top) && left == x && top == y)
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return ::testing::AssertionFailure() << "the window is at " << left << "," << top << ", not " << x << "," << y;
    }

    // The game's window covers the screen within 10 seconds (a hang guard).
    bool window_covers_the_screen() {
        for (int i = 0; i < 400; ++i) {
            const uint32_t window = x_.find_window(Setting(dir_, "Title"));
            int x = 0, y = 0, w = 0, h = 0;
            if (window && x_.geometry(window, x, y, w, h) && w == x_.width && h == x_.height) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // The Game menu dropped below the strip: its title lit (above its
    // label), the menu's face under it.
    static bool shows_game_menu(const Picture& p) {
        return p.at(kGameTitleX, 1) == ui_canvas::kSelection && p.at(kGameTitleX, kMenuTop) == ui_canvas::kFace;
    }

    // The middle of the Game menu's last item, "Exit": a row above the
    // menu's bottom edge, where the face colour of its left margin (left of
    // the labels and of the separators' lines) ends.
    static int exit_row(const Picture& p) {
        int bottom = kMenuTop;
        while (bottom + 1 < p.height && p.at(kMenuMarginX, bottom + 1) == ui_canvas::kFace) ++bottom;
        return bottom - kMenuItemHeight / 2;
    }

    static constexpr int kGameTitleX = 12;       // a point of the strip's first title, "Game", and of its menu's margin
    static constexpr int kMenuMarginX = 5;       // a column of the Game menu inside its edge, left of its separators
    static constexpr int kMenuItemHeight = 17;   // a menu item's rows
    static constexpr int kMenuTop = kStrip + 5;  // a row of the menu's first item

    XScreen x_;
    XInput input_;
    ScratchDir dir_;
    pid_t game_ = -1;
    pid_t window_manager_ = -1;
};

}  // namespace game_run
