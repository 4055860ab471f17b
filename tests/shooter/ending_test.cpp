// The ending's three phases and its star burst, that nothing skips it, and
// the credits: their table, their layout by each line's first character and
// what ends them.
#include "ending.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bfn_writer.h"
#include "credits.h"
#include "game_fixture.h"

namespace {

class Ending : public ShooterGame {};

TEST_F(Ending, ThreePhasesRunTheirCourse) {
    EndingSetup();
    for (const EndingStar& star : g_ending.stars) {
        EXPECT_LT(star.x, 480);
        EXPECT_LT(star.y, 480);
        EXPECT_GE(star.colour, 4);
        EXPECT_LE(star.colour, 31);
    }
    int step = 0;
    // The picture rises and the ship climbs out of it, then the text shows.
    while (g_ending.phase == 0) {
        ASSERT_TRUE(EndingStep());
        ASSERT_LT(++step, 5000);
        if (step == 240) {
            EXPECT_EQ(g_ending.revealOffset, 0);
            EXPECT_EQ(g_ending.shipY, 108);
            EXPECT_EQ(g_ending.textBrightness, -32);
        }
    }
    EXPECT_EQ(step, 560);
    EXPECT_EQ(g_ending.textBrightness, 6);
    EXPECT_EQ(g_ending.endTitleBrightness, -32);

    // The text fades, the picture and ship sink, "THE END" shows.
    while (g_ending.phase == 1) {
        ASSERT_TRUE(EndingStep());
        ASSERT_LT(++step, 5000);
    }
    EXPECT_EQ(step, 1018);
    EXPECT_EQ(g_ending.textBrightness, -32);
    EXPECT_EQ(g_ending.revealOffset, 480);
    EXPECT_EQ(g_ending.shipY, 1068);
    EXPECT_EQ(g_ending.endTitleBrightness, 10);

    // The stars burst outwards for 140 steps.
    do {
        ASSERT_LT(++step, 5000);
    } while (EndingStep());
    EXPECT_EQ(step, 1158);
    EXPECT_EQ(g_ending.endTitleBrightness, -32);
}

TEST_F(Ending, StarsMoveAwayFromTheCentreAsSixteenBitValues) {
    EndingSetup();
    g_ending.phase = 2;
    g_ending.steps = 0;
    const EndingStar before[] = {{240, 240, 5}, {239, 0, 5}, {479, 100, 5}, {10, 10, 0}};
    const EndingStar after[] = {{241, 241, 5}, {238, 65534, 5}, {481, 98, 5}, {10, 10, 0}};
    for (int i = 0; i < kEndingStars; ++i) g_ending.stars[i] = before[i % 4];
    EndingStep();
    int faded = 0;
    for (int i = 0; i < kEndingStars; ++i) {
        const EndingStar& want = after[i % 4];
        EXPECT_EQ(g_ending.stars[i].x, want.x) << i;
        EXPECT_EQ(g_ending.stars[i].y, want.y) << i;
        EXPECT_TRUE(g_ending.stars[i].colour == want.colour || g_ending.stars[i].colour + 1 == want.colour) << i;
        faded += g_ending.stars[i].colour != want.colour;
    }
    // About one in four of the 48 lit stars darkens.
    EXPECT_GT(faded, 2);
    EXPECT_LT(faded, 30);
}

TEST_F(Ending, NoKeyOrClickSkipsItAndTheCreditsFollow) {
    g_credits.scroll = 12345;  // CreditsRun starts it at -480
    size_t last = 0;
    bool creditsTyped = false;
    player_ = [&] {
        const size_t presents = host_.presents();
        if (presents == last) return;
        last = presents;
        if (g_credits.scroll == 12345) {
            if (presents % 100 == 0) Type('x');
            if (presents % 100 == 50) Click(true);
            if (presents % 100 == 51) Click(false);
        } else if (!creditsTyped) {
            Type('x');
            creditsTyped = true;
        }
    };
    EndingRun();
    EXPECT_EQ(g_ending.phase, 2);  // ended by its own course
    EXPECT_TRUE(creditsTyped);
    EXPECT_LT(g_credits.scroll, -400);  // the key ended the credits
}

// ---------------------------------------------------------------- credits

TEST(CreditsTable, HasItsFixedLinesAndHeadings) {
    EXPECT_STREQ(CreditsLine[0], "%");
    EXPECT_STREQ(CreditsLine[1], "@ORLO QUASER");
    EXPECT_STREQ(CreditsLine[2], "#Vortel Purger");
    for (int line = 3; line <= 6; ++line) EXPECT_STREQ(CreditsLine[line], "@") << line;
    const struct {
        int line;
        const char* text;
    } headings[] = {{10, "#Published by"},   {13, "#Design and Programming"},
                    {16, "#3D Modeling and 2D Art"}, {19, "#Background Art"},
                    {22, "#Sound Effects"},  {25, "#Music"},
                    {28, "#Developed in Association with"}};
    for (const auto& heading : headings) {
        EXPECT_STREQ(CreditsLine[heading.line], heading.text);
        EXPECT_NE(CreditsLine[heading.line + 1][0], '\0');  // a name under each
        EXPECT_STREQ(CreditsLine[heading.line + 2], "");
    }
    EXPECT_EQ(CreditsLine[31][0], '#');
    EXPECT_STREQ(CreditsLine[33], "$");
}

// Fonts whose every glyph is a 3x4 block of one value: 70 for font 1, 90
// for font 2, so a frame shows which font drew where.
class Credits : public ShooterGame {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.file("graphics"));
        SaveFont("graphics/silicon.bfn", kSmallInk);
        SaveFont("graphics/siliconbig.bfn", kBigInk);
        ShooterGame::SetUp();
    }
    void SaveFont(const std::string& name, uint8_t ink) {
        const std::vector<uint8_t> pixels(3 * 4, ink);
        const std::vector<FontGlyph> glyphs(95, FontGlyph{3, pixels});
        BitmapFont font;
        font.height = 4;
        font.gap = 1;
        font.glyphs = glyphs;
        ASSERT_TRUE(save_bfn(dir_.file(name), font));
    }
    // The field's rows holding `value`, and how many pixels do.
    std::vector<int> RowsWith(uint8_t value, int* pixels) {
        std::vector<int> rows;
        *pixels = 0;
        for (int y = 0; y < 480; ++y) {
            int n = 0;
            for (int x = 0; x < 480; ++x) n += display_->Surface()[y * display_->Pitch() + x] == value;
            if (n) rows.push_back(y);
            *pixels += n;
        }
        return rows;
    }
    static constexpr uint8_t kSmallInk = 70;
    static constexpr uint8_t kBigInk = 90;
};

