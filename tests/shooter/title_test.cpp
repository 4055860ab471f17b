// The title screen: its opening motion, the menu's keys and pointer, what
// ends it, and the credits that come when it is left alone. The continue
// prompt: its answers, its pointer and its automatic "no".
#include "title.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "continue_screen.h"
#include "credits.h"
#include "game_fixture.h"
#include "graphics.h"
#include "graphics_kit.h"
#include "options.h"
#include "player.h"
#include "sprites.h"
#include "test_paths.h"
#include "win_defs.h"

namespace {

// Each test starts from a fresh reset with the mouse already read, then either steps the screen by
// hand with TitleStep or hands control to TitleRun. In the second case player_ is the test's only
// way in: it is called while the loop runs and types when a count reaches its mark.
class Title : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        PlayerReadMouse();  // the cursor at the centre: no motion in later steps
        TitleReset();
    }
    void TearDown() override {
        // ANewClickOrFireTakesTheSelection ends with Z still down, so it is let go here, before
        // the base fixture is taken down.
        ControlsKeyUp('Z');
        ShooterGame::TearDown();
    }
    // Pressed for one step, released for the next.
    void Press(uint32_t vk) {
        // The second step, with the key up, lets the next Press of the same key count as a new
        // one. Callers read the pointer after both steps, so the release must not move it.
        ControlsKeyDown(vk);
        TitleStep();
        ControlsKeyUp(vk);
        TitleStep();
    }
};

TEST_F(Title, ResetClearsTheCheatModeAndTheLogoAndMenuSlideIn) {
    // SetUp has already reset the screen, so the cheats are switched on first to give this second
    // reset something to clear.
    OptionsSetCheats(1);
    TitleReset();
    EXPECT_EQ(OptionsCheatsOn(), 0);
    for (int step = 1; step <= 80; ++step) {
        ASSERT_TRUE(TitleStep());
        // The two branches meet without a jump: step 25 gives 484 - 200 = 284 and step 26 gives
        // 276. The logo likewise goes from -8 at step 31 to 0 at step 32, and the fade from -1 at
        // step 62 to 0 at step 63.
        EXPECT_EQ(g_title.menuY, step < 26 ? 484 - 8 * step : 276) << step;
        EXPECT_EQ(g_title.logoY, step < 32 ? -256 + 8 * step : 0) << step;
        // The subtitle fades in once the logo is in place.
        EXPECT_EQ(g_title.fade, step < 32 ? -32 : step < 63 ? -32 + (step - 31) : 0) << step;
        EXPECT_GE(g_title.bounce, 0);
        EXPECT_LE(g_title.bounce, 15);
    }
    EXPECT_EQ(g_title.steps, 80);
    // The roaming ship stays within its speed limits.
    for (int step = 0; step < 2000; ++step) {
        TitleStep();
        ASSERT_LE(std::abs(g_title.shipDx), 1536);
        ASSERT_LE(std::abs(g_title.shipDy), 1536);
    }
}

// With the generated title pictures: once the logo is in place and the
// subtitle shows, the roaming ship never flies over the subtitle.
TEST_F(Title, TheRoamingShipKeepsOffTheSubtitle) {
    const std::string data = TestDataDir() + "/shooter";
    if (!std::filesystem::exists(data + "/graphics/title.spk")) GTEST_SKIP() << "no generated data in " << data;
    const std::filesystem::path scratch = std::filesystem::current_path();
    // The pictures are loaded with the data folder as the working directory. The old directory is
    // put back at once, so that later tests do not run inside the data.
    std::filesystem::current_path(data);
    GfxLoadAll(display_);
    std::filesystem::current_path(scratch);
    constexpr int kTitleSet = 16, kSubtitle = 2, kFirstShip = 8;
    ASSERT_NE(SpriteSetTable[kTitleSet], nullptr);
    const SpriteSet& pack = *SpriteSetTable[kTitleSet];
    // The ship's frame is 8 + bounce / 4, and bounce runs from 0 to 15, so frames 8 to 11 must
    // exist.
    ASSERT_GT(pack.Count(), kFirstShip + 3);
    const SpriteImage& subtitle = *pack.Get(kSubtitle);
    // The hotspot is the point of the picture that lands on the drawing position, so it is
    // subtracted to get the corner. Bottom and right are the first row and column past the
    // picture: a hotspot row of 5 and a height of 20 would give rows 230 up to, but not including,
    // 250.
    const int top = 235 - subtitle.hotspotY, bottom = top + subtitle.height;
    const int left = 30 - subtitle.hotspotX, right = left + subtitle.width;
    for (int step = 0; step < 3000; ++step) {
        ASSERT_TRUE(TitleStep());
        if (g_title.logoY < 0) continue;
        const SpriteImage& ship = *pack.Get(kFirstShip + g_title.bounce / 4);
        // Ship positions carry 8 fraction bits, so 25600 is pixel 100.
        const int ship_top = (g_title.shipY >> 8) - ship.hotspotY, ship_left = (g_title.shipX >> 8) - ship.hotspotX;
        // Two boxes are apart when one lies wholly past any side of the other. Since the far edges
        // are exclusive, boxes that merely touch pass.
        const bool apart = ship_top >= bottom || ship_top + ship.height <= top || ship_left >= right ||
                           ship_left + ship.width <= left;
        ASSERT_TRUE(apart) << "step " << step << ": the ship at " << ship_left << ", " << ship_top
                           << " over the subtitle's rows " << top << ".." << bottom;
    }
}

