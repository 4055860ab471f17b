// The space game's menu driven through the key table: its pages and wraps,
// the volumes, the Stars and Planets switches, the high-score page, a new
// game and an abandoned one.
#include "spacegame/space_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/memory.h"
#include "shell/high_scores.h"
#include "shell/hud_fixture.h"
#include "shell/shell_state.h"
#include "space_flow_fixture.h"

namespace {

class SpaceMenuTest : public SpaceFlowTest {
protected:
    void SetUp() override {
        SpaceFlowTest::SetUp();
        in_a_game();
        menu_open = 1;
        paused = 1;
    }
    void open(u8 page, s32 selection) {
        menu_page = page;
        menu_selection = selection;
    }
};

TEST_F(SpaceMenuTest, TheSelectionWrapsOnEveryPage) {
    const struct {
        u8 page;
        u8 attract;
        s32 first, last;
    } cases[] = {
        {MENU_MAIN, 0, 0, 5}, {MENU_MAIN, 1, 0, 5},         {MENU_QUIT, 0, 4, 5},
        {MENU_ABANDON, 0, 4, 5}, {MENU_GAME_OPTIONS, 0, 1, 3}, {MENU_SOUND_VIDEO, 0, 0, 5},
    };
    for (const auto& c : cases) {
        attract_mode = c.attract;
        open(c.page, c.last);
        menu_key(kDown);
        EXPECT_EQ(menu_selection, c.first) << int(c.page);
        menu_key(kUp);
        EXPECT_EQ(menu_selection, c.last) << int(c.page);
    }
    attract_mode = 0;
    EXPECT_EQ(effects_played, std::vector<s32>(12, 10));
}

TEST_F(SpaceMenuTest, TheGameOptionsPageNeverSelectsItsEmptyFirstLine) {
    open(MENU_GAME_OPTIONS, 0);
    Game_Menu(1.0f);
    EXPECT_EQ(menu_selection, 1);
    menu_key(kUp);
    EXPECT_EQ(menu_selection, 3);
    open(MENU_MAIN, 1);
    menu_key(kReturn);
    EXPECT_EQ(menu_page, MENU_GAME_OPTIONS);
    EXPECT_EQ(menu_selection, 1) << "the planets' line";
    const u8 planets = planets_on, stars = stars_on;
    menu_key(kReturn);
    EXPECT_EQ(planets_on, !planets);
    menu_key(kDown);
    menu_key(kFire);
    EXPECT_EQ(stars_on, !stars);
    menu_key(kDown);
    menu_key(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 1);
    planets_on = planets;
    stars_on = stars;
}

// The main page's choices: the page each opens and the line it selects
// there (the game options and the quit page keep the main page's line; the
// sound and video page opens on the music's volume, not on a display line
// that one stray Return would act on).
TEST_F(SpaceMenuTest, MainPageChoicesOpenTheirPages) {
    const struct {
        s32 item;
        u8 page;
        s32 selection;
    } cases[] = {{0, MENU_ABANDON, 5}, {1, MENU_GAME_OPTIONS, 1}, {2, MENU_HIGH_SCORES, 0},
                 {4, MENU_SOUND_VIDEO, 0}, {5, MENU_QUIT, 5}};
    for (const auto& c : cases) {
        open(MENU_MAIN, c.item);
        menu_key(kReturn);
        EXPECT_EQ(menu_page, c.page) << c.item;
        EXPECT_EQ(menu_selection, c.selection) << c.item;
        Free_Hi_Scores();
    }
}

// A line too long for the menu's room is narrowed until the whole line fits
// it: "SOUND AND VIDEO" (15 characters) is drawn 9 units wide, 7 apart,
// from x = 79 - 15 * 7 / 2.
class SpaceMenuLayoutTest : public HudTest {};

TEST_F(SpaceMenuLayoutTest, ALongLineIsNarrowedUntilTheWholeLineFits) {
    char long_line[] = "SOUND AND VIDEO";
    game_messages[23] = long_line;
    menu_page = MENU_MAIN;
    menu_selection = 4;  // drawn opaque: the fixture's blend leaves translucent lines unseen
    Game_Menu(1.0f);
    game_messages[23] = nullptr;
    const std::vector<ReadGlyph> line = read_line(14 + 16 * 4 + 7);
    ASSERT_EQ(line.size(), 13u) << "the blanks draw nothing";
    EXPECT_EQ(line[1].x - line[0].x, 7);
    EXPECT_EQ(line.front().x, column_of(79 - 15 * 7 / 2, 9));
}

// The bars of the sound and video page, from messages 24 to 27: one '*'
// over the bar's '-' per ten percent, in a copy of the message.
TEST_F(SpaceMenuTest, VolumeLinesMarkTheirBar) {
    const struct {
        s32 volume;
        const char* music;
        const char* sound;
    } cases[] = {
        {0, "MUSIC OFF", "SOUND OFF"},
        {10, "MUSIC *---------", "SOUND *---------"},
        {55, "MUSIC ----*-----", "SOUND ----*-----"},
        {100, "MUSIC ---------*", "SOUND ---------*"},
    };
    char line[MENU_LINE_SIZE];
    for (const auto& c : cases) {
        music_volume = sound_volume = c.volume;
        EXPECT_STREQ(Menu_Volume_Text(line, true, 24, 25), c.music);
        EXPECT_STREQ(Menu_Volume_Text(line, false, 26, 27), c.sound);
    }
    EXPECT_STREQ(game_messages[24], "MUSIC ----------") << "the message itself is left as it was";
}

TEST_F(SpaceMenuTest, VolumesStepWithinTheBarAndReturnWraps) {
    open(MENU_SOUND_VIDEO, 0);
    music_volume = 100;
    menu_key(kRight);
    EXPECT_EQ(music_volume, 100);
    menu_key(kReturn);
    EXPECT_EQ(music_volume, 0);
    menu_key(kLeft);
    EXPECT_EQ(music_volume, 0);
    menu_key(kRight);
    EXPECT_EQ(music_volume, 10);
    menu_key(kDown);
    menu_key(kLeft);
    EXPECT_EQ(sound_volume, 70);
    EXPECT_EQ(effects_played, (std::vector<s32>{9, 9, 9, 9, 10, 9}));
    open(MENU_SOUND_VIDEO, 5);
    menu_key(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 4) << "the back line leads to the page's own line";
}

TEST_F(SpaceMenuTest, EscLeadsBackToTheLineThatOpenedThePage) {
    const struct {
        u8 page;
        s32 back_to;
    } cases[] = {{MENU_QUIT, 0}, {MENU_HIGH_SCORES, 2}, {MENU_ABANDON, 0}, {MENU_GAME_OPTIONS, 1}, {MENU_SOUND_VIDEO, 0}};
    for (const auto& c : cases) {
        open(c.page, 4);
        menu_key(kEsc);
        EXPECT_EQ(menu_page, MENU_MAIN) << int(c.page);
        EXPECT_EQ(menu_selection, c.back_to) << int(c.page);
        EXPECT_EQ(menu_open, 1);
    }
    menu_key(kEsc);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(paused, 0) << "the game goes on";
    EXPECT_EQ(effects_played, std::vector<s32>(6, 8));
}

// Each visit of the high-score page loads the table; leaving it frees it,
// so the allocation table does not grow however often it opens.
TEST_F(SpaceMenuTest, TheHighScorePageOpenedAndClosed500TimesLeavesNothingBehind) {
    write_ten_rows();
    const s32 held = zq_mem_total();
    for (int i = 0; i < 500; ++i) {
        open(MENU_MAIN, 2);
        menu_key(kReturn);
        ASSERT_EQ(menu_page, MENU_HIGH_SCORES);
        ASSERT_TRUE(high_scores.loaded);
        menu_key(0x1E);  // any key
        ASSERT_EQ(menu_page, MENU_MAIN);
        ASSERT_EQ(menu_selection, 2);
    }
    EXPECT_EQ(zq_mem_total(), held);
    EXPECT_FALSE(high_scores.loaded);
}

TEST_F(SpaceMenuTest, ANewGameStartsLevelOneFromTheAttractMode) {
    attract_mode = 1;
    progress.level = 4;
    progress.loop = 2;
    progress.score = 5000;
    progress.weapon = 2;
    progress.lives = 0;
    progress.jumps_left = 0;
    open(MENU_MAIN, 0);
    menu_key(kReturn);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(attract_mode, 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(progress.level, 1);
    EXPECT_EQ(progress.loop, 0);
    EXPECT_EQ(progress.score, 0);
    EXPECT_EQ(progress.weapon, 0);
    EXPECT_EQ(progress.lives, 3);
    EXPECT_EQ(progress.jumps_left, 3);
    EXPECT_EQ(camera.fly_in, 1);
    EXPECT_EQ(timer_ticks.load(), 1);
}

TEST_F(SpaceMenuTest, AbandoningAGameHandsOverToTheAttractModeWithTheMenuOpen) {
    open(MENU_MAIN, 0);
    menu_key(kReturn);
    EXPECT_EQ(menu_page, MENU_ABANDON);
    EXPECT_EQ(menu_selection, 5) << "the answer that keeps the game";
    menu_key(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(attract_mode, 0);
    open(MENU_ABANDON, 4);
    menu_key(kReturn);
    EXPECT_EQ(attract_mode, 1);
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 0);
}

}  // namespace
