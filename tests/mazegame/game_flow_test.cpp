// The maze game's frame-level control driven as the main loop drives it:
// Game_Overlay, then Game_Flow, then the logic steps unless the shell holds
// them back. The transitions between the modes (a lost life, the game over
// and the name entry, the next level and lap, the hub, a key in a demo, the
// pause key), the banners' places over a small level, and a frame of the
// generated first level with its banner and status bar kept as a picture.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "maze_play_fixture.h"
#include "mazegame/attract_mode.h"
#include "mazegame/game_flow.h"
#include "mazegame/game_menu.h"
#include "mazegame/maze_shell.h"
#include "mazegame/world_list.h"
#include "platform/crt_random.h"
#include "shell/game_data.h"
#include "shell/game_variant.h"
#include "shell/high_scores.h"
#include "shell/key_repeat.h"
#include "shell/hud_fixture.h"
#include "shell/shell_state.h"
#include "tile3d/frame_png.h"
#include "tile3d/shell_hooks.h"
#include "tile3d/viewport.h"

namespace {

constexpr u8 kEsc = 0x01, kPause = 0x19, kReturn = 0x1C, kSpace = 0x39, kAnyKey = 0x1E;
constexpr u8 kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;

// A room with a portal pair of world 2 ('c' shows it, 'd' enters it).
const std::vector<std::string> kRoom = {
    "#######",
    "#P.c.d#",
    "#.....#",
    "#..E..#",
    "#######",
};
constexpr int kPortalShowColumn = 3, kPortalEnterColumn = 5, kPortalRow = 1;

std::vector<s32> played;  // the effects played, in order; the sound hook fills it

bool in_hub() { return std::strcmp(level_definition_path, HUB_LEVEL_DEFINITION) == 0; }

// Every world of `count` levels, all the test room; the former lists back
// after.
class TestWorlds {
public:
    explicit TestWorlds(int count) {
        for (int w = 0; w < WORLD_COUNT; ++w) {
            saved_[w] = WorldList[w];
            set(w, count);
        }
    }
    ~TestWorlds() {
        for (int w = 0; w < WORLD_COUNT; ++w) WorldList[w] = saved_[w];
    }
    void set(int world, int count) {
        WorldList[world].name = name_;
        WorldList[world].level_count = static_cast<u8>(count);
        for (int i = 0; i < count; ++i) WorldList[world].level[i] = {stem_, song_, {100, 100, 100, 100, 100}};
    }

private:
    std::array<WorldInfo, WORLD_COUNT> saved_{};
    char name_[6] = "WORLD";
    char stem_[5] = "TEST";
    char song_[1] = "";
};

class GameFlowTest : public MazePlayTest {
protected:
    void SetUp() override {
        MazePlayTest::SetUp();
        played.clear();
        set_play_sound_hook([](s32 effect) { played.push_back(effect); });
        WorldSelection = 0;
        game_over_timer = 0.0f;
        menu_open = 0;
        menu_page = MENU_MAIN;
        name_entry_open = 0;
        edited_high_score = -1;
        play(kRoom);
        TestRoomAsHubAndStill();
    }
    void TearDown() override {
        Free_Hi_Scores();
        set_play_sound_hook(nullptr);
        WorldSelection = 0;
        game_over_timer = 0.0f;
        menu_open = 0;
        name_entry_open = 0;
        edited_high_score = -1;
        MazePlayTest::TearDown();
    }

    // One frame of the main loop `ticks` long with `code` held (0: none):
    // the overlay, the flow, then a step unless the shell holds them back.
    void frame(float ticks, u8 code = 0) {
        keys_.fill(0);
        if (code) keys_[code] = 1;
        Key_Repeat_Frame();
        Game_Overlay(ticks);
        Game_Flow(ticks);
        if (!maze_variant.step_suppressed()) Maze_Step();
        keys_.fill(0);
    }

