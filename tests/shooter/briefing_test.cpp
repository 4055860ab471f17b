// Planet briefings: the typing's timing row by row, the blinking cursor in
// the pauses, what ends the page, and whether the written texts fit the
// field in the generated fonts.
#include "briefing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "credits.h"
#include "fonts.h"
#include "game_fixture.h"
#include "test_paths.h"

namespace {

class Briefing : public ShooterGame {
protected:
    void TearDown() override {
        ControlsKeyUp('Z');
        ShooterGame::TearDown();
    }
    // Steps until the typing leaves the current row; -1 if it never does.
    int StepsInRow() {
        const uint8_t row = g_briefing.row;
        for (int steps = 1; steps <= 200; ++steps) {
            BriefingStep();
            if (g_briefing.row != row) return steps;
        }
        return -1;
    }
};

TEST_F(Briefing, EachRowTakesACharacterAStepThenItsPause) {
    for (int32_t planet : {2, 3}) {
        BriefingSetup(planet);
        EXPECT_EQ(g_briefing.cursorBrightness, 32);
        for (int32_t row = 0; row < kBriefingRows; ++row) {
            const int length = static_cast<int>(std::strlen(g_briefing.rows[row]));
            const int pause = row < 5 ? 20 : 5;
            EXPECT_EQ(StepsInRow(), length + pause) << "planet " << planet << " row " << row;
        }
        EXPECT_TRUE(g_briefing.done);
        EXPECT_EQ(g_briefing.row, kBriefingRows);
        // The finished page stays.
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(BriefingStep());
        EXPECT_EQ(g_briefing.row, kBriefingRows);
    }
    EXPECT_STREQ(g_briefing.rows[0], "Aguaworld");
    EXPECT_STREQ(g_briefing.rows[4], "Population: 3 billion");
}

TEST_F(Briefing, TheCursorBlinksAndFadesDuringAPause) {
    BriefingSetup(2);
    for (size_t i = 0; i < std::strlen("Rigel IV"); ++i) BriefingStep();
    ASSERT_EQ(g_briefing.pause, 20);
    for (int left = 19; left >= 1; --left) {
        BriefingStep();
        EXPECT_EQ(g_briefing.cursorOn, left % 4 != 0) << left;
        const int faded = 32 - 2 * (20 - left);
        EXPECT_EQ(g_briefing.cursorBrightness, faded > 0 ? faded : 0) << left;
    }
    BriefingStep();  // the pause ends: the next row starts afresh
    EXPECT_EQ(g_briefing.row, 1);
    EXPECT_EQ(g_briefing.shown, 0);
    EXPECT_TRUE(g_briefing.cursorOn);
    EXPECT_EQ(g_briefing.cursorBrightness, 32);
}

TEST_F(Briefing, AKeyAClickOrNewFireEndsItButHeldFireDoesNot) {
    BriefingSetup(3);
    ControlsKeyDown('Z');  // held since the mission before
    EXPECT_TRUE(BriefingAfterSteps());
    EXPECT_TRUE(BriefingAfterSteps());
    ControlsKeyUp('Z');
    EXPECT_TRUE(BriefingAfterSteps());
    ControlsKeyDown('Z');
    EXPECT_FALSE(BriefingAfterSteps());

    BriefingSetup(3);
    display_->SetLastChar('k');
    EXPECT_FALSE(BriefingAfterSteps());

    BriefingSetup(3);
    display_->SetLeftDown(1);
    EXPECT_FALSE(BriefingAfterSteps());
    display_->SetLeftDown(0);
}

TEST_F(Briefing, RunsOnlyForPlanetsTwoAndThreeUntilAKey) {
    const size_t start = host_.presents();
    BriefingRun(1);
    BriefingRun(4);
    EXPECT_EQ(host_.presents(), start);

    display_->SetLastChar('q');  // typed before: dropped
    bool typed = false;
    player_ = [&] {
        if (!typed && host_.presents() == start + 6) {
            Type('q');
            typed = true;
        }
    };
    BriefingRun(2);
    EXPECT_EQ(host_.presents(), start + 6);
    EXPECT_EQ(g_briefing.row, 0);  // ended during the first row
    EXPECT_GT(g_briefing.shown, 0);
}

// The texts written for the game must fit the play field in the fonts the
// data generator makes.
TEST_F(Briefing, TextsFitTheFieldInTheGeneratedFonts) {
    const std::string data = TestDataDir();
    if (data.empty()) GTEST_SKIP() << "the generated data's folder is not known";
    FontFace small;
    FontFace big;
    ASSERT_EQ(FontLoad((data + "/shooter/graphics/silicon.bfn").c_str(), small), FONT_OK);
    ASSERT_EQ(FontLoad((data + "/shooter/graphics/siliconbig.bfn").c_str(), big), FONT_OK);
    constexpr int32_t kField = 480;
    for (int32_t planet : {2, 3}) {
        BriefingSetup(planet);
        EXPECT_LE(5 + FontStringWidth(g_briefing.rows[0], big), kField) << planet;
        for (int32_t row = 1; row < kBriefingRows; ++row)
            EXPECT_LE(5 + FontStringWidth(g_briefing.rows[row], small), kField) << g_briefing.rows[row];
    }
    for (const auto& line : CreditsLine) {
        const FontFace& font = line[0] == '@' ? big : small;
        EXPECT_LE(FontStringWidth(line, font), kField) << line;
    }
    FontFree(small);
    FontFree(big);
}

}  // namespace
