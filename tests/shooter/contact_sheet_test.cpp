// Every sprite of every pack and every character of every font in the
// generated data, drawn by the real blitters into the kit's back buffer,
// page after page, and kept as one PNG (build/tests/shooter_contact_sheet.png)
// for a reviewer to look at all the art at once; and the pause menu's box
// beside the play field (build/tests/shooter_pause_box.png).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "backdrop.h"
#include "controls.h"
#include "display_context.h"
#include "fonts.h"
#include "graphics.h"
#include "host_headless.h"
#include "image_dump.h"
#include "messages.h"
#include "options.h"
#include "status.h"
#include "test_paths.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPlayField = 480;  // the play field's columns; the panel takes the rest
// Rows kept for the page's label, printed at y 4; the first row of cells starts at y 20.
constexpr int kLabelHeight = 20;
constexpr int kMargin = 6;

// Lays out cells on the display's back buffer and stacks the finished pages into one tall picture.
// The order of calls is NewPage, Place with drawing at the returned position, Finish for the last
// page, then Write; Place finishes a full page by itself. What is drawn after the last Finish does
// not reach the picture.
class ContactSheet {
public:
    explicit ContactSheet(host::HeadlessHost& h) : host_(h) {}

    // Clears the buffer, so a page must go through Finish before the next one starts or its
    // drawing is lost.
    void NewPage(const std::string& label) {
        g_display->Clear();
        GfxPrint(4, 4, label.c_str(), 1);
        x_ = kMargin;
        y_ = kLabelHeight;
        row_height_ = 0;
    }

    // Places a cell of the given size, starting a new page when it does not fit.
    bool Place(int w, int h, const std::string& label, int& x, int& y) {
        // A cell may end at column 634 at most. Cells 12 wide start at 6, 24, 42 and so on, so 35
        // fit in a row before the next one wraps.
        if (x_ + w > kWidth - kMargin) {
            x_ = kMargin;
            y_ += row_height_ + kMargin;
            row_height_ = 0;
        }
        // The second condition keeps a cell taller than a whole page from pushing out a page that
        // holds only a label. A cell 470 high at y 20 ends past 474, yet stays where it is and is
        // cut by the screen.
        if (y_ + h > kHeight - kMargin && y_ > kLabelHeight) {
            Finish();
            NewPage(label + " (continued)");
        }
        x = x_;
        y = y_;
        x_ += w + kMargin;
        // The tallest cell so far sets how far the next row moves down, so cells of mixed heights
        // in one row do not run into the row below.
        row_height_ = std::max(row_height_, h);
        return true;
    }

    // Presents the buffer first, because the read-back takes the window's shown pixels and not the
    // surface. A failed assertion returns from this method only: the test is marked failed, but
    // the caller goes on without this page.
    void Finish() {
        g_display->Flip();
        std::vector<uint32_t> page;
        int w = 0, h = 0;
        ASSERT_TRUE(host_.read_back(1, page, w, h));
        ASSERT_EQ(w, kWidth);
        // Rows are appended without a gap, which works because each page was just checked to be
        // 640 wide.
        sheet_.insert(sheet_.end(), page.begin(), page.begin() + static_cast<size_t>(w) * h);
        ++pages_;
    }

    // The height follows from the pixel count: two pages of 640 by 480 hold 614400 pixels, which
    // gives 960 rows.
    bool Write(const std::string& path) const {
        return host::write_image_file(path, sheet_.data(), kWidth, static_cast<int>(sheet_.size() / kWidth));
    }
    int pages() const { return pages_; }

private:
    host::HeadlessHost& host_;
    std::vector<uint32_t> sheet_;
    int x_ = 0, y_ = 0, row_height_ = 0;
    int pages_ = 0;
};

// Tells whether a rectangle holds a pixel of a nonzero colour index. The rectangle is clipped to
// the screen first, so a sprite cell that hangs over an edge does not read outside the surface,
// and one wholly off screen gives false.
bool AnyPixelIn(const uint8_t* surface, int pitch, int x0, int y0, int w, int h) {
    for (int y = std::max(y0, 0); y < std::min(y0 + h, kHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, kWidth); ++x)
            if (surface[y * pitch + x]) return true;
    return false;
}