    // The high-score file with ten scores, each "AAA".
    static void write_high_scores(const std::array<s32, HIGH_SCORE_ENTRIES>& scores) {
        std::vector<uint8_t> bytes;
        for (s32 score : scores) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(score >> (8 * i)));
            for (char c : {'A', 'A', 'A', '\0'}) bytes.push_back(static_cast<uint8_t>(c));
        }
        write_bytes("data/hi_score.dat", bytes);
    }

    // The attract mode with the menu open on its main page, a level in place.
    void expect_attract_with_menu() {
        EXPECT_EQ(menu_open, 1);
        EXPECT_EQ(menu_page, MENU_MAIN);
        EXPECT_EQ(name_entry_open, 0);
        EXPECT_EQ(edited_high_score, -1);
        EXPECT_EQ(game_over_timer, 0.0f);
        EXPECT_EQ(high_scores.loaded, 0);
        EXPECT_EQ(level_loaded, 1);
        EXPECT_EQ(level_complete, 0);  // a new level set-up, not the game's
    }

    TestWorlds worlds_{24};
};

// A lost life takes one of the lives: with lives left the level starts
// again; with none the game-over countdown starts and the steps stop.
TEST_F(GameFlowTest, ALostLifeRestartsTheLevelOrStartsTheGameOver) {
    struct Case {
        s32 lives;
        bool game_over;
    };
    for (const Case& c : {Case{3, false}, Case{2, false}, Case{1, true}, Case{0, true}}) {
        run_start();
        game_over_timer = 0.0f;
        game_paused = 0;
        played.clear();
        game_progress.lives = c.lives;
        put_player(2, 2, DIRECTION_LEFT);
        maze_player.death_state = 1;
        life_lost = 1;
        Game_Flow(1.0f);
        EXPECT_EQ(life_lost, 0) << c.lives;
        EXPECT_EQ(maze_player.death_state, 0) << c.lives;
        EXPECT_EQ(game_progress.lives, c.lives - 1);
        if (c.game_over) {
            EXPECT_EQ(game_over_timer, GAME_OVER_TIME) << c.lives;
            EXPECT_EQ(game_paused, 1) << c.lives;
            EXPECT_EQ(played, std::vector<s32>{11}) << c.lives;
            EXPECT_TRUE(maze_variant.step_suppressed()) << c.lives;
        } else {
            EXPECT_EQ(game_over_timer, 0.0f) << c.lives;
            EXPECT_EQ(level_start_timer, LEVEL_START_TIME) << c.lives;  // the level's countdown again
            EXPECT_EQ(maze_player.x, player_start.x) << c.lives;
            EXPECT_EQ(maze_player.z, player_start.z) << c.lives;
            EXPECT_FALSE(maze_variant.step_suppressed()) << c.lives;
        }
    }
}

// A score that does not beat the fifth row: the countdown runs out and the
// attract mode takes over with the menu open; the file is not written.
TEST_F(GameFlowTest, AnUnrankedGameOverReturnsToTheAttractModeWithTheMenu) {
    game_progress.lives = 1;
    game_progress.score = HIGH_SCORE_DEFAULT;  // equal to every row of the defaults
    life_lost = 1;
    frame(1.0f);
    ASSERT_EQ(game_over_timer, GAME_OVER_TIME);
    frame(60.0f);
    EXPECT_EQ(game_over_timer, GAME_OVER_TIME - 60.0f);
    EXPECT_EQ(menu_open, 0);
    // The menu opened meanwhile holds the countdown until it closes.
    frame(1.0f, kEsc);
    ASSERT_EQ(menu_open, 1);
    const float held = game_over_timer;
    frame(MENU_ESC_GUARD + 100.0f);
    EXPECT_EQ(game_over_timer, held);
    EXPECT_EQ(high_scores.loaded, 0);
    frame(1.0f, kEsc);
    ASSERT_EQ(menu_open, 0);
    EXPECT_TRUE(maze_variant.step_suppressed());  // the game is over, though no longer paused
    first_demo = 0;
    frame(40.0f);
    expect_attract_with_menu();
    EXPECT_FALSE(std::filesystem::exists("data/hi_score.dat"));
    EXPECT_EQ(game_paused, 0);
}

