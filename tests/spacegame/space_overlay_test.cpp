// The space game's overlay over a small HUD level: the status bar with its
// lives and weapon, and the banners centred on x = 80 with their
// characters narrowed until they fit.
#include "spacegame/space_overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/game_data.h"
#include "shell/hud_fixture.h"
#include "spacegame/space_state.h"

namespace {

// The overlay picks its texts from global state, so SetUp clears that state and each test sets
// just what it needs. The progress, pause flag and game-over timer are cleared again in TearDown
// because globals outlive the test object.
class SpaceOverlayTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        scene_loaded = 1;  // the fixture's level stands in for the space scene
        progress = SpaceProgress{};
        camera = SpaceCamera{};
        paused = menu_open = attract_mode = demo_ended = 0;
        game_over_timer = still_screen = 0.0f;
        key_repeat_guard = 0.0f;
    }
    void TearDown() override {
        scene_loaded = 0;
        progress = SpaceProgress{};
        paused = 0;
        game_over_timer = 0.0f;
        HudTest::TearDown();
    }

    // Counts icons by area: each is a solid 6 x 6 block, so 216 pixels of the symbol colour mean
    // six icons.
    int symbols_drawn() const { return box_of(kLifeSymbolColour).count / (6 * 6); }
};

TEST_F(SpaceOverlayTest, TheBarShowsScoreJumpsAndUpToSixLifeIcons) {
    progress.score = 1234;
    progress.jumps_left = 3;
    const struct {
        int lives, symbols;
        std::string number;
    } cases[] = {{0, 0, ""}, {1, 1, ""}, {6, 6, ""}, {7, 1, "7"}};
    for (const auto& c : cases) {
        // Without a blank frame the six icons of the third case would still be there when seven
        // lives should leave one.
        frame.assign(frame.size(), 0);
        progress.lives = c.lives;
        Draw_Status_Bar();
        EXPECT_EQ(text_of(12), "12343") << "the score centred on 100, the jumps on 200";
        EXPECT_EQ(symbols_drawn(), c.symbols) << c.lives;
        EXPECT_EQ(text_of(33), c.number) << c.lives;
    }
}

TEST_F(SpaceOverlayTest, TheJumpsWordKeepsItsErrorText) {
    sprites[297].defined = 0;
    expect_fatal(Draw_Status_Bar, "Error: you must define sprite number 297 (pellets word)");
    sprites[297].defined = 1;
}

// x = 80 - trunc(n (w - 2) / 2), w narrowed to trunc(125 / n) + 2 when
// n (w - 2) > 125.
TEST_F(SpaceOverlayTest, BannersAreCentredAndNarrowedToFit) {
    // Traced for 14 characters at base width 14: 14 * 12 = 168 exceeds 125, so the width becomes
    // 125 / 14 + 2 = 10 and x = 80 - 14 * 8 / 2 = 24. Ten characters take 120, still fit, and keep
    // width 14 at x = 20.
    const struct {
        const char* text;
        bool level_banner;  // base width 10, else 14
        int x, width;
    } cases[] = {
        {"ABCDE", false, 50, 14},       {"ABCDEFGHIJ", false, 20, 14},    {"ABCDEFGHIJKLMN", false, 24, 10},
        {"ABCDEFGHIJKLMNOPQRST", false, 20, 8}, {"ABC 1", true, 60, 10}, {"ABCDEFGH 1", true, 40, 10},
        {"ABCDEFGHIJKL 1", true, 24, 10}, {"ABCDEFGHIJKLMNOPQR 1", true, 20, 8},
    };
    std::string text;
    for (const auto& c : cases) {
        text = c.text;
        frame.assign(frame.size(), 0);
        if (c.level_banner) {
            // The overlay adds the space and level number itself, so the message handed over lacks
            // the final " 1" that the expected text has.
            text.resize(text.size() - 2);
            game_messages[22] = text.data();
            progress.level = 1;
            camera.fly_in = 1;
            paused = 0;
        } else {
            game_messages[18] = text.data();
            camera.fly_in = 0;
            paused = 1;
        }
        Game_Overlay(1.0f);
        const int height = c.level_banner ? 10 : 14;
        // Samples the middle row of a banner whose top is at 45: row 50 for the level banner, 52
        // for the pause text.
        const std::vector<ReadGlyph> line = read_line(45 + height / 2);
        ASSERT_FALSE(line.empty()) << c.text;
        const int n = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(line.front().x, column_of(c.x, c.width)) << c.text;
        // Characters advance by width - 2, so the last one shows a wrong width that the first
        // might hide: 14 characters at width 10 from x = 24 put it at 24 + 8 * 13 = 128.
        EXPECT_EQ(line.back().x, column_of(c.x + (c.width - 2) * (n - 1), c.width)) << c.text;
    }
}

// The game-over countdown waits while the menu is open, and its banner waits
// with it under the menu: the frame is the same with and without it.
TEST_F(SpaceOverlayTest, TheGameOverBannerWaitsUnderTheMenu) {
    char over[] = "GAME OVER";
    game_messages[21] = over;
    camera.fly_in = 0;
    // Returns a copy of the frame, so a picture kept from one call survives the next call's
    // clearing.
    const auto overlay_with = [&](float timer) {
        frame.assign(frame.size(), 0);
        game_over_timer = timer;
        Game_Overlay(1.0f);
        return frame;
    };
    overlay_with(50.0f);
    EXPECT_EQ(text_of(52), "GAMEOVER");
    menu_open = 1;
    const std::vector<u8> under_menu = overlay_with(50.0f);
    EXPECT_EQ(game_over_timer, 50.0f) << "the countdown waits";
    EXPECT_EQ(under_menu, overlay_with(0.0f));
    menu_open = 0;
}

TEST_F(SpaceOverlayTest, TheAttractModeShowsItsTextsButNoBar) {
    char demo[] = "DEMO", press[] = "PRESS ANY KEY";
    game_messages[19] = demo;
    game_messages[20] = press;
    attract_mode = 1;
    progress.score = 1234;
    Game_Overlay(1.0f);
    EXPECT_EQ(text_of(12), "") << "no status bar in the attract mode";
    // Here the text is right-aligned, not centred: four characters advancing by 6 take 24 columns
    // and end at 155, so they start at 131.
    EXPECT_EQ(read_line(100).front().x, column_of(155 - 6 * 4, 8));
    EXPECT_FALSE(read_line(100).front().shaded);
    EXPECT_EQ(text_of(113), "PRESSANYKEY");
    EXPECT_TRUE(read_line(113).front().shaded) << "the second line is drawn at light 7";
    frame.assign(frame.size(), 0);
    still_screen = 50.0f;
    Game_Overlay(1.0f);
    EXPECT_EQ(text_of(100), "") << "a still picture hides the first line";
    EXPECT_EQ(text_of(113), "PRESSANYKEY");
    EXPECT_EQ(still_screen, 49.0f);
    attract_mode = 0;
    still_screen = 0.0f;
}

}  // namespace
