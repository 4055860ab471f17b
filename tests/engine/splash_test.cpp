// The splash window: made from its section, centred and on top, the picture
// in its own palette with the text line over it; one per run; closing it
// shows the main window and gives message boxes back to it.
#include "engine/splash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display_game_fixture.h"
#include "pcx_writer.h"
#include "ui_font.h"
#include "writers/pcx_pictures.h"

namespace {

// Small enough to compare pixel by pixel, with unequal sides so that a swap of width and height
// shows.
constexpr int kWidth = 40, kHeight = 30;

class Splash : public DisplayGameTest {
protected:
    void SetUp() override {
        DisplayGameTest::SetUp();
        pixels_ = run_picture(kWidth, kHeight, 7);
        // The folder has to exist before the picture, and later the texts, are written into it.
        std::filesystem::create_directories(scratch_.file("DATA"));
        ASSERT_TRUE(save_pcx8(scratch_.file("DATA/SPLASH.PCX"), {kWidth, kHeight, pixels_, palette_}));
    }
    // The splash goes first, while the display set up by the base class is still there. This runs
    // after tests that end without a splash too.
    void TearDown() override {
        zq_splash_destroy();
        DisplayGameTest::TearDown();
    }

    // Puts the lines between two other sections. The Bitmap of [Other] names a picture that is not
    // there, so a reader that took its key from the wrong section would show no splash.
    void write_texts(const std::string& section_lines) {
        write_text(scratch_.file("DATA/TEXTS.TXT"), "[Other]\r\nBitmap=DATA\\NONE.PCX\r\n[Splash_eng]\r\n" +
                                                        section_lines + "[After]\r\n");
    }

    s32 create() { return zq_splash_create("DATA\\TEXTS.TXT", "Splash_eng", &config_); }

    // What the splash window shows, 0x00RRGGBB row by row.
    std::vector<uint32_t> shown(int& width, int& height) {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(desktop_.read_back(HostWindowOf(zq_display_state.splash), pixels, width, height));
        return pixels;
    }

    // Looks up the palette index of a pixel and packs the colour as 0x00RRGGBB, the form that
    // shown() returns.
    uint32_t picture_colour(int x, int y) const {
        const RgbColor& c = palette_[pixels_[y * kWidth + x]];
        return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    }

    std::vector<uint8_t> pixels_;
    std::array<RgbColor, 256> palette_ = distinct_palette();
};

TEST_F(Splash, TheSectionsPictureShowsCentredOnTheScreenOnTopInItsPaletteWithTheTextInItsColour) {
    // Three different colour parts, 255, 128 and 1, must give 0xFF8001, so a mix-up of channels
    // cannot pass. Position 0,0 puts the text on the first character cells.
    write_texts("Bitmap=DATA\\SPLASH.PCX\r\nText=Ab\r\nPosX=0\r\nPosY=0\r\nColorR=255\r\nColorG=128\r\nColorB=1\r\n");
    ASSERT_EQ(create(), 1);
    HWND splash = zq_display_state.splash;
    ASSERT_TRUE(IsWindowVisible(splash));
    EXPECT_EQ(zq_display_state.box_owner, splash);
    const host::HeadlessWindow* w = desktop_.window(HostWindowOf(splash));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->topmost);
    EXPECT_TRUE(w->borderless);
    // On the 1024 by 768 screen this gives x = 492 and y = 369.
    EXPECT_EQ(w->x, (1024 - kWidth) / 2);
    EXPECT_EQ(w->y, (768 - kHeight) / 2);

    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = shown(width, height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    int text_pixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Works out which letter's cell the pixel lies in. cell < 2 is tested before "Ab" is
            // indexed, and the top bit of a glyph row is its leftmost pixel. Pixels inside a cell
            // but off the letter must still show the picture, so the text has no background of its
            // own.
            const int cell = x / ui_font::kWidth;
            const bool ink = cell < 2 && y < ui_font::kHeight &&
                             (ui_font::glyph("Ab"[cell])[y] & (0x80 >> (x % ui_font::kWidth)));
            text_pixels += ink;
            ASSERT_EQ(pixels[y * kWidth + x], ink ? 0xFF8001u : picture_colour(x, y)) << x << "," << y;
        }
    // With blank glyphs the loop would pass without any text, so some ink is demanded.
    EXPECT_GT(text_pixels, 10);
}

