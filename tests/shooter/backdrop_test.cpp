// The backdrop and panel buffers: loading pictures into them, the scroll
// mapping with its wrap, the lowered draw of the ending, and the panel.
#include "backdrop.h"

#include <gtest/gtest.h>

#include "panel_display.h"

namespace {

// Different in every row (modulo 256) and in bands across the columns.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(y * 3 + x / 60); }
// Values stay between 200 and 206, so a pixel taken from this picture can't be mistaken for black
// in the panel test.
uint8_t Other(int x, int y) { return static_cast<uint8_t>(200 + (x + y) % 7); }

// Each test draws into the display's surface and reads it back with at(), so a check sees the
// finished frame.
class Backdrop : public PanelDisplay {
protected:
    // Field row r must show picture row source(r); columns 480-639 untouched.
    template <typename SourceRow>
    void ExpectField(SourceRow source, uint8_t untouched, const char* what) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next step.
        for (int y = 0; y < kH; ++y) {
            const int row = source(y);
            for (int x = 0; x < kBackdropWidth; ++x) {
                // A negative source row stands for black, as in the rows above a lowered picture.
                const uint8_t want = row < 0 ? 0 : Pattern(x, row);
                ASSERT_EQ(at(x, y), want) << what << " at " << x << "," << y;
            }
            for (int x = kBackdropWidth; x < kW; ++x) ASSERT_EQ(at(x, y), untouched) << what << " panel column " << x;
        }
    }
};

TEST_F(Backdrop, ScrollingMovesThePictureDownAndWraps) {
    // Saved in lower case but asked for as EARTH1, so the first load also needs a lookup that
    // ignores letter case.
    SaveBmp("earth1.bmp", 480, 480, Pattern);
    LoadAll();
    ASSERT_TRUE(BackdropLoad("graphics\\EARTH1.bmp"));

    // Scrolling off: nothing moves.
    for (int i = 0; i < 5; ++i) BackdropScroll();
    Fill(250);
    BackdropDraw(display_->Surface());
    ExpectField([](int y) { return y; }, 250, "still");

    BackdropSetScrolling(1);
    int scrolled = 0;
    // The offsets are running totals: scrolled carries over, so going from 2 to 240 takes 238 more
    // steps, and 481 is one step past a full turn.
    for (int offset : {1, 2, 240, 479, 480, 481}) {
        for (; scrolled < offset; ++scrolled) BackdropScroll();
        Fill(250);
        BackdropDraw(display_->Surface());
        const int o = offset % 480;
        // Adding 480 keeps the remainder from going negative: at offset 2, field row 0 shows
        // picture row (0 - 2 + 480) % 480 = 478.
        ExpectField([o](int y) { return (y - o + 480) % 480; }, 250, "scrolled");
    }

    // A new picture starts unscrolled.
    ASSERT_TRUE(BackdropLoad("graphics\\earth1.bmp"));
    Fill(250);
    // Drawn through the graphics layer this time, which takes no surface and must give the same
    // field.
    GfxDrawBackdrop();
    ExpectField([](int y) { return y; }, 250, "reloaded");
}

TEST_F(Backdrop, ClearTopLowersThePictureOverBlack) {
    SaveBmp("final2.bmp", 480, 480, Pattern);
    LoadAll();
    ASSERT_TRUE(BackdropLoad("graphics\\final2.bmp"));
    BackdropSetScrolling(1);
    BackdropScroll();  // the scroll offset plays no part

    struct Case {
        int rows;
        int shown;  // the rows the picture is lowered by
    };
    // Counts outside 0 to 480 are clamped: -3 lowers nothing, and 700 acts like 480, which leaves
    // the whole field black.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{100, 100}, Case{479, 479}, Case{480, 480}, Case{-3, 0},
                   Case{700, 480}}) {
        Fill(250);
        BackdropDrawClearTop(display_->Surface(), c.rows);
        // Lowered by 100, field row 100 shows picture row 0 and row 479 shows row 379; the
        // picture's last 100 rows drop off the bottom.
        ExpectField([c](int y) { return y < c.shown ? -1 : y - c.shown; }, 250, "clear top");
    }
    Fill(250);
    GfxDrawBackdropClearTop(100);
    ExpectField([](int y) { return y < 100 ? -1 : y - 100; }, 250, "through the graphics layer");
}

TEST_F(Backdrop, LoaderStoresOnlyWhatFitsAndRefusesOtherWidths) {
    SaveBmp("base.bmp", 480, 480, Pattern);
    SaveBmp("wide.bmp", 640, 480, Other);
    SaveBmp("narrow.bmp", 476, 480, Other);
    SaveBmp("short.bmp", 480, 300, Other);
    SaveBmp("tall.bmp", 480, 600, Other);
    LoadAll();

    struct Case {
        const char* file;
        bool loads;
        int rows;  // rows of the picture that land in the backdrop
    };
    // A refused file has 0 rows here because the picture loaded before it must survive whole.
    for (Case c : {Case{"graphics\\wide.bmp", false, 0}, Case{"graphics\\narrow.bmp", false, 0},
                   Case{"graphics\\missing.bmp", false, 0}, Case{"graphics\\short.bmp", true, 300},
                   Case{"graphics\\tall.bmp", true, 480}}) {
        // Loaded afresh for every case, so rows left by the previous one can't pass for this
        // one's.
        ASSERT_TRUE(BackdropLoad("graphics\\base.bmp"));
        EXPECT_EQ(BackdropLoad(c.file), c.loads) << c.file;
        BackdropDraw(display_->Surface());
        // After short.bmp, rows 0 to 299 are new and 300 to 479 still show base.bmp: a short
        // picture doesn't blank what lies below it.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kBackdropWidth; x += 7)
                ASSERT_EQ(at(x, y), y < c.rows ? Other(x, y) : Pattern(x, y)) << c.file << " at " << x << "," << y;
    }
}

TEST_F(Backdrop, PanelFillsTheRightColumnsFromStatusBmp) {
    // The picture must exist before LoadAll, since PanelDraw is given no file name.
    SaveBmp("status.bmp", 160, 480, Pattern);
    LoadAll();
    Fill(250);
    PanelDraw(display_->Surface());
    for (int y = 0; y < kH; ++y) {
        // The playfield columns must keep the fill: drawing the panel may not spill to the left.
        for (int x = 0; x < kPanelScreenX; x += 9) ASSERT_EQ(at(x, y), 250);
        for (int x = 0; x < kPanelWidth; ++x) ASSERT_EQ(at(kPanelScreenX + x, y), Pattern(x, y)) << x << "," << y;
    }
}

TEST_F(Backdrop, PanelWithoutAUsablePictureIsBlack) {
    // The missing file has to come first, because the second pass writes status.bmp.
    for (bool present : {false, true}) {
        if (present) SaveBmp("status.bmp", 640, 480, Other);  // not the panel's width
        LoadAll();
        Fill(250);
        GfxDrawPanel();
        for (int y = 0; y < kH; y += 5)
            for (int x = kPanelScreenX; x < kW; ++x) ASSERT_EQ(at(x, y), 0) << present;
        EXPECT_EQ(at(kPanelScreenX - 1, 0), 250);
        // Frees the first pass's graphics so that the next LoadAll starts from nothing.
        GfxFreeAll();
    }
}

}  // namespace