// Indexed by sprite set number, so the position of a name matters: "shrooms" is set 10 and
// "status" is set 13, the number the pause box test draws with.
const char* const kPackNames[kSpriteSetSlots] = {"rocket", "pede1", "pede2", "pede3", "", "", "", "", "", "",
                                                 "shrooms", "bullets", "monster", "status", "options", "logo",
                                                 "title", ""};

TEST(ContactSheet, EveryGeneratedSpriteAndGlyphDraws) {
    const std::string data = TestDataDir();
    const std::string out = TestBinDir();
    ASSERT_FALSE(data.empty() || out.empty()) << "ARCADE_TEST_BIN is not set";
    const std::string shooter_data = data + "/shooter";
    char old_dir[4096];
    ASSERT_TRUE(getcwd(old_dir, sizeof old_dir));
    // The loaders open their files relative to the working directory, so the test moves into the
    // data directory and goes back at the end.
    ASSERT_EQ(chdir(shooter_data.c_str()), 0) << shooter_data;

    host::HeadlessHost h{""};
    // The host must be in place before the display is built on it. The inner block ends the
    // display's life before the host is taken away again.
    host::set_for_tests(&h);
    {
        DisplayContext display("Orlo Quaser", kWidth, kHeight, 8, true, nullptr);
        GfxLoadAll(&display);
        ContactSheet sheet(h);

        for (int set = 0; set < kSpriteSetSlots; ++set) {
            if (!kPackNames[set][0]) continue;
            ASSERT_NE(SpriteSetTable[set], nullptr) << kPackNames[set];
            const SpriteSet& pack = *SpriteSetTable[set];
            ASSERT_GT(pack.Count(), 0) << kPackNames[set] << ".spk did not load";
            sheet.NewPage(std::string(kPackNames[set]) + ".spk");
            for (int frame = 0; frame < pack.Count(); ++frame) {
                const SpriteImage* image = pack.Get(frame);
                int x, y;
                // Ten rows above the image are left for its frame number, and the cell is at least
                // 12 wide to give the digits room. A 1 by 1 image thus takes a cell of 12 by 11.
                sheet.Place(std::max<int>(image->width, 12), image->height + 10, kPackNames[set], x, y);
                // The blitter places a sprite by its hotspot, so adding the hotspot puts the
                // image's top left corner at x, y + 10. With a hotspot of 16,16 and a cell at 6,20
                // the call gets 22,46 and the image starts at 6,30.
                GfxDrawSprite(set, frame, x + image->hotspotX, y + 10 + image->hotspotY);
                const std::string number = std::to_string(frame);
                GfxPrint(x, y, number.c_str(), 0);
                // Numbers the game never draws hold a one-pixel empty image.
                const bool unused = image->width == 1 && image->height == 1;
                // Looks only below the number's rows, and before a later Place can clear the page.
                EXPECT_TRUE(unused || AnyPixelIn(display.Surface(), display.Pitch(), x, y + 10, image->width,
                                                 image->height))
                    << kPackNames[set] << " frame " << frame << " draws nothing";
            }
            sheet.Finish();
        }

        sheet.NewPage("fonts: verdana, silicon, siliconbig");
        std::string line;
        for (int c = 32; c < 127; ++c) line += static_cast<char>(c);
        for (int font = 0; font < 3; ++font) {
            // The 95 printable characters go out in pieces of 32, 32 and 31.
            for (size_t start = 0; start < line.size(); start += 32) {
                const std::string part = line.substr(start, 32);
                int x, y;
                // The cell is 628 wide and fits exactly from 6 to 634, which forces each piece
                // onto a row of its own.
                sheet.Place(kWidth - 2 * kMargin, font == 2 ? 46 : 16, "fonts", x, y);
                GfxPrint(x, y, part.c_str(), font);
                EXPECT_GT(GfxTextWidth(part.c_str(), font), 0) << "font " << font;
            }
        }
        sheet.Finish();

        EXPECT_TRUE(sheet.Write(out + "/shooter_contact_sheet.png"));
        GfxFreeAll();
    }
    ResetMessagesForTests();
    host::set_for_tests(nullptr);
    ASSERT_EQ(chdir(old_dir), 0);
}

