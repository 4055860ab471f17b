/*
 * Checks how a message box's text is broken into lines, how the panel is sized around its icon,
 * text and button, and what is drawn. lay_out turns text, icon and an optional title into a
 * Layout, and draw paints that Layout onto a canvas of the same size. The layout tests look only
 * at the first step; the drawing test goes through Drawn, which runs both and keeps the pixels.
 * Expected values are built from the panel's and font's own constants where possible, so most of
 * them follow a change of those sizes.
 */
#include "box_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ui_font.h"

namespace {

using box_panel::kMaxColumns;
using box_panel::kMaxLines;
using host::BoxIcon;

std::string repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

TEST(BoxPanel, TextIsSplitAtLineEndsAndWrappedToTheWidestLine) {
    // As wide as a line can be. The cases cut or extend it to land just below or above the limit.
    const std::string sixty(kMaxColumns, 'a');
    const std::string e_acute = "\xC3\xA9";  // one character in two bytes
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // "\r\n" counts as one line end, and a final line end adds no empty line, though an empty text
    // still gives one. In "at a space" the first word has kMaxColumns - 5 letters; a space and
    // "words" would make kMaxColumns + 1, so the line breaks there and the space is dropped. A
    // word too long for a line is cut at the limit. Width is counted in characters, so the
    // accented letters fill a line with twice as many bytes.
    const Case cases[] = {
        {"short", "Cant open saved games file", {"Cant open saved games file"}},
        {"line ends", "one\ntwo\r\n\r\nfour", {"one", "two", "", "four"}},
        {"a last line end", "done\n", {"done"}},
        {"empty", "", {""}},
        {"a tab", "name:\tvalue", {"name: value"}},
        {"at a space", sixty.substr(5) + " words after", {sixty.substr(5), "words after"}},
        {"a long word", sixty + "bcd", {sixty, "bcd"}},
        {"two-byte characters", repeat(e_acute, kMaxColumns + 1), {repeat(e_acute, kMaxColumns), e_acute}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box_panel::lay_out(c.text, BoxIcon::None).lines, c.lines);
    }
}

// A text of more lines than show, or one too long to look at whole, ends
// its last line shown in "...".
TEST(BoxPanel, ALongTextIsCutAfterTheLastLineThatShows) {
    std::string many;
    for (int i = 0; i < 30; ++i) many += "line " + std::to_string(i) + "\n";
    const box_panel::Layout cut = box_panel::lay_out(many, BoxIcon::Error);
    ASSERT_EQ(cut.lines.size(), static_cast<size_t>(kMaxLines));
    EXPECT_EQ(cut.lines[kMaxLines - 2], "line 18");
    EXPECT_EQ(cut.lines.back(), "line 19...");

    // A single word of 1048576 letters with no space or line end to break at.
    const box_panel::Layout huge = box_panel::lay_out(std::string(1 << 20, 'x'), BoxIcon::None);
    ASSERT_EQ(huge.lines.size(), static_cast<size_t>(kMaxLines));
    // Here the last line is already full, so three letters give way to the dots and it stays
    // kMaxColumns wide.
    EXPECT_EQ(huge.lines.back(), std::string(kMaxColumns - 3, 'x') + "...");
}

// The text stands right of the icon (beside its middle when short), the
// panel is as wide as the text needs and at least its minimum, and the
// button is centred below everything.
TEST(BoxPanel, ThePanelFitsItsIconTextAndButton) {
    const box_panel::Layout plain = box_panel::lay_out("Saved.", BoxIcon::None);
    EXPECT_EQ(plain.width, box_panel::kMinWidth);
    // Width 0 stands for no icon. The text then starts at the plain margin of 12, with no gap kept
    // for one.
    EXPECT_EQ(plain.icon_place.w, 0);
    EXPECT_EQ(plain.text_x, 12);

    const box_panel::Layout wide = box_panel::lay_out(std::string(kMaxColumns, 'w'), BoxIcon::Warning);
    EXPECT_EQ(wide.icon_place.w, box_panel::kIconSize);
    EXPECT_EQ(wide.text_x, wide.icon_place.x + box_panel::kIconSize + 12);
    // A single line is centred on the icon's height; the five lines further down start level with
    // its top instead.
    EXPECT_EQ(wide.text_y, wide.icon_place.y + (box_panel::kIconSize - ui_font::kHeight) / 2);
    EXPECT_EQ(wide.width, wide.text_x + kMaxColumns * ui_font::kWidth + 12);

    // A long window title keeps its place in the frame beside the buttons.
    const box_panel::Layout titled = box_panel::lay_out("Saved.", BoxIcon::None, std::string(20, 'T'));
    // The short text alone would give the minimum width, so here the title decides it.
    EXPECT_EQ(titled.width, 20 * ui_font::kWidth + box_panel::kTitleRoom);

    const box_panel::Layout tall = box_panel::lay_out(repeat("line\n", 5), BoxIcon::Warning);
    EXPECT_EQ(tall.text_y, tall.icon_place.y);
    for (const box_panel::Layout* l : {&plain, &wide, &titled, &tall}) {
        const box_panel::Rect& b = l->button;
        // Compares the space right of the button with the space left of it. An odd remainder
        // cannot be halved, so 25 spare pixels split as 12 and 13 still count as centred.
        EXPECT_LE(std::abs((l->width - b.x - b.w) - b.x), 1) << "centred";
        EXPECT_GT(b.y, l->text_y + static_cast<int>(l->lines.size()) * ui_font::kHeight);
        EXPECT_EQ(l->height, b.y + b.h + 12);
        EXPECT_TRUE(b.contains(b.x + b.w / 2, b.y + b.h / 2));
        // The right edge is exclusive: the column at x + w is already outside.
        EXPECT_FALSE(b.contains(b.x + b.w, b.y));
        EXPECT_FALSE(b.contains(b.x, b.y - 1));
    }
}

// A panel laid out and drawn into its own pixel buffer. The layout is declared first because the
// constructor body sizes the buffer from it.
struct Drawn {
    box_panel::Layout layout;
    std::vector<uint32_t> pixels;