TEST_F(Title, UpAndDownGoRoundTheThreeItems) {
    // The last four rows pin the borders between items: 49 is still play, 50 and 97 are options,
    // 98 is already exit. A key lands on the fixed row of the next item, 24, 74 or 122, wherever
    // in the item the pointer was.
    const struct {
        int32_t y;
        uint32_t vk;
        int32_t to;
        uint8_t selection;
    } moves[] = {
        {6, VK_UP, 122, TITLE_EXIT},    {6, VK_DOWN, 74, TITLE_OPTIONS}, {74, VK_UP, 24, TITLE_PLAY},
        {74, VK_DOWN, 122, TITLE_EXIT}, {122, VK_UP, 74, TITLE_OPTIONS}, {122, VK_DOWN, 24, TITLE_PLAY},
        {49, VK_DOWN, 74, TITLE_OPTIONS}, {50, VK_DOWN, 122, TITLE_EXIT}, {97, VK_UP, 24, TITLE_PLAY},
        {98, VK_UP, 74, TITLE_OPTIONS},
    };
    TitleStep();  // the keys taken as held at the start are seen up
    for (const auto& move : moves) {
        g_title.pointerY = move.y;
        Press(move.vk);
        EXPECT_EQ(g_title.pointerY, move.to) << move.y;
        EXPECT_EQ(g_title.selection, move.selection) << move.y;
    }
}

TEST_F(Title, TheMouseMovesThePointerInsideTheMenu) {
    // The move of 500 stops at the right limit, 123, while the 40 down is taken in full, from row
    // 6 to 46, still short of the options at 50. The later 200 down stops at 144.
    kit_cursor_move(320 + 500, 240 + 40);
    TitleStep();
    EXPECT_EQ(g_title.pointerX, 123);
    EXPECT_EQ(g_title.pointerY, 46);
    EXPECT_EQ(g_title.selection, TITLE_PLAY);
    kit_cursor_move(320, 240 + 200);
    TitleStep();
    EXPECT_EQ(g_title.pointerY, 144);
    EXPECT_EQ(g_title.selection, TITLE_EXIT);
}

TEST_F(Title, ANewClickOrFireTakesTheSelection) {
    ControlsKeyDown('Z');  // held from before the screen: ignored
    EXPECT_TRUE(TitleStep());
    EXPECT_TRUE(TitleStep());
    ControlsKeyUp('Z');
    g_title.pointerY = 74;
    // This step sees Z up, without which the press below would count as the old one still held.
    EXPECT_TRUE(TitleStep());
    ControlsKeyDown('Z');
    EXPECT_FALSE(TitleStep());
    EXPECT_EQ(g_title.selection, TITLE_OPTIONS);

    // Z is still down here, but a reset takes it as held, so it is the mouse button that ends the
    // next step. Play is selected because the reset also moves the pointer back from the options.
    TitleReset();
    display_->SetLeftDown(1);
    EXPECT_FALSE(TitleStep());
    display_->SetLeftDown(0);
    EXPECT_EQ(g_title.selection, TITLE_PLAY);
}

TEST_F(Title, EscChoosesExit) {
    const size_t start = host_.presents();
    bool typed = false;
    player_ = [&] {
        if (!typed && host_.presents() == start + 4) {
            Type(27);
            typed = true;
        }
    };
    EXPECT_EQ(TitleRun(), TITLE_EXIT);
    // An equal count means that the loop leaves on Esc without presenting another frame.
    EXPECT_EQ(host_.presents(), start + 4);
}