// The pause menu's box fully shown over the panel, beside the play field:
// the field must show whole beside it. Kept as build/tests/shooter_pause_box.png.
TEST(ContactSheet, ThePauseBoxKeepsToThePanel) {
    const std::string data = TestDataDir();
    const std::string out = TestBinDir();
    ASSERT_FALSE(data.empty() || out.empty()) << "ARCADE_TEST_BIN is not set";
    char old_dir[4096];
    ASSERT_TRUE(getcwd(old_dir, sizeof old_dir));
    ASSERT_EQ(chdir((data + "/shooter").c_str()), 0);

    host::HeadlessHost h{""};
    host::set_for_tests(&h);
    {
        DisplayContext display("Orlo Quaser", kWidth, kHeight, 8, true, nullptr);
        GfxLoadAll(&display);
        JoystickInit(&display);
        BackdropInit();
        ASSERT_TRUE(BackdropLoad("graphics\\earth1.bmp"));
        OptionsSetDefaults();
        // Set after the defaults, which could otherwise switch the sound back on.
        g_options.soundOn = 0;
        StatusReset();
        // Draws the backdrop first so that it covers what the last frame left, then returns a
        // copy, which later drawing to the surface cannot change.
        const auto frame = [&display] {
            BackdropDraw(display.Surface());
            StatusDrawPanel();
            return std::vector<uint8_t>(display.Surface(), display.Surface() + display.Pitch() * kHeight);
        };
        const std::vector<uint8_t> without_box = frame();
        PauseOpen();
        for (int step = 0; step < 11; ++step) StatusUpdate();
        const std::vector<uint8_t> with_box = frame();
        int field_pixels_covered = 0, panel_pixels_covered = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * display.Pitch() + x;
                // The conditional picks which counter is raised: column 479 still counts for the
                // field, column 480 for the panel.
                if (with_box[i] != without_box[i]) ++(x < kPlayField ? field_pixels_covered : panel_pixels_covered);
            }
        EXPECT_EQ(field_pixels_covered, 0);
        // Without this lower bound a box that did not appear at all would pass the check on the
        // field.
        EXPECT_GT(panel_pixels_covered, 150 * 100);
        // The title "** Game Paused **" in the middle of the box: its pixels
        // are what the box alone does not hold on its rows, above the items.
        constexpr int kStatusSet = 13, kFrameBox = 4, kTitleTop = 324, kItemsTop = 344;
        // Rebuilds the picture with the box's frame but no text on it, so that a difference from
        // the full picture inside the box is the menu's text.
        std::copy(without_box.begin(), without_box.end(), display.Surface());
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        GfxSpriteBounds(kStatusSet, kFrameBox, g_status.boxX, 312, &left, &top, &right, &bottom);
        GfxDrawSprite(kStatusSet, kFrameBox, g_status.boxX, 312);
        const std::vector<uint8_t> box_alone(display.Surface(), display.Surface() + display.Pitch() * kHeight);
        // Starts as an empty span, right of it below left, so the first differing pixel sets both
        // ends and a missing title is caught by the assertion after the loops.
        int ink_left = kWidth, ink_right = -1;
        for (int y = kTitleTop; y < kItemsTop; ++y)
            for (int x = left; x < right; ++x) {
                const size_t i = static_cast<size_t>(y) * display.Pitch() + x;
                if (with_box[i] == box_alone[i]) continue;
                ink_left = std::min(ink_left, x);
                ink_right = std::max(ink_right, x);
            }
        ASSERT_GE(ink_right, ink_left) << "the title is drawn";
        // The right bound is exclusive, hence the extra 1. For a box from 490 to 630 with ink from
        // 500 to 619 both margins are 10. One pixel of difference is allowed because an odd
        // remainder cannot be split evenly.
        EXPECT_NEAR(ink_left - left, right - 1 - ink_right, 1) << "the title's margins in the box " << left << ".."
                                                               << right << ": " << ink_left << ".." << ink_right;
        ContactSheet sheet(h);
        // No NewPage here, since it would clear the surface that is to be kept.
        sheet.Finish();
        EXPECT_TRUE(sheet.Write(out + "/shooter_pause_box.png"));
        PauseClose();
        BackdropFree();
        GfxFreeAll();
    }
    ResetMessagesForTests();
    host::set_for_tests(nullptr);
    ASSERT_EQ(chdir(old_dir), 0);
}

}  // namespace
