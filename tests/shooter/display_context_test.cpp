/*
 * Opens the real display object over a headless host and follows input, pictures and palettes
 * through it. Input is pushed as host events and takes effect when PumpMessages runs; drawing goes
 * to the surface as colour indexes and becomes colours when Flip presents it and the window is
 * read back. The host, message and control state is shared by the whole process, so it is reset
 * around each test and the display is destroyed before its host. Set-up failures end the process,
 * so they are tested in child processes.
 */
#include "display_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "byte_writer.h"
#include "controls.h"
#include "host_headless.h"
#include "messages.h"
#include "platform/scratch_dir.h"

namespace {

// The display object over the headless host, windowed or full screen.
class Display : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ControlsResetForTests();
    }
    void TearDown() override {
        display_.reset();
        ControlsResetForTests();
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }

    // The display object enters itself in g_display when it is built, which the other modules draw
    // through.
    void open(bool windowed) {
        display_ = std::make_unique<DisplayContext>("Orlo Quaser", 640, 480, 8, windowed, nullptr);
        ASSERT_EQ(g_display, display_.get());
    }
    void push(const host::Event& e) { host_.push_event(e); }
    void push(host::EventType type) {
        host::Event e;
        e.type = type;
        push(e);
    }
    void push_text(char c) {
        host::Event e;
        e.type = host::EventType::Text;
        e.ch = static_cast<uint8_t>(c);
        push(e);
    }
    void push_button(host::EventType type, uint8_t button) {
        host::Event e;
        e.type = type;
        e.mouse.button = button;
        push(e);
    }
    uint32_t shown_pixel(int x, int y) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(host_.read_back(1, pixels, w, h));
        return pixels.empty() ? 0xDEADBEEF : pixels[static_cast<size_t>(y * w + x)];
    }
    // The initialiser starts with blue: entry i gets blue base + i, which wraps past 255, then
    // green base and red i. With base 5 entry 0 has blue 5 and red 0, and entry 255 has red 255.
    void fill_palette(uint8_t base, uint8_t reserved) {
        KitPaletteEntry entries[256];
        for (int i = 0; i < 256; ++i)
            entries[i] = {static_cast<uint8_t>(base + i), static_cast<uint8_t>(base), static_cast<uint8_t>(i), reserved};
        display_->SetPalette(entries);
    }

    host::HeadlessHost host_{""};
    std::unique_ptr<DisplayContext> display_;
    ScratchDir scratch_;
};

TEST_F(Display, StartsAWindowed640x480DisplayWithItsSurface) {
    open(true);
    EXPECT_EQ(display_->Width(), 640u);
    EXPECT_EQ(display_->Height(), 480u);
    EXPECT_EQ(display_->Pitch(), 640);
    ASSERT_NE(display_->Surface(), nullptr);
    const host::HeadlessWindow* w = host_.window(1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible);
    EXPECT_FALSE(w->fullscreen);
    EXPECT_EQ(w->width, 640);
    EXPECT_FALSE(host_.cursor_shown());
    EXPECT_EQ(display_->LeftDown(), 0);
    EXPECT_EQ(display_->RightDown(), 0);
}

TEST_F(Display, OnlyTheLastOfTwoTypedCharactersIsSeenOnce) {
    open(true);
    push_text('a');
    push_text('b');
    // Both characters are handled in one pump, and the second overwrites the first because only
    // one is kept.
    display_->PumpMessages();
    EXPECT_EQ(display_->TakeLastChar(), 'b');
    EXPECT_EQ(display_->TakeLastChar(), 0);
}

TEST_F(Display, KeysAndButtonsReachControlsAndFlags) {
    open(true);
    host::Event key;
    key.type = host::EventType::KeyDown;
    key.key = {VK_LEFT, 0xCB, false, false};
    push(key);
    push_button(host::EventType::MouseDown, host::ButtonLeft);
    push_button(host::EventType::MouseDown, host::ButtonRight);
    display_->PumpMessages();
    EXPECT_EQ(ControlsRead(), CONTROL_LEFT);
    EXPECT_EQ(display_->LeftDown(), 1);
    EXPECT_EQ(display_->RightDown(), 1);

    // Only the type changes, so the release names the same key as the press.
    key.type = host::EventType::KeyUp;
    push(key);
    push_button(host::EventType::MouseUp, host::ButtonLeft);
    display_->PumpMessages();
    EXPECT_EQ(ControlsRead(), 0);
    EXPECT_EQ(display_->LeftDown(), 0);
    // The right button was not released, so its flag must outlast the left one's.
    EXPECT_EQ(display_->RightDown(), 1);
}