// A ranked score takes its row, the rows below move down and the last drops
// out; the name is edited letter by letter, the letters cycling at both
// ends, and confirming after the third letter saves the table.
TEST_F(GameFlowTest, ARankedScoreIsNamedAndSaved) {
    write_high_scores({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    game_progress.lives = 1;
    game_progress.score = 950;
    life_lost = 1;
    frame(1.0f);
    frame(GAME_OVER_TIME);
    ASSERT_EQ(name_entry_open, 1);
    EXPECT_EQ(edited_high_score, 1);
    EXPECT_EQ(game_over_timer, 1.0f);
    EXPECT_TRUE(maze_variant.step_suppressed());
    EXPECT_EQ(high_scores.score[2], 900);
    EXPECT_EQ(high_scores.score[9], 200);
    // The cursor blinks every 10 ticks.
    const u8 blink = name_cursor_blink;
    frame(4.0f);
    EXPECT_EQ(name_cursor_blink, blink);
    frame(6.0f);
    EXPECT_NE(name_cursor_blink, blink);
    frame(9.0f);
    EXPECT_NE(name_cursor_blink, blink);

    struct Press {
        u8 key;
        const char* name;
        s32 index;
        s32 sound;
    };
    const Press presses[] = {
        {kUp, "BAA", 0, 17},     {kDown, "AAA", 0, 17},   {kDown, " AA", 0, 17},   {kDown, "=AA", 0, 17},
        {kUp, " AA", 0, 17},     {kLeft, " AA", 0, -1},   {kRight, " AA", 1, 18},  {kUp, " BA", 1, 17},
        {kReturn, " BA", 2, 18}, {kSpace, " BA", 3, 18},  {kUp, " BA", 3, -1},     {kRight, " BA", 3, -1},
        {kLeft, " BA", 2, 18},   {kDown, " B ", 2, 17},   {kDown, " B=", 2, 17},   {kRight, " B=", 3, 18},
    };
    for (const Press& p : presses) {
        played.clear();
        Reset_Key_Repeat();                   // the last key was let go
        frame(MENU_ESC_GUARD + 1.0f, p.key);  // long enough for the key repeat guard to run out
        EXPECT_STREQ(high_scores.name[1], p.name) << int(p.key);
        EXPECT_EQ(name_letter_index, p.index) << int(p.key);
        EXPECT_EQ(played, p.sound < 0 ? std::vector<s32>{} : std::vector<s32>{p.sound}) << int(p.key);
    }
    // A held key waits for its repeat.
    Reset_Key_Repeat();
    frame(1.0f, kLeft);
    frame(1.0f, kLeft);
    EXPECT_EQ(name_letter_index, 2);
    frame(MENU_ESC_GUARD + 1.0f);
    frame(MENU_ESC_GUARD + 1.0f, kRight);
    frame(1.0f, kReturn);  // the menu that opens in its place does not take it
    expect_attract_with_menu();
    const std::vector<uint8_t> saved = file_bytes("data/hi_score.dat");
    ASSERT_EQ(saved.size(), static_cast<size_t>(HIGH_SCORE_FILE_BYTES));
    const s32 scores[] = {1000, 950, 900, 800, 700, 600, 500, 400, 300, 200};
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        const uint8_t* entry = saved.data() + 8 * i;
        EXPECT_EQ(entry[0] | entry[1] << 8 | entry[2] << 16 | entry[3] << 24, scores[i]) << i;
        const std::string name(reinterpret_cast<const char*>(entry + 4), 4);
        EXPECT_EQ(name, i == 1 ? std::string(" B=\0", 4) : std::string("AAA\0", 4)) << i;
    }
}

// A completed level leads on once its countdown is over: to the next level
// of the world, or after the world's last to level 1 on the next lap of
// every world, in world 1 or, with world selection, in the hub.
TEST_F(GameFlowTest, ACompletedLevelLeadsToTheNextLevelLapOrTheHub) {
    struct Case {
        u8 selection;
        s32 world, level;
        s32 next_level, lap;
        bool hub;
        s32 world_after;
    };
    const Case cases[] = {
        {0, 0, 5, 6, 1, false, 0},
        {0, 0, 24, 1, 2, false, 0},
        {1, 1, 7, 8, 1, false, 1},
        {1, 1, 24, 1, 2, true, 1},
    };
    for (const Case& c : cases) {
        game_progress = GameProgress{};
        WorldSelection = c.selection;
        game_progress.world = c.world;
        game_progress.level[c.world] = c.level;
        std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\TEST.DEF");
        std::snprintf(level_map_path, LEVEL_PATH_SIZE, "LEVEL\\TEST.MAP");
        Setup_Level(319, 199);
        level_complete = 1;
        level_start_timer = 10.0f;
        frame(5.0f);
        EXPECT_EQ(game_progress.level[c.world], c.level) << c.level << ": the countdown still runs";
        level_start_timer = 0.0f;
        Game_Overlay(1.0f);
        Game_Flow(1.0f);
        EXPECT_EQ(game_progress.level[c.world], c.next_level) << c.level;
        for (s32 lap : game_progress.lap) EXPECT_EQ(lap, c.lap) << c.level;
        EXPECT_EQ(in_hub(), c.hub) << c.level;
        EXPECT_EQ(game_progress.world, c.world_after) << c.level;
        EXPECT_EQ(level_loaded, 1) << c.level;
        EXPECT_EQ(level_complete, 0) << c.level;
        if (c.hub) {
            EXPECT_EQ(hub_countdown, HUB_TIME) << c.level;
        }
    }
}

// In the hub a portal's other tile shows its world without starting it; when
// the countdown runs out the portal under the player starts, or, on no
// portal, a world by chance. A world without levels leads nowhere.
TEST_F(GameFlowTest, TheHubsCountdownStartsThePortalUnderThePlayerOrAWorldByChance) {
    Start_Hub();
    run_start();
    put_player(kPortalShowColumn, kPortalRow, DIRECTION_LEFT);
    Maze_Step();
    ASSERT_EQ(portal_world, 2);
    frame(HUB_TIME / 2);
    EXPECT_TRUE(in_hub());
    frame(HUB_TIME / 2);
    EXPECT_FALSE(in_hub());
    EXPECT_EQ(game_progress.world, 1);
    EXPECT_EQ(hub_countdown, 0.0f);

    // On no portal: rand mod 3 + 1.
    game_progress.world = 0;
    Start_Hub();
    run_start();
    put_player(1, 2, DIRECTION_LEFT);
    Maze_Step();
    ASSERT_EQ(portal_world, 0);
    crt_srand(7);
    const s32 chosen = crt_rand() % 3;
    crt_srand(7);
    frame(HUB_TIME);
    EXPECT_FALSE(in_hub());
    EXPECT_EQ(game_progress.world, chosen);

    // The entry tile of an empty world is inert.
    worlds_.set(1, 0);
    Start_Hub();
    run_start();
    put_player(kPortalEnterColumn, kPortalRow, DIRECTION_LEFT);
    frame(1.0f);
    ASSERT_EQ(portal_entry, 2);
    frame(1.0f);
    EXPECT_TRUE(in_hub());
    EXPECT_EQ(level_loaded, 1);
}

// During a demo any key opens the menu, which closes by itself after 1000
// ticks without input while the demo goes on behind it.
TEST_F(GameFlowTest, AKeyInADemoOpensTheMenuWhichClosesWhenLeftAlone) {
    demo_playback = 1;
    no_death = 0;
    frame(1.0f, kAnyKey);
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(game_paused, 0);
    EXPECT_EQ(no_death, 1);
    EXPECT_EQ(key_repeat_guard, MENU_ESC_GUARD);
    EXPECT_EQ(played, std::vector<s32>{16});
    for (int i = 0; i < 9; ++i) frame(100.0f);
    frame(99.0f);
    EXPECT_EQ(menu_open, 1);
    frame(1.0f);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(demo_playback, 1);
    EXPECT_EQ(level_loaded, 1);
    // In a game Esc opens it and pauses the game; no key but Esc does.
    demo_playback = 0;
    frame(MENU_ESC_GUARD, kAnyKey);
    EXPECT_EQ(menu_open, 0);
    frame(1.0f, kEsc);
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(game_paused, 1);
}

// A still picture ends when its ticks run out and the next entry of the
// attract mode takes its place; a recorded game, whose still time is 0,
// never ends that way.
TEST_F(GameFlowTest, AStillPictureEndsOnlyWhenItsTicksRunOut) {
    demo_playback = 1;
    menu_open = 1;  // the demo's menu stays out of the way of the steps
    menu_idle_timer = 1e9f;
    level_complete = 1;  // a mark on the level in place, which a new level set-up clears
    still_screen = 0.0f;
    Game_Overlay(500.0f);
    EXPECT_EQ(level_complete, 1);
    still_screen = 10.0f;
    Game_Overlay(6.0f);
    EXPECT_EQ(still_screen, 4.0f);
    EXPECT_EQ(level_complete, 1);
    Game_Overlay(6.0f);
    EXPECT_EQ(level_complete, 0);
    EXPECT_EQ(demo_over, 0);
    EXPECT_EQ(level_loaded, 1);
}

// Held down, the pause key pauses in the step and resumes in the overlay,
// once per 24 ticks of its repeat, not once a frame.
TEST_F(GameFlowTest, ThePauseKeyTogglesOncePer24TicksWhileHeld) {
    run_start();
    std::vector<int> toggles;
    u8 paused = game_paused;
    for (int f = 0; f < 100; ++f) {
        frame(2.0f, kPause);
        if (game_paused != paused) toggles.push_back(f);
        paused = game_paused;
    }
    ASSERT_GE(toggles.size(), 7u);
    EXPECT_EQ(toggles[0], 0);
    // The overlay's guard starts falling in the frame that sets it, the
    // step's in the next: a pause and its resume take 48 ticks together.
    for (size_t i = 1; i < toggles.size(); ++i) {
        const int ticks = 2 * (toggles[i] - toggles[i - 1]);
        EXPECT_GE(ticks, 22) << i;
        EXPECT_LE(ticks, 26) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(2 * (toggles[i] - toggles[i - 2]), 48) << i;
        }
    }
    // Not in a demo.
    game_paused = 0;
    key_repeat_guard = 0.0f;
    demo_playback = 1;
    frame(2.0f, kPause);
    EXPECT_EQ(game_paused, 0);
}

