/*
 * Draws the status bar into the fixture's frame from chosen values in the global game_progress,
 * then checks where things landed by reading glyphs and by boxing the pixels of one colour. The
 * words are told apart by colour, the numbers by the text line they stand on. The cases cover
 * centring, the switch from repeated life symbols to a count, and the fatal stop at an undefined
 * sprite.
 */
#include "mazegame/status_bar.h"

#include <gtest/gtest.h>

#include "shell/hud_fixture.h"
#include "mazegame/maze_state.h"

namespace {

class StatusBarTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        game_progress = GameProgress{};
    }
    void TearDown() override {
        game_progress = GameProgress{};
        HudTest::TearDown();
    }

    // A symbol covers 6 x 6 pixels, so two of them give 72 / 36 = 2; the division rounds a partly
    // drawn symbol down.
    int symbols_drawn() const { return box_of(kLifeSymbolColour).count / (6 * 6); }
};

TEST_F(StatusBarTest, ScoreAndPelletsAreCentredOnTheirColumn) {
    game_progress.score = 1234;
    game_progress.pellets_left = 56;
    Draw_Status_Bar();
    const std::vector<ReadGlyph> numbers = read_line(12);
    // At 8 pixels a digit, 1234 runs from 84 to 116 around x 100, and 56 from 192 to 208 around x
    // 200.
    const std::vector<ReadGlyph> expected = {{84, '1', false}, {92, '2', false}, {100, '3', false}, {108, '4', false},
                                             {192, '5', false}, {200, '6', false}};
    EXPECT_EQ(numbers, expected);
    const Box score_word = box_of(kScoreWordColour);
    EXPECT_EQ(score_word.left, 5);
    EXPECT_EQ(score_word.top, 2);
    EXPECT_EQ(score_word.count, 20 * 6) << "the word at its defined size";
    EXPECT_EQ(box_of(kPelletsWordColour).left, 150);
    EXPECT_EQ(box_of(kLivesWordColour).top, 30);
}

TEST_F(StatusBarTest, UpToSixLivesAreSymbolsMoreAreOneSymbolAndTheNumber) {
    const struct {
        int lives, symbols;
        std::string number;
    } cases[] = {{0, 0, ""}, {1, 1, ""}, {6, 6, ""}, {7, 1, "7"}, {12, 1, "12"}};
    for (const auto& c : cases) {
        // Symbols left from the previous case would be counted again.
        frame.assign(frame.size(), 0);
        game_progress.lives = c.lives;
        Draw_Status_Bar();
        EXPECT_EQ(symbols_drawn(), c.symbols) << c.lives;
        EXPECT_EQ(text_of(33), c.number) << c.lives;
        if (c.symbols > 0) {
            const Box symbols = box_of(kLifeSymbolColour);
            EXPECT_EQ(symbols.left, 60) << c.lives;
            // The right edge is inclusive: six symbols end at 60 + 40 + 5 = 105.
            EXPECT_EQ(symbols.right, 60 + 8 * (c.symbols - 1) + 5) << c.lives;
            EXPECT_EQ(symbols.top, 32) << c.lives;
        }
        if (!c.number.empty()) {
            EXPECT_EQ(read_line(33)[0].x, 68) << "one advance after the symbol";
        }
    }
}

TEST_F(StatusBarTest, AMissingSpriteEndsTheProgramAfterWhatCameBefore) {
    const struct {
        s16 sprite;
        const char* box;
        uint8_t last_drawn;  // colour of the last thing drawn before the check
    } cases[] = {
        {298, "Error: you must define sprite number 298 (score word)", 0},
        {297, "Error: you must define sprite number 297 (pellets word)", kScoreWordColour},
        {296, "Error: you must define sprite number 296 (lives word)", kPelletsWordColour},
        {295, "Error: you must define sprite number 295 (mazrun symbol)", kLivesWordColour},
    };
    game_progress.lives = 2;
    for (const auto& c : cases) {
        frame.assign(frame.size(), 0);
        // One sprite is withdrawn at a time and put back below, so that the next case gets past
        // this check to its own.
        sprites[c.sprite].defined = 0;
        expect_fatal(Draw_Status_Bar, c.box);
        sprites[c.sprite].defined = 1;
        if (c.last_drawn) {
            EXPECT_GT(box_of(c.last_drawn).count, 0) << c.sprite;
        }
        EXPECT_EQ(symbols_drawn(), 0) << c.sprite;
    }
}

}  // namespace