TEST_F(Splash, APaintAfterTheWindowWasCoveredShowsTheSameAgain) {
    write_texts("Bitmap=DATA\\SPLASH.PCX\r\nText=x\r\nPosX=30\r\nPosY=20\r\nColorR=0\r\nColorG=0\r\nColorB=255\r\n");
    ASSERT_EQ(create(), 1);
    int width = 0, height = 0;
    const std::vector<uint32_t> first = shown(width, height);
    const uint64_t presents = desktop_.presents();
    // Sent and not posted, so the paint is finished on return. It must cost one present and leave
    // the pixels as they were.
    SendMessage(zq_display_state.splash, WM_PAINT, 0, 0);
    EXPECT_EQ(desktop_.presents(), presents + 1);
    EXPECT_EQ(shown(width, height), first);
}

TEST_F(Splash, NoSplashWithoutABitmapOrWithAPictureThatDoesNotLoad) {
    const char* sections[] = {
        "Text=hello\r\n",
        "Bitmap=DATA\\MISSING.PCX\r\n",
        "Bitmap=..\\SPLASH.PCX\r\n",
    };
    for (const char* section : sections) {
        SCOPED_TRACE(section);
        write_texts(section);
        EXPECT_EQ(create(), 0);
        EXPECT_EQ(zq_display_state.splash, nullptr);
        // Searches by window class, which would also find a window that was made and then left
        // behind without its handle being kept.
        EXPECT_EQ(FindWindow("Splash Screen", nullptr), nullptr);
    }
    // A missing splash is not an error for the player: none of the failures may show a message
    // box.
    EXPECT_TRUE(boxes().empty());
}

// The system allocator with every call from the `fail_from`th on failing.
struct AllocatorFailingFrom {
    // The count restarts with each install, so n always refers to calls made after it.
    static void install(int n) {
        calls = 0;
        fail_from = n;
        zq_mem_set_system(&system);
    }
    // Counts the three allocating functions together. With n = 3, two calls succeed and the third
    // and all later ones fail; release is not counted, so memory can still be given back.
    static bool fails() { return ++calls >= fail_from; }
    static void* allocate(size_t size) { return fails() ? nullptr : malloc(size); }
    static void* allocate_zeroed(size_t count, size_t size) { return fails() ? nullptr : calloc(count, size); }
    static void* resize(void* block, size_t size) { return fails() ? nullptr : realloc(block, size); }
    static void release(void* block) { free(block); }
    static constexpr ZQ_MEM_SYSTEM system = {allocate, allocate_zeroed, resize, release};
    static inline int calls = 0, fail_from = 0;
};

// Failing from the first call on, then from each later one: the first run
// that shows a splash is the one whose bitmap header could not be had, and
// it shows neither picture nor text.
TEST_F(Splash, WithoutMemoryForTheBitmapHeaderTheSplashShowsBlackWithoutText) {
    write_texts("Bitmap=DATA\\SPLASH.PCX\r\nText=Ab\r\nPosX=0\r\nPosY=0\r\nColorR=255\r\n");
    int fail_from = 1;
    for (; fail_from < 100; ++fail_from) {
        AllocatorFailingFrom::install(fail_from);
        const s32 shows = create();
        // Ends the failures straight after the call under test, so the clean-up and the checks
        // have memory again.
        zq_mem_set_system(nullptr);
        if (shows) break;
        zq_splash_destroy();
        ResetMessagesForTests();
    }
    // Reaching 100 would mean that no round showed a splash and there is nothing to examine.
    ASSERT_LT(fail_from, 100);
    int width = 0, height = 0;
    EXPECT_EQ(shown(width, height), std::vector<uint32_t>(kWidth * kHeight, 0));
}

TEST_F(Splash, OnlyTheFirstSplashOfARunShows) {
    write_texts("Bitmap=DATA\\SPLASH.PCX\r\n");
    ASSERT_EQ(create(), 1);
    // The second call does more than refuse: the handle is null afterwards, although the first
    // splash was showing.
    EXPECT_EQ(create(), 0);
    EXPECT_EQ(zq_display_state.splash, nullptr);
    EXPECT_EQ(create(), 0);
}

TEST_F(Splash, ClosingItShowsTheHiddenMainWindowWhichThenOwnsTheBoxes) {
    write_texts("Bitmap=DATA\\SPLASH.PCX\r\n");
    ASSERT_EQ(create(), 1);
    // Kept aside because destroying the splash clears the handle in the shared state.
    const HWND splash = zq_display_state.splash;
    ASSERT_EQ(zq_display_init(&config_), 1);
    EXPECT_EQ(zq_display_state.box_owner, splash) << "the splash keeps the boxes while it shows";
    EXPECT_FALSE(IsWindowVisible(config_.main_window));

    zq_splash_destroy();
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(zq_display_state.splash, nullptr);
    EXPECT_TRUE(IsWindowVisible(config_.main_window));
    EXPECT_EQ(zq_display_state.box_owner, config_.main_window);
}

}  // namespace