// The banners over the view, each centred on its column with its characters
// narrowed to fit, the demo's ending at the same place; read back from a
// small level drawn one pixel per screen unit.
class OverlayTextTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        saved_world_ = WorldList[0];
        WorldList[0].name = world_name_;
        level_loaded = 1;  // the fixture's level stands in for a set-up one
        // Nothing an earlier test left may start the next entry or a menu.
        demo_over = life_lost = menu_open = name_entry_open = 0;
        still_screen = 0.0f;
        game_progress = GameProgress{};
        game_progress.level[0] = 7;
        game_progress.lap[0] = 2;
    }
    void TearDown() override {
        WorldList[0] = saved_world_;
        level_loaded = 0;
        demo_playback = game_paused = 0;
        level_complete = start_banner = 0;
        level_start_timer = 0.0f;
        game_over_timer = hub_countdown = 0.0f;
        frightened_timer = extra_life_banner_timer = 0.0;
        portal_world = portal_entry = 0;
        std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\W01L01.DEF");
        HudTest::TearDown();
    }

    WorldInfo saved_world_{};
    char world_name_[7] = "MEADOW";
};

TEST_F(OverlayTextTest, EachBannerIsCentredOnItsColumn) {
    const char* const messages[][2] = {
        {"18", "PAUSED"},  {"19", "DEMO"},      {"20", "PRESS ANY KEY"}, {"21", "RUN"},
        {"22", "THE GAME IS OVER NOW"}, {"23", "ENTER"}, {"24", "LEVEL"}, {"25", "LAP"},
        {"26", "CHOOSE A WORLD"}, {"27", "WELL DONE"},  {"36", "EXTRA LIFE"}, {"49", "GET READY"},
    };
    for (const auto& m : messages) game_messages[std::stoi(m[0])] = const_cast<char*>(m[1]);
    enum Setting { HUB, PAUSED, DEMO, START, HUB_START, FRIGHTENED, GAME_OVER, EXTRA_LIFE, DONE, PORTAL };
    struct Case {
        Setting setting;
        int y, height;
        const char* text;
        int x, width, advance;
    };
    // x = c - trunc(n (w - 2) / 2), w narrowed to trunc(125 / n) + 2 when
    // n (w - 2) > 125; the demo's x = 155 - 6 n.
    const Case cases[] = {
        {HUB, 15, 14, "30", 68, 14, 12},
        {PAUSED, 45, 14, "PAUSED", 44, 14, 12},
        {DEMO, 95, 10, "DEMO", 131, 8, 6},
        {DEMO, 108, 10, "PRESS ANY KEY", 77, 8, 6},
        {START, 20, 10, "GET READY", 43, 10, 8},
        {START, 65, 12, "MEADOW", 49, 12, 10},
        {START, 80, 12, "LEVEL 7", 44, 12, 10},
        {HUB_START, 65, 12, "LAP 2", 54, 12, 10},
        {HUB_START, 80, 12, "CHOOSE A WORLD", 23, 10, 8},
        {FRIGHTENED, 70, 14, "RUN", 65, 12, 10},
        {GAME_OVER, 45, 14, "THE GAME IS OVER NOW", 20, 8, 6},
        {EXTRA_LIFE, 45, 14, "EXTRA LIFE", 20, 14, 12},
        {DONE, 70, 14, "WELL DONE", 43, 10, 8},
        {PORTAL, 64, 14, "ENTER", 59, 10, 8},
        {PORTAL, 80, 14, "MEADOW", 55, 10, 8},
    };
    for (const Case& c : cases) {
        const bool hub = c.setting == HUB || c.setting == HUB_START;
        std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "%s", hub ? HUB_LEVEL_DEFINITION : "LEVEL\\W01L01.DEF");
        hub_countdown = hub ? HUB_TIME : 0.0f;
        game_paused = c.setting == PAUSED;
        demo_playback = c.setting == DEMO;
        start_banner = c.setting == START || c.setting == HUB_START;
        level_start_timer = start_banner || c.setting == DONE ? 100.0f : 0.0f;
        frightened_timer = c.setting == FRIGHTENED ? 40.0 : 0.0;
        game_over_timer = c.setting == GAME_OVER ? 50.0f : 0.0f;
        extra_life_banner_timer = c.setting == EXTRA_LIFE ? 50.0 : 0.0;
        level_complete = c.setting == DONE;
        portal_world = c.setting == PORTAL ? 1 : 0;
        std::fill(frame.begin(), frame.end(), 0);
        Game_Overlay(1.0f);
        // Blanks draw nothing but take their place.
        const std::vector<ReadGlyph> line = read_line(c.y + c.height / 2);
        std::string shown, expected;
        for (const ReadGlyph& g : line) shown += g.character;
        for (const char* t = c.text; *t; ++t)
            if (*t != ' ') expected += *t;
        ASSERT_EQ(shown, expected) << c.y;
        const int n = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(line.front().x, column_of(c.x, c.width)) << c.text;
        EXPECT_EQ(line.back().x, column_of(c.x + c.advance * (n - 1), c.width)) << c.text;
    }
}

