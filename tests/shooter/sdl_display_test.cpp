// The shooter's display on the real SDL2 host: a 640x480 frame of generated
// sprites and text goes through the kit to a window, and the window shows
// exactly the back buffer through the palette. Runs under xvfb-run as
// shooter_display_under_xvfb; skipped where no display is set.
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
#include "test_paths.h"

namespace {

TEST(SdlShooterDisplay, WindowShowsTheBackBufferThroughThePalette) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; this runs under xvfb-run";
    const std::string data = TestDataDir();
    ASSERT_FALSE(data.empty()) << "ARCADE_TEST_BIN is not set";
    char old_dir[4096];
    ASSERT_TRUE(getcwd(old_dir, sizeof old_dir));
    ASSERT_EQ(chdir((data + "/shooter").c_str()), 0);

    std::unique_ptr<host::Host> sdl(host::make_sdl_host());
    host::set_for_tests(sdl.get());
    {
        DisplayContext display("Orlo Quaser", 640, 480, 8, true, nullptr);
        GfxLoadAll(&display);
        display.Clear();
        for (int frame = 0; frame < 8; ++frame) GfxDrawSprite(12, frame, 60 + frame * 70, 120);
        GfxDrawSprite(0, 0, 320, 300);
        GfxDrawCentredText(200, "Prepare To Exterminate", 2, 0);
        GfxPrint(20, 440, "Orlo Quaser", 1);

        // Let the window map before the frame that is compared.
        for (int i = 0; i < 5; ++i) {
            display.Flip();
            display.PumpMessages();
        }
        std::vector<uint8_t> expected(display.Surface(), display.Surface() + 640 * 480);
        const KitPaletteEntry* palette = display.Palette();
        display.Flip();

        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(sdl->read_back(HostWindowOf(FindWindow("dsoundWindow", nullptr)), shown, w, h));
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        int differing = 0, lit = 0;
        for (int i = 0; i < 640 * 480; ++i) {
            const KitPaletteEntry& p = palette[expected[i]];
            const uint32_t want = (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue;
            if ((shown[i] & 0xFFFFFF) != want) ++differing;
            if (expected[i]) ++lit;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lit, 2000) << "the frame should hold sprites and text";
        GfxFreeAll();
    }
    ResetMessagesForTests();
    host::set_for_tests(nullptr);
    ASSERT_EQ(chdir(old_dir), 0);
}

}  // namespace