TEST_F(Title, TheCreditsComeAfter810IdleStepsThenTheTitleAgain) {
    // The odd value is a marker: once it changes, the callback knows that the credits have begun.
    g_credits.scroll = 12345;  // CreditsRun starts it at -480
    int32_t titleStepsAtCredits = -1;
    int stage = 0;
    int32_t movedAt = -1;
    // Stage 0 waits for the credits and ends them, stage 1 waits for the title to run again, and
    // stage 2 means Esc was typed. Step 20 can be met in stage 1 only if the title's count starts
    // over after 810. movedAt keeps the mouse to one move a step, however often the callback runs.
    player_ = [&] {
        if (stage == 0 && g_credits.scroll != 12345) {
            titleStepsAtCredits = g_title.steps;
            Type('c');  // a key ends the credits
            stage = 1;
        } else if (stage == 1 && g_title.steps == 20) {
            Type(27);
            stage = 2;
        } else if (stage == 0 && g_title.steps % 100 == 50 && g_title.steps != movedAt) {
            MoveMouse(3, 0);  // input does not delay the credits
            movedAt = g_title.steps;
        }
    };
    EXPECT_EQ(TitleRun(), TITLE_EXIT);
    EXPECT_EQ(titleStepsAtCredits, 810);
    EXPECT_EQ(stage, 2);
}

// ---------------------------------------------------------------- continue

class Continue : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        PlayerReadMouse();
        // The pointer starts at the middle of its box, which spans 20 to 460 across and 400 to 460
        // down.
        g_continue = ContinueState{240, 430, 0, 0, 0xFF, 0};
    }
    void TearDown() override {
        ControlsKeyUp('Z');
        ShooterGame::TearDown();
    }
};

TEST_F(Continue, AClickAnswersByThePointersSide) {
    // The answer changes between columns 239 and 240: left of that is yes, 1, and the rest is no,
    // 0. The two fire cases sit on the box's outer edges.
    const struct {
        int32_t x;
        bool fire;
        uint8_t answer;
    } clicks[] = {{239, false, 1}, {240, false, 0}, {20, true, 1}, {460, true, 0}};
    for (const auto& click : clicks) {
        g_continue = ContinueState{click.x, 430, 0, 0, 0, 0};
        if (click.fire)
            ControlsKeyDown('Z');
        else
            display_->SetLeftDown(1);
        EXPECT_FALSE(ContinueStep()) << click.x;
        EXPECT_EQ(g_continue.answer, click.answer) << click.x;
        ControlsKeyUp('Z');
        display_->SetLeftDown(0);
        ContinueStep();  // the button seen up again
    }
}

TEST_F(Continue, HeldDirectionsMoveThePointerTenAStepWithinItsBox) {
    // The last four rows start less than ten from an edge and must stop on it: 25 - 10 would be 15
    // but gives 20, and 458 + 10 would be 468 but gives 460.
    const struct {
        uint32_t vk;
        int32_t x, y;
        int32_t toX, toY;
    } moves[] = {{VK_LEFT, 240, 430, 230, 430}, {VK_RIGHT, 240, 430, 250, 430}, {VK_UP, 240, 430, 240, 420},
                 {VK_DOWN, 240, 430, 240, 440}, {VK_LEFT, 25, 430, 20, 430},   {VK_RIGHT, 455, 430, 460, 430},
                 {VK_UP, 240, 405, 240, 400},   {VK_DOWN, 240, 458, 240, 460}};
    for (const auto& move : moves) {
        g_continue.pointerX = move.x;
        g_continue.pointerY = move.y;
        ControlsKeyDown(move.vk);
        ContinueStep();
        ControlsKeyUp(move.vk);
        EXPECT_EQ(g_continue.pointerX, move.toX) << move.vk;
        EXPECT_EQ(g_continue.pointerY, move.toY) << move.vk;
    }
}

// No input is given, so ContinueRun has to end by its own step count. At two presents a step, 299
// steps make about 598, and the bound of 500 leaves room for fewer.
TEST_F(Continue, UnansweredItSaysNoAfter299Steps) {
    const size_t start = host_.presents();
    EXPECT_EQ(ContinueRun(), 0);
    EXPECT_EQ(g_continue.steps, 299);
    // About two presents a step at 60 frames a second.
    EXPECT_GT(host_.presents(), start + 500);
}

TEST_F(Continue, EscSaysNoAtOnce) {
    const size_t start = host_.presents();
    bool typed = false;
    player_ = [&] {
        // The flag keeps Esc to a single key press even if the callback runs again at the same
        // present count.
        if (!typed && host_.presents() == start + 3) {
            Type(27);
            typed = true;
        }
    };
    // Pointing at "yes" does not matter.
    g_continue.pointerX = 100;
    EXPECT_EQ(ContinueRun(), 0);
    EXPECT_EQ(host_.presents(), start + 3);
}

}  // namespace