// The hub's countdown and the game-over banner stand still while the menu
// is open and wait under it: the frame is the same with and without them.
TEST_F(OverlayTextTest, TheHubCountdownAndGameOverWaitUnderTheMenu) {
    char over[] = "GAME OVER";
    game_messages[22] = over;
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "%s", HUB_LEVEL_DEFINITION);
    const auto overlay_with = [&](float countdown, float game_over) {
        std::fill(frame.begin(), frame.end(), 0);
        hub_countdown = countdown;
        game_over_timer = game_over;
        Game_Overlay(1.0f);
        return frame;
    };
    overlay_with(HUB_TIME, 50.0f);
    EXPECT_EQ(read_line(15 + 7).size(), 2u) << "the countdown's two digits";
    menu_open = 1;
    const auto under_menu = overlay_with(HUB_TIME, 50.0f);
    EXPECT_EQ(hub_countdown, HUB_TIME) << "the countdown waits";
    EXPECT_EQ(game_over_timer, 50.0f) << "the game over waits";
    EXPECT_EQ(under_menu, overlay_with(0.0f, 0.0f));
    menu_open = 0;
}

// The generated first level while its countdown runs: the level-start banner
// over the view and the status bar, kept as a picture to look at.
class GameFlowPictureTest : public FirstLevelTest {
protected:
    void SetUp() override {
        FirstLevelTest::SetUp();
        ASSERT_TRUE(ReadPalette("DATA/GAME.PAL", palette_));
        Load_Worlds_Filenames();
        Load_Game_Messages("DATA\\MSG_ENG.TXT");
        frame_.assign(320 * 200, 0);
        frame_buffer = frame_.data();
    }
    void TearDown() override {
        frame_buffer = nullptr;
        Free_Game_Messages();
        Free_Worlds();
        FirstLevelTest::TearDown();
    }

    std::array<uint8_t, 768> palette_{};
    std::vector<u8> frame_;
};

TEST_F(GameFlowPictureTest, TheLevelStartBannerAndTheStatusBarShowOverTheView) {
    Setup_Level(319, 199);
    game_progress.score = 1230;
    steps(20);
    Render_View();
    const std::vector<u8> view = frame_;
    Game_Overlay(1.0f);
    EXPECT_NE(frame_, view);
    const std::string pictures = TestBinDir();
    if (!pictures.empty()) {
        EXPECT_TRUE(write_frame_png(pictures + "/game_flow_level_start.png", frame_.data(), 320, 200, 320, palette_));
    }
}

}  // namespace