TEST_F(Display, APictureLandsUprightWithItsPaletteAndTheFourthBytesKept) {
    open(true);
    // Gives the palette a known fourth byte first; a BMP colour table must not replace it.
    fill_palette(0, 0x77);
    const int w = 4, h = 3;
    const uint8_t pixels[w * h] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<RgbColor> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<uint8_t>(i * 2), static_cast<uint8_t>(i + 1), static_cast<uint8_t>(255 - i)};
    const std::string path = scratch_.file("picture.bmp");
    ASSERT_TRUE(save_bmp8(path, Bmp8Image{w, h, pixels, colours}));

    ASSERT_TRUE(display_->LoadBmpToScreen(path.c_str()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(display_->Surface()[y * display_->Pitch() + x], pixels[y * w + x]) << x << "," << y;
    // Column 4 of the first line is just past the 4 pixel wide picture.
    EXPECT_EQ(display_->Surface()[4], 0) << "nothing beyond the picture";
    const KitPaletteEntry& e = display_->Palette()[9];
    EXPECT_EQ(e.red, 18);
    EXPECT_EQ(e.green, 10);
    EXPECT_EQ(e.blue, 246);
    EXPECT_EQ(e.reserved, 0x77);

    display_->Flip();
    // Row 2 starts with index 9, whose colour is 18, 10, 246, or 12 0A F6 in hex. A picture loaded
    // upside down would show index 1 here.
    EXPECT_EQ(shown_pixel(0, 2), 0x120AF6u) << "the palette is applied";
}

TEST_F(Display, APictureLargerThanTheScreenIsCut) {
    open(true);
    const int w = 700, h = 2;
    std::vector<uint8_t> pixels(w * h);
    // The first row is all 1 and the second all 2, so the 60 columns beyond the screen would show
    // up as 1 at the start of the next line if they were not cut.
    for (int i = 0; i < w * h; ++i) pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i < w ? 1 : 2);
    const std::vector<RgbColor> colours(256, RgbColor{1, 2, 3});
    const std::string path = scratch_.file("wide.bmp");
    ASSERT_TRUE(save_bmp8(path, Bmp8Image{w, h, pixels, colours}));
    ASSERT_TRUE(display_->LoadBmpToScreen(path.c_str()));
    EXPECT_EQ(display_->Surface()[639], 1);
    EXPECT_EQ(display_->Surface()[640], 2) << "the second row starts the second line";
    EXPECT_EQ(display_->Surface()[2 * 640], 0);
}

TEST_F(Display, AFourBitPictureLeavesScreenAndPaletteAlone) {
    open(true);
    fill_palette(5, 0x11);
    std::memset(display_->Surface(), 0x33, 640 * 480);
    // Written by hand because the shared writer makes 8-bit pictures. A row of two 4-bit pixels is
    // one byte padded to four, so the file has 14 + 40 + 64 + 8 = 126 bytes.
    ByteWriter bmp;  // 2x2, 4 bits, 16 colours
    bmp.bytes("BM", 2);
    bmp.u32(14 + 40 + 64 + 8);
    bmp.u32(0);
    bmp.u32(14 + 40 + 64);
    bmp.u32(40);
    bmp.i32(2);
    bmp.i32(2);
    bmp.u16(1);
    bmp.u16(4);
    bmp.u32(0);
    bmp.u32(8);
    // The rest of the 40-byte header. It leaves the count of used colours at zero, which in a BMP
    // means all 16.
    bmp.zeros(16);
    for (int i = 0; i < 16; ++i) bmp.u32(0x00FFFFFFu);
    bmp.zeros(8);
    const std::string path = scratch_.file("four.bmp");
    ASSERT_TRUE(bmp.save(path));

    EXPECT_FALSE(display_->LoadBmpToScreen(path.c_str()));
    EXPECT_FALSE(display_->LoadBmpToScreen(scratch_.file("missing.bmp").c_str()));
    // The surface was filled with 0x33 beforehand, so a single byte written by either failed load
    // is found.
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(display_->Surface()[i], 0x33) << i;
    EXPECT_EQ(display_->Palette()[0].blue, 5);
    EXPECT_EQ(display_->Palette()[0].green, 5);
    EXPECT_EQ(display_->Palette()[255].red, 255);
    EXPECT_EQ(display_->Palette()[255].reserved, 0x11);
}