    Drawn(const std::string& text, BoxIcon icon, bool down) : layout(box_panel::lay_out(text, icon)) {
        // The fill is a colour the panel is not expected to use, so any pixel that still has it
        // was never painted.
        pixels.assign(static_cast<size_t>(layout.width) * layout.height, 0x123456);
        ui_canvas::Canvas c{pixels.data(), layout.width, layout.height, layout.width};
        box_panel::draw(layout, c, down);
    }
    // The distinct colours inside a rectangle. Nothing is clipped, so the rectangle must lie
    // within the panel. Rows are layout.width pixels apart, with no padding.
    std::set<uint32_t> colours(const box_panel::Rect& r) const {
        std::set<uint32_t> seen;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) seen.insert(pixels[static_cast<size_t>(y) * layout.width + x]);
        return seen;
    }
};

// Each icon has its own mark; the text is drawn in the text colour; the
// button shows pressed differently; nothing is left undrawn.
TEST(BoxPanel, TheIconTextAndButtonAreDrawn) {
    struct Case {
        BoxIcon icon;
        uint32_t mark;  // a colour of the icon's mark
    };
    for (const Case c : {Case{BoxIcon::Error, 0xFF0000}, Case{BoxIcon::Warning, 0xFFFF00},
                         Case{BoxIcon::Information, 0x0000FF}}) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        const Drawn d("Something went wrong", c.icon, false);
        EXPECT_TRUE(d.colours(d.layout.icon_place).count(c.mark));
        EXPECT_TRUE(d.colours(d.layout.icon_place).count(ui_canvas::kFace)) << "the corners show the face";
    }
    // Same text and icon, hence the same layout, so any difference in the pixels comes from the
    // pressed state alone.
    const Drawn up("Text", BoxIcon::None, false), down("Text", BoxIcon::None, true);
    // The box around the four letters of "Text", which fit on one line.
    const box_panel::Rect text{up.layout.text_x, up.layout.text_y, 4 * ui_font::kWidth, ui_font::kHeight};
    // Exactly two colours: the letters have no blended edge pixels, and their background is the
    // panel's face.
    EXPECT_EQ(up.colours(text), (std::set<uint32_t>{ui_canvas::kFace, ui_canvas::kText}));
    EXPECT_FALSE(up.colours({0, 0, up.layout.width, up.layout.height}).count(0x123456));
    EXPECT_NE(up.pixels, down.pixels);
    EXPECT_TRUE(up.colours(up.layout.button).count(ui_canvas::kLight));
}

}  // namespace
