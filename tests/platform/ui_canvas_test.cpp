/*
 * Checks that canvas drawing stays inside its bounds and that label text is measured and searched
 * for its mnemonic correctly. The clipping cases draw through a small canvas set in a larger
 * guarded buffer, then look for damaged guard cells and for ink inside. The label cases need no
 * canvas and cover '&' marks, Latin-1 and UTF-8.
 */
#include "ui_canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_font.h"

namespace {

constexpr uint32_t kGuard = 0xABCDEF;

// A 20 x 10 canvas inside a 40 x 30 buffer, the rest of it a guard.
struct Guarded {
    std::vector<uint32_t> buffer = std::vector<uint32_t>(40 * 30, kGuard);
    // Canvas (0, 0) is buffer[410], and the stride of 40 steps over the guard cells between rows.
    // The buffer must be declared first, as the canvas points into it.
    ui_canvas::Canvas canvas{buffer.data() + 10 * 40 + 10, 20, 10, 40};

    void clear() {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) buffer[(10 + y) * 40 + 10 + x] = 0;
    }
    bool guard_whole() const {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if ((y < 10 || y >= 20 || x < 10 || x >= 30) && buffer[y * 40 + x] != kGuard) return false;
        return true;
    }
    int inked() const {
        int n = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) n += buffer[(10 + y) * 40 + 10 + x] != 0;
        return n;
    }
};

TEST(UiCanvas, DrawingIsCutToTheCanvasOnEverySide) {
    struct Case {
        int x, y;
        bool some_ink;
    };
    // At (-7, 3) the fill and the edge both end left of column 0, so the ink expected there can
    // only be the label's.
    const Case cases[] = {{-30, 0, false}, {-5, -8, true}, {15, 5, true}, {20, 0, false}, {0, 10, false},
                          {0, -13, false}, {-21, 3, false}, {-7, 3, true}, {19, 9, true}, {40, 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Guarded g;
        g.clear();
        g.canvas.fill(c.x, c.y, 4, 4, 1);
        g.canvas.label(c.x, c.y, "&W&&", 1);  // a wide glyph, its underline, a plain '&'
        g.canvas.edge(c.x, c.y, 6, 6, true);
        EXPECT_TRUE(g.guard_whole());
        EXPECT_EQ(g.inked() > 0, c.some_ink);
    }
}

TEST(UiCanvas, LabelsMeasureWithoutTheirMarksAndNameTheirMnemonic) {
    EXPECT_EQ(ui_canvas::label_width("E&xit"), 4 * ui_font::kWidth);
    EXPECT_EQ(ui_canvas::label_width("R&&D"), 3 * ui_font::kWidth);
    EXPECT_EQ(ui_canvas::mnemonic("E&xit"), 'X');
    EXPECT_EQ(ui_canvas::mnemonic("R&&D"), 0);
    EXPECT_EQ(ui_canvas::mnemonic("&\xE9t\xE9"), 0xC9);          // Latin-1 é → É
    EXPECT_EQ(ui_canvas::mnemonic("&\xC3\xA9t\xC3\xA9"), 0xC9);  // the same in UTF-8
    // The literal is split because the 'a' after \xA7 would be read as another hex digit.
    EXPECT_EQ(ui_font::length("Fran\xC3\xA7" "ais"), 8);
    EXPECT_EQ(ui_font::length("\xC3"), 1);  // a lone lead byte is its own character
}

}  // namespace