TEST_F(Credits, LinesAreLaidOutByTheirFirstCharacter) {
    int pixels = 0;
    g_credits.scroll = 0;
    CreditsDraw();
    // The logo takes 140 rows, a big line 60, the others 20.
    EXPECT_EQ(RowsWith(kBigInk, &pixels), (std::vector<int>{140, 141, 142, 143}));
    EXPECT_EQ(pixels, 11 * 12);  // "ORLO QUASER" without its '@'
    EXPECT_EQ(RowsWith(kSmallInk, &pixels), (std::vector<int>{200, 201, 202, 203, 460, 461, 462, 463}));
    EXPECT_EQ(pixels, (13 + 23) * 12);  // "Vortel Purger", "A Gloopwerks Production"
    const std::vector<int> shadowRows = RowsWith(106, &pixels);
    EXPECT_EQ(shadowRows.front(), 202);
    EXPECT_EQ(shadowRows.back(), 465);

    g_credits.scroll = -300;
    CreditsDraw();
    EXPECT_EQ(RowsWith(kBigInk, &pixels), (std::vector<int>{440, 441, 442, 443}));
    EXPECT_TRUE(RowsWith(kSmallInk, &pixels).empty());

    // A line partly above the top still draws what is on the screen (the
    // fonts never write row 0).
    g_credits.scroll = 141;
    CreditsDraw();
    EXPECT_EQ(RowsWith(kBigInk, &pixels), (std::vector<int>{1, 2}));
}

TEST_F(Credits, TheyEndWhenTheEndMarkerPassesTheTop) {
    g_credits.scroll = -480;
    int steps = 0;
    while (!CreditsFinished()) {
        CreditsStep();
        ASSERT_LT(++steps, 10000);
    }
    // The marker stands at 980: 140 + 60 + 20 + 4 x 60 + 26 x 20.
    EXPECT_EQ(g_credits.scroll, 981);
    EXPECT_EQ(steps, 1461);
}

TEST_F(Credits, AKeyOrAClickEndsThem) {
    for (bool key : {true, false}) {
        const size_t start = host_.presents();
        bool acted = false;
        player_ = [&] {
            if (acted || host_.presents() != start + 5) return;
            if (key)
                Type('k');
            else
                Click(true);
            acted = true;
        };
        CreditsRun();
        EXPECT_EQ(host_.presents(), start + 5) << key;
        EXPECT_LT(g_credits.scroll, -470) << key;
    }
}

}  // namespace