TEST_F(Display, ReturningToFullScreenRestoresTheGamePalette) {
    open(false);
    fill_palette(0, 0);
    display_->ApplyPalette();
    display_->Surface()[0] = 200;
    display_->Flip();
    const uint32_t game_colour = shown_pixel(0, 0);
    // Index 200 has red and blue 200, which is C8, and green 0.
    EXPECT_EQ(game_colour, 0xC800C8u);

    // Another program took the palette while the game was away.
    push(host::EventType::FocusLost);
    display_->PumpMessages();
    EXPECT_EQ(kit_is_active(), 0);
    // All entries are black, so the pixel would read 0 if the game's palette did not come back.
    const KitPaletteEntry grey[256] = {};
    kit_set_palette(grey, 256, 0);
    kit_realize_palette(256, 0, 0);

    // The test itself does not apply the palette again; handling the regained focus has to do it.
    push(host::EventType::FocusGained);
    display_->PumpMessages();
    EXPECT_EQ(kit_is_active(), 1);
    display_->Flip();
    EXPECT_EQ(shown_pixel(0, 0), game_colour);
}

TEST_F(Display, TheSurfaceIsReadAgainAfterEachPresentAndPump) {
    // Needed only while the display opens, and removed at once so that later tests do not get
    // swapped buffers.
    setenv("ARCADE_KIT_SWAP_BUFFERS", "1", 1);
    open(true);
    unsetenv("ARCADE_KIT_SWAP_BUFFERS");
    uint8_t* first = display_->Surface();
    first[10] = 9;
    display_->Flip();
    EXPECT_NE(display_->Surface(), first);
    // The new surface holds the byte written to the old one, so a frame carries over, but a
    // pointer kept from before the present is out of date.
    EXPECT_EQ(display_->Surface()[10], 9);
    display_->PumpMessages();
    EXPECT_NE(display_->Surface(), first);
}

TEST_F(Display, ShutDownLeavesFullScreenAndClosesTheWindow) {
    open(false);
    EXPECT_TRUE(host_.window(1)->fullscreen);
    display_.reset();
    EXPECT_EQ(g_display, nullptr);
    const host::HeadlessWindow* w = host_.window(1);
    // The host may either forget a closed window or keep it marked as no longer alive; both count
    // as closed.
    EXPECT_TRUE(w == nullptr || !w->alive);
    EXPECT_TRUE(host_.cursor_shown());
}

// A headless host with a chosen desktop and, optionally, a broken sound
// service.
class ConfiguredHost : public host::HeadlessHost {
public:
    ConfiguredHost(int width, int height, bool audio_fails)
        : HeadlessHost(std::string()), width_(width), height_(height), audio_fails_(audio_fails) {}
    void desktop_size(int& w, int& h) override { w = width_, h = height_; }
    host::AudioOpen open_audio(host::AudioCallback cb, void* user) override {
        // Fails without reaching the base class, so no sound is opened.
        return audio_fails_ ? host::AudioOpen::Failed : HeadlessHost::open_audio(cb, user);
    }

private:
    int width_, height_;
    bool audio_fails_;
};

// Runs in the child process of a death test. The constructor is expected to end the process with
// code 1; reaching the exit with 0 means that it accepted the setup, and the expectation fails.
void start_on(int width, int height, bool audio_fails) {
    ConfiguredHost h(width, height, audio_fails);
    host::set_for_tests(&h);
    ResetMessagesForTests();
    DisplayContext display("Orlo Quaser", 640, 480, 8, true, nullptr);
    std::exit(0);
}

TEST(DisplayStart, EverySetUpFailureIsFatalWithItsText) {
    // The text is a regular expression matched against the error output, hence the escaped
    // brackets.
    EXPECT_EXIT(start_on(0, 0, false), ::testing::ExitedWithCode(1),
                std::string("\\[box\\] MGL Fatal Error!: ") + kit_result_text(KIT_NO_DISPLAY));
    // The desktop is large enough for 640 by 480 here, which leaves the sound as the only cause.
    EXPECT_EXIT(start_on(1024, 768, true), ::testing::ExitedWithCode(1),
                "\\[box\\] MGL Fatal Error!: Couldn't initialize sound!");
    // Both sides are smaller than the wanted 640 by 480, and the sound works.
    EXPECT_EXIT(start_on(600, 400, false), ::testing::ExitedWithCode(1),
                "\\[box\\] MGL Fatal Error!: Unable to find graphics mode!");
}

}  // namespace
