// The display demo on the real SDL2 host, on xvfb-run's bare X server (no
// window manager), read back from the server: the window with its drawn
// menu strip, a menu opened by F10 and a resolution chosen, and the F4
// round trip. Input is made by the server's test extension, as a player's
// would be. Runs as display_demo_under_xvfb; skipped where no display is
// set.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/scratch_dir.h"
#include "platform/x_input.h"
#include "platform/x_screen.h"
#include "test_paths.h"
#include "ui_canvas.h"
#include "writers/run_tool.h"

namespace {

constexpr uint32_t kBorderColour = 0x0078FF, kFieldColour = 0xFFC800;  // the demo's frame
constexpr int kStrip = 19;
// X keysyms of the keys pressed.
constexpr xcb_keysym_t kF4 = 0xFFC1, kF10 = 0xFFC7, kReturn = 0xFF0D, kLetterD = 'd', kLetterR = 'r';

class SdlDisplayDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
        ASSERT_FALSE(TestBinDir().empty()) << "ARCADE_TEST_BIN is not set";
        ASSERT_TRUE(x_.connected());
        std::filesystem::copy_file(TestDataDir() + "/mazegame/MENUS.RES", dir_.file("MENUS.RES"));
    }

    void TearDown() override {
        if (demo_ <= 0) return;
        ::kill(demo_, SIGTERM);
        int status = 0;
        ::waitpid(demo_, &status, 0);
    }

    // Starts the demo on the SDL host with `ini` as its settings.
    void start(const std::string& ini) {
        write_text(dir_.file("demo.ini"), ini);
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("ARCADE_HOST=", 0) != 0) env_text_.push_back(*e);
        for (std::string& e : env_text_) env_.push_back(e.data());
        env_.push_back(nullptr);
        const std::string cls = "ZQDEMOX" + std::to_string(::getpid());
        demo_ = spawn_program({"timeout", "60", TestBinDir() + "/display_demo", cls}, dir_.path().c_str(),
                              env_.data(), "demo.out", "");
        ASSERT_GT(demo_, 0);
    }

    // Waits until `shown` holds (a hang guard, not a timing goal).
    static bool wait_until(const std::function<bool()>& shown) {
        for (int i = 0; i < 400; ++i) {
            if (shown()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    uint32_t screen_at(int x, int y) {
        const std::vector<uint32_t> screen = x_.pixels(x_.root, x_.width, x_.height);
        return screen.empty() ? 0xFFFFFFFFu : screen[static_cast<size_t>(y) * x_.width + x];
    }

    // The demo's window: the strip, then the frame with its border.
    bool window_shows_strip_and_frame() {
        const uint32_t window = x_.find_window("Display demo");
        int x = 0, y = 0, w = 0, h = 0;
        if (!window || !x_.geometry(window, x, y, w, h) || w != 320 || h != 200 + kStrip) return false;
        const std::vector<uint32_t> p = x_.pixels(window, w, h);
        return !p.empty() && p[static_cast<size_t>(2) * w + 300] == ui_canvas::kFace &&
               p[static_cast<size_t>(kStrip) * w] == kBorderColour &&
               p[static_cast<size_t>(kStrip + 10) * w + 10] == kFieldColour;
    }

    // Full screen: the frame of w x h pixels centred in a mode of
    // mode_w x mode_h scaled over the whole screen; sampled at its corners,
    // inside it and outside it.
    bool screen_shows_frame(int mode_w, int mode_h, int w, int h) {
        const int left = (mode_w - w) / 2, top = (mode_h - h) / 2;
        auto on_screen = [&](int fx, int fy) {
            return screen_at((2 * fx + 1) * x_.width / (2 * mode_w), (2 * fy + 1) * x_.height / (2 * mode_h));
        };
        const bool surround = left == 0 || (on_screen(left - 2, top - 2) == 0 && on_screen(left + w + 1, top + h + 1) == 0);
        return surround && on_screen(left + 1, top + 1) == kBorderColour &&
               on_screen(left + w - 2, top + h - 2) == kBorderColour && on_screen(left + 12, top + 12) == kFieldColour;
    }

    // Presses and lets go of each key (X keysyms), one after the other.
    static void keys(const std::vector<xcb_keysym_t>& keysyms) {
        XInput input;
        for (const xcb_keysym_t keysym : keysyms) ASSERT_TRUE(input.hold(keysym, 0)) << "no key gives keysym " << keysym;
    }

    // The pointer to (x, y) of the screen.
    static void pointer(int x, int y) { XInput().pointer(x, y); }

    ScratchDir dir_;
    XScreen x_;
    pid_t demo_ = 0;
    std::vector<std::string> env_text_;
    std::vector<char*> env_;
};

TEST_F(SdlDisplayDemo, TheWindowShowsItsMenuStripAboveTheFrame) {
    start("[Display]\r\n");
    EXPECT_TRUE(wait_until([&] { return window_shows_strip_and_frame(); }));
}

// From 640x480 full screen, F10 opens the menu over the frame (the demo's
// input module holds the mouse, as in the games, so a click cannot reach the
// strip); the keys open Display, then Resolution, and choose its first item,
// 320x200, which then fills the screen.
TEST_F(SdlDisplayDemo, F10OpensTheMenuAndAResolutionIsChosen) {
    ASSERT_EQ(x_.width * 3, x_.height * 4) << "the samples assume a 4:3 screen, without bars";
    start("[Display]\r\nResolution=640x480x8\r\nFullscreen=1\r\n");
    ASSERT_TRUE(wait_until([&] { return screen_shows_frame(640, 480, 320, 200); }));
    keys({kF10});
    EXPECT_TRUE(wait_until([&] { return screen_at(x_.width - 4, 4) == ui_canvas::kFace; }))
        << "the strip shows over the frame while the menu is open";
    keys({kLetterD, kLetterR, kReturn});
    EXPECT_TRUE(wait_until([&] { return screen_shows_frame(320, 200, 320, 200); }));
    EXPECT_NE(screen_at(x_.width - 4, 4), ui_canvas::kFace) << "the menu closed";
}

// F4 takes the window's mode (the desktop's) full screen with the frame
// centred, and F4 again brings the window back with its strip.
TEST_F(SdlDisplayDemo, F4GoesFullScreenAndBack) {
    start("[Display]\r\n");
    ASSERT_TRUE(wait_until([&] { return window_shows_strip_and_frame(); }));
    pointer(100, 100);
    keys({kF4});
    EXPECT_TRUE(wait_until([&] { return screen_shows_frame(x_.width, x_.height, 320, 200); }));
    keys({kF4});
    EXPECT_TRUE(wait_until([&] { return window_shows_strip_and_frame() && screen_at(x_.width - 10, x_.height - 10) == 0; }));
}

}  // namespace
