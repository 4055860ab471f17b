// The shooter's display on the real SDL2 host: a 640x480 frame of generated
// sprites and text goes through the kit to a window, and the window shows
// exactly the back buffer through the palette, in a window and full screen
// (on xvfb-run's bare server, with no window manager to size the window).
// Runs under xvfb-run as shooter_display_under_xvfb; skipped where no
// display is set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display_context.h"
#include "graphics.h"
#include "host.h"
#include "messages.h"
#include "platform/x_screen.h"
#include "test_paths.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class SdlShooterDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
        const std::string data = TestDataDir();
        ASSERT_FALSE(data.empty()) << "ARCADE_TEST_BIN is not set";
        ASSERT_TRUE(getcwd(old_dir_, sizeof old_dir_));
        ASSERT_EQ(chdir((data + "/shooter").c_str()), 0);
        sdl_.reset(host::make_sdl_host());
        host::set_for_tests(sdl_.get());
    }

    void TearDown() override {
        if (!sdl_) return;
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
        sdl_.reset();
        ASSERT_EQ(chdir(old_dir_), 0);
    }

    // Sprites and text on the back buffer, flipped until the window maps.
    static void DrawTheTestFrame(DisplayContext& display) {
        GfxLoadAll(&display);
        display.Clear();
        for (int frame = 0; frame < 8; ++frame) GfxDrawSprite(12, frame, 60 + frame * 70, 120);
        GfxDrawSprite(0, 0, 320, 300);
        GfxDrawCentredText(200, "Prepare To Exterminate", 2, 0);
        GfxPrint(20, 440, "Orlo Quaser", 1);
        for (int i = 0; i < 5; ++i) {
            display.Flip();
            display.PumpMessages();
        }
    }

    // The back buffer through the palette, as 0x00RRGGBB.
    static std::vector<uint32_t> BackBufferColours(const DisplayContext& display) {
        std::vector<uint32_t> colours(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const KitPaletteEntry& p = display.Palette()[display.Surface()[y * display.Pitch() + x]];
                colours[y * kWidth + x] = (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue;
            }
        return colours;
    }

    static int Differing(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& want) {
        if (shown.size() != want.size()) return -1;
        int differing = 0;
        for (size_t i = 0; i < want.size(); ++i) differing += (shown[i] & 0xFFFFFF) != want[i];
        return differing;
    }

    std::unique_ptr<host::Host> sdl_;
    char old_dir_[4096] = {};
};

TEST_F(SdlShooterDisplay, WindowShowsTheBackBufferThroughThePalette) {
    DisplayContext display("Orlo Quaser", kWidth, kHeight, 8, true, nullptr);
    DrawTheTestFrame(display);
    const std::vector<uint32_t> want = BackBufferColours(display);
    display.Flip();

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(sdl_->read_back(HostWindowOf(FindWindow("dsoundWindow", nullptr)), shown, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    EXPECT_EQ(Differing(shown, want), 0);
    int lit = 0;
    for (uint32_t c : want) lit += c != want[0];
    EXPECT_GT(lit, 2000) << "the frame should hold sprites and text";
    GfxFreeAll();
}

// Full screen covers the whole 4:3 screen with the frame, scaled: each
// back-buffer pixel is read from the server at the middle of the screen
// pixels it covers.
TEST_F(SdlShooterDisplay, FullScreenShowsTheBackBufferOverTheWholeScreen) {
    XScreen x;
    ASSERT_TRUE(x.connected());
    ASSERT_EQ(x.width * 3, x.height * 4) << "the comparison assumes a 4:3 screen, without bars";
    DisplayContext display("Orlo Quaser", kWidth, kHeight, 8, false, nullptr);
    DrawTheTestFrame(display);
    const std::vector<uint32_t> want = BackBufferColours(display);

    std::vector<uint32_t> shown(want.size());
    const uint32_t start = GetTickCount();
    do {  // until the server shows it (a hang guard, no timing goal)
        display.Flip();
        display.PumpMessages();
        const std::vector<uint32_t> screen = x.pixels(x.root, x.width, x.height);
        ASSERT_FALSE(screen.empty());
        for (int fy = 0; fy < kHeight; ++fy)
            for (int fx = 0; fx < kWidth; ++fx) {
                const int sx = (2 * fx + 1) * x.width / (2 * kWidth);
                const int sy = (2 * fy + 1) * x.height / (2 * kHeight);
                shown[fy * kWidth + fx] = screen[(size_t)sy * x.width + sx];
            }
    } while (Differing(shown, want) != 0 && GetTickCount() - start < 5000);
    EXPECT_EQ(Differing(shown, want), 0);
    GfxFreeAll();
}

}  // namespace
