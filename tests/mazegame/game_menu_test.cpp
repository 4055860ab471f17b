// The in-game menu driven through the key table as the window procedure
// fills it: its pages, the selection and the slot cursor, each entry's
// action with the sound it plays, the volume bars, and the page drawn over
// a small level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/sound.h"
#include "maze_play_fixture.h"
#include "mazegame/game_flow.h"
#include "mazegame/game_menu.h"
#include "mazegame/player_state.h"
#include "mazegame/saved_games.h"
#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "shell/high_scores.h"
#include "shell/key_repeat.h"
#include "tile3d/frame_png.h"
#include "tile3d/shell_hooks.h"
#include "tile3d/viewport.h"

namespace {

constexpr u8 kEsc = 0x01, kReturn = 0x1C, kSpace = 0x39, kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;

const std::vector<std::string> kRoom = {
    "#####",
    "#.P.#",
    "#...#",
    "#.E.#",
    "#####",
};

// The game's messages as a messages file would give them, by number.
const std::vector<std::string> kMessages = {
    "NEW GAME", "ABANDON GAME", "HIGH SCORES", "", "HELP", "", "QUIT", "REALLY", "QUIT THE", "GAME?", "YES", "NO",
    "REALLY", "ABANDON", "THIS GAME?", "YES", "NO", "HIGH SCORES", "PAUSED", "DEMO", "PRESS ANY KEY", "", "GAME OVER",
    "WORLD", "LEVEL", "LAP", "", "", "SAVE GAME", "LOAD GAME", "LAP", "HUB", "", "EMPTY", "LOAD GAME", "SAVE GAME",
    "", "LOADING", "OPTIONS", "MUSIC ----------", "MUSIC OFF", "SOUND ----------", "SOUND OFF", "WINDOWED",
    "FULL SCREEN", "640X480 FULL SCREEN", "320X200 FULL SCREEN", "BACK", "-", "GET READY"};

// kMessages in game_messages while it lives, the former texts back after.
class TestMessages {
public:
    TestMessages() {
        std::copy(std::begin(game_messages), std::end(game_messages), saved_.begin());
        std::fill(std::begin(game_messages), std::end(game_messages), nullptr);
        for (size_t i = 0; i < kMessages.size(); ++i) {
            texts_[i] = kMessages[i];
            if (!texts_[i].empty()) game_messages[i] = texts_[i].data();
        }
    }
    ~TestMessages() { std::copy(saved_.begin(), saved_.end(), std::begin(game_messages)); }

private:
    std::array<std::string, GAME_MESSAGE_SLOTS> texts_;
    std::array<char*, GAME_MESSAGE_SLOTS> saved_{};
};

std::vector<s32> played;  // the effects played, in order; the sound hook fills it

// Whether the level in play is the world-selection hub.
bool in_hub() { return std::strcmp(level_definition_path, HUB_LEVEL_DEFINITION) == 0; }

class GameMenuTest : public MazeLevelTest {
protected:
    void SetUp() override {
        MazeLevelTest::SetUp();
        MAPA_TECLADO = keys_.data();
        played.clear();
        set_play_sound_hook([](s32 effect) { played.push_back(effect); });
        game_over_timer = 0.0f;
        sound_config_.music_volume = &music_volume;
        sound_config_.sound_volume = &sound_volume;
        zq_sound_state.config = &sound_config_;
        saved_volumes_ = {music_volume, sound_volume};
        music_volume = sound_volume = 75;
        saved_world_ = WorldList[0];
        WorldList[0].level_count = 1;
        WorldList[0].level[0] = {stem_, song_, {100, 100, 100, 100, 100}};
        WorldSelection = 0;
        menu_open = 1;
        menu_page = MENU_MAIN;
        menu_selection = 0;
        menu_idle_timer = MENU_IDLE_TIME;
        key_repeat_guard = 0.0f;
        game_paused = 0;
        no_death = 0;
        saved_game_cursor = 0;
        // Every blend and shade gives colour 1, so shaded and translucent
        // text shows in the frame.
        const std::vector<ColourTable> tables(5, ColourTable(kColourTableBytes, 1));
        ASSERT_TRUE(save_colour_tables("data/transp.tab", tables));
        setup(kRoom);
        TestRoomAsHubAndStill();
    }
    void TearDown() override {
        Free_Hi_Scores();
        WorldList[0] = saved_world_;
        zq_sound_state.config = nullptr;
        music_volume = saved_volumes_[0];
        sound_volume = saved_volumes_[1];
        WorldSelection = 0;
        menu_open = 0;
        set_play_sound_hook(nullptr);
        game_over_timer = 0.0f;
        MAPA_TECLADO = nullptr;
        demo_playback = 0;
        MazeLevelTest::TearDown();
    }

    // One frame with `code` pressed, long enough after the last for the key
    // repeat guard to have run out.
    void press(u8 code) {
        keys_.fill(0);
        keys_[code] = 1;
        Reset_Key_Repeat();
        Key_Repeat_Frame();
        Game_Menu(MENU_ESC_GUARD);
        keys_.fill(0);
    }
    // A frame with no key, `ticks` long.
    void idle(float ticks) { Game_Menu(ticks); }

    void in_attract_mode() { demo_playback = 1; }

    // The file's ten slots, each {lap, world, level, lives}, score 0.
    void write_slots(const std::vector<std::array<u8, 4>>& slots) {
        std::vector<u8> bytes(SAVED_GAMES_FILE_BYTES, 0);
        for (size_t i = 0; i < slots.size(); ++i) {
            u8* record = bytes.data() + i * SAVED_GAME_SLOT_BYTES;
            record[0] = slots[i][0];
            record[1] = slots[i][1];
            record[2] = slots[i][2];
            record[3] = 100;  // a score, read back as it stands
            record[7] = slots[i][3];
        }
        std::ofstream("data/games.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<u8> games_file() {
        std::ifstream in("data/games.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::array<u8, KEY_TABLE_SIZE> keys_{};
    TestMessages messages_;
    ZQ_SOUND_CONFIG sound_config_{};
    std::array<s32, 2> saved_volumes_{};
    WorldInfo saved_world_{};
    char stem_[5] = "TEST";
    char song_[1] = "";
};

// Down past the last line comes back to the first and up past the first to
// the last, each with its sound; a key held on moves again only when its
// repeat falls due on the clock, however many ticks the frames count.
TEST_F(GameMenuTest, TheSelectionWrapsAndAHeldKeyWaitsForItsRepeat) {
    menu_selection = 5;
    press(kDown);
    EXPECT_EQ(menu_selection, 0);
    EXPECT_EQ(key_repeat_guard, MENU_KEY_GUARD);
    press(kUp);
    EXPECT_EQ(menu_selection, 5);
    EXPECT_EQ(played, (std::vector<s32>{14, 14}));
    keys_[kUp] = 1;
    Key_Repeat_Frame();
    Game_Menu(MENU_ESC_GUARD);
    EXPECT_EQ(menu_selection, 5);
}

// The quit page opens on its second answer, so a quick Return does not quit.
TEST_F(GameMenuTest, TheQuitPageOpensOnNo) {
    menu_selection = 5;
    press(kReturn);
    EXPECT_EQ(menu_page, MENU_QUIT);
    EXPECT_EQ(menu_selection, 5);
    press(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 5);
    press(kSpace);
    press(kUp);  // from "no" up to "yes"
    EXPECT_EQ(menu_selection, 4);
    press(kUp);  // and on round to "no": the text lines cannot be chosen
    EXPECT_EQ(menu_selection, 5);
    press(kUp);
    zq_display_state.active = 1;
    press(kReturn);
    EXPECT_EQ(zq_display_state.active, 0);  // the program was asked to close
    EXPECT_EQ(played, (std::vector<s32>{15, 15, 15, 14, 14, 14, 15}));
}

// The main page's entries in a game and in the attract mode, and the entry
// Esc leads back to from each page.
TEST_F(GameMenuTest, MainPageEntriesOpenTheirPagesAndEscLeadsBack) {
    struct Case {
        bool attract;
        s32 line;
        u8 page;
        s32 selection;   // on the page opened
        s32 back_to;     // after Esc there
    };
    const Case cases[] = {
        {false, 0, MENU_ABANDON, 5, 0}, {false, 1, MENU_SAVE, 0, 0},    {true, 1, MENU_LOAD, 0, 1},
        {false, 2, MENU_HIGH_SCORES, 0, 2}, {true, 4, MENU_OPTIONS, 0, 4}, {false, 5, MENU_QUIT, 5, 0},
    };
    for (const Case& c : cases) {
        demo_playback = c.attract;
        menu_page = MENU_MAIN;
        menu_selection = c.line;
        played.clear();
        press(kReturn);
        EXPECT_EQ(menu_page, c.page) << c.line;
        EXPECT_EQ(menu_selection, c.selection) << c.line;
        EXPECT_EQ(high_scores.loaded, c.page == MENU_HIGH_SCORES ? 1 : 0) << c.line;
        press(kEsc);
        EXPECT_EQ(menu_page, MENU_MAIN) << c.line;
        EXPECT_EQ(menu_selection, c.back_to) << c.line;
        EXPECT_EQ(menu_open, 1) << c.line;
        EXPECT_EQ(key_repeat_guard, MENU_ESC_GUARD);
        EXPECT_EQ(high_scores.loaded, 0) << c.line;  // the table is freed as its page closes
        EXPECT_EQ(played, (std::vector<s32>{15, 16})) << c.line;
    }
}

// The high-score page closes on any key, once the guard has run out.
TEST_F(GameMenuTest, AnyKeyLeavesTheHighScorePage) {
    menu_selection = 2;
    press(kReturn);
    ASSERT_EQ(menu_page, MENU_HIGH_SCORES);
    keys_[kLeft] = 1;
    Game_Menu(1.0f);
    EXPECT_EQ(menu_page, MENU_HIGH_SCORES);
    press(kLeft);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 2);
}

// Esc on the main page resumes the game, or returns to the demo.
TEST_F(GameMenuTest, EscOnTheMainPageClosesTheMenu) {
    game_paused = 1;
    press(kEsc);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(game_paused, 0);
    EXPECT_EQ(keys_[kEsc], 0);
    EXPECT_EQ(played, std::vector<s32>{16});
}

// In the attract mode the menu closes by itself after 1000 ticks without a
// key; any key starts the wait again.
TEST_F(GameMenuTest, TheAttractModesMenuClosesAfterTenIdleSeconds) {
    in_attract_mode();
    menu_idle_timer = MENU_IDLE_TIME;
    idle(600.0f);
    keys_[kLeft] = 1;  // a key that does nothing here
    Game_Menu(1.0f);
    keys_.fill(0);
    idle(600.0f);
    EXPECT_EQ(menu_open, 1);
    idle(399.0f);
    EXPECT_EQ(menu_open, 1);
    idle(1.0f);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(played, std::vector<s32>{16});
    // In a game the menu waits.
    demo_playback = 0;
    menu_open = 1;
    menu_idle_timer = 1.0f;
    idle(2000.0f);
    EXPECT_EQ(menu_open, 1);
}

// Options: Return on a volume raises it a step, the top wrapping to silence;
// Left and Right step it within 0..100; the window line follows the display.
TEST_F(GameMenuTest, OptionsStepTheVolumesAndLeadBack) {
    menu_page = MENU_OPTIONS;
    menu_selection = 0;
    music_volume = 100;
    press(kRight);
    EXPECT_EQ(music_volume, 100);
    press(kReturn);
    EXPECT_EQ(music_volume, 0);
    press(kLeft);
    EXPECT_EQ(music_volume, 0);
    press(kRight);
    EXPECT_EQ(music_volume, 10);
    press(kDown);
    sound_volume = 75;  // the settings file's default: the first step lands on the grid
    press(kLeft);
    EXPECT_EQ(sound_volume, 70);
    press(kReturn);
    EXPECT_EQ(sound_volume, 80);
    EXPECT_EQ(music_volume, 10);
    EXPECT_EQ(played, (std::vector<s32>{15, 15, 15, 15, 14, 15, 15}));
    // Left and Right on the other lines do nothing.
    menu_selection = 3;
    played.clear();
    press(kLeft);
    EXPECT_TRUE(played.empty());
    menu_selection = 5;
    press(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 4);
}

// Saving during a game writes the slot under the cursor and leaves the
// others as the file had them; during a game over the save is refused.
TEST_F(GameMenuTest, SavingWritesTheSlotUnderTheCursor) {
    write_slots({{1, 0, 2, 3}, {}, {}, {}, {}, {}, {}, {}, {}, {2, 0, 1, 5}});
    game_progress.world = 0;
    game_progress.level[0] = 4;
    game_progress.lap[0] = 2;
    game_progress.lives = 2;
    game_progress.score = 12345;
    menu_selection = 1;
    press(kReturn);
    ASSERT_EQ(menu_page, MENU_SAVE);
    press(kUp);  // slot 0 up to slot 9
    EXPECT_EQ(saved_game_cursor, 9);
    press(kDown);
    press(kDown);
    press(kDown);
    press(kDown);
    EXPECT_EQ(saved_game_cursor, 3);
    game_over_timer = 40.0f;
    const std::vector<u8> before = games_file();
    press(kReturn);
    EXPECT_EQ(menu_page, MENU_SAVE);
    EXPECT_EQ(games_file(), before);
    game_over_timer = 0.0f;
    press(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 1);
    EXPECT_EQ(menu_open, 1);
    std::vector<u8> expected = before;
    const u8 slot3[] = {2, 0, 4, 0, 0, 0, 0, 2, 0, 0, 0};  // lap, world, level, score 0, lives
    std::copy(std::begin(slot3), std::end(slot3), expected.begin() + 3 * SAVED_GAME_SLOT_BYTES);
    EXPECT_EQ(games_file(), expected);
}

// A game saved in the hub is stored with the hub's world number.
TEST_F(GameMenuTest, AGameSavedInTheHubKeepsTheHubsWorld) {
    write_slots({});
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "%s", HUB_LEVEL_DEFINITION);
    menu_selection = 1;
    press(kReturn);
    press(kReturn);
    ASSERT_EQ(games_file().size(), static_cast<size_t>(SAVED_GAMES_FILE_BYTES));
    EXPECT_EQ(games_file()[1], SAVED_GAME_HUB);
}

// Loading from the attract mode starts the slot's game: every world on the
// slot's lap at level 1, the slot's world at its level, its lives and score.
TEST_F(GameMenuTest, LoadingStartsTheSlotsGame) {
    write_slots({{}, {3, 0, 1, 4}, {1, SAVED_GAME_HUB, 1, 2}});
    in_attract_mode();
    no_death = 1;
    menu_selection = 1;
    press(kReturn);
    ASSERT_EQ(menu_page, MENU_LOAD);
    press(kReturn);  // slot 0 is empty: nothing happens
    EXPECT_EQ(menu_page, MENU_LOAD);
    EXPECT_EQ(menu_open, 1);
    press(kDown);
    timer_ticks = 30;
    press(kReturn);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 0);
    EXPECT_EQ(demo_playback, 0);
    EXPECT_EQ(no_death, 0);
    EXPECT_EQ(game_progress.world, 0);
    EXPECT_EQ(game_progress.level[0], 1);
    EXPECT_EQ(game_progress.lap[0], 3);
    EXPECT_EQ(game_progress.lap[2], 3);
    EXPECT_EQ(game_progress.lives, 4);
    EXPECT_EQ(game_progress.score, 100);
    EXPECT_EQ(level_loaded, 1);
    EXPECT_STREQ(level_definition_path, "LEVEL\\TEST.DEF");
    EXPECT_EQ(timer_ticks, 1);
    // A hub slot starts the hub.
    in_attract_mode();
    menu_open = 1;
    menu_selection = 1;
    press(kReturn);
    press(kDown);  // the cursor stayed on slot 1 since the last visit
    EXPECT_EQ(saved_game_cursor, 2);
    press(kReturn);
    EXPECT_TRUE(in_hub());
    EXPECT_EQ(hub_countdown, HUB_TIME);
    EXPECT_EQ(level_loaded, 1);
    EXPECT_EQ(game_progress.lives, 2);
}

// A new game starts world 1 at level 1 with three lives, or the hub with
// world selection.
TEST_F(GameMenuTest, ANewGameStartsTheFirstLevelOrTheHub) {
    in_attract_mode();
    game_progress.level[1] = 7;
    game_progress.lap[0] = 3;
    game_progress.lives = 0;
    game_progress.score = 500;
    game_progress.world = 2;
    press(kReturn);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(demo_playback, 0);
    EXPECT_EQ(game_progress.world, 0);
    EXPECT_EQ(game_progress.level[1], 1);
    EXPECT_EQ(game_progress.lap[0], 1);
    EXPECT_EQ(game_progress.lives, 3);
    EXPECT_EQ(game_progress.score, 0);
    EXPECT_EQ(level_loaded, 1);
    EXPECT_FALSE(in_hub());
    EXPECT_EQ(played, std::vector<s32>{15});
    WorldSelection = 1;
    in_attract_mode();
    menu_open = 1;
    press(kReturn);
    EXPECT_TRUE(in_hub());
    EXPECT_EQ(hub_countdown, HUB_TIME);
    EXPECT_EQ(level_loaded, 1);
}

// Abandoning unloads the level and hands over to the attract mode with the
// menu still open; "no" leads back to the main page.
TEST_F(GameMenuTest, AbandoningHandsOverToTheAttractMode) {
    press(kReturn);
    ASSERT_EQ(menu_page, MENU_ABANDON);
    press(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(level_loaded, 1);
    level_complete = 1;  // a mark on the game's level, which a new level set-up clears
    press(kReturn);
    press(kUp);
    press(kReturn);
    EXPECT_EQ(menu_page, MENU_MAIN);
    EXPECT_EQ(menu_selection, 0);
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(level_loaded, 1);  // the attract mode's entry
    EXPECT_EQ(level_complete, 0);
}

// The page drawn over the frame: six lines 16 units apart, each centred
// on its own length, the chosen one with the cursor to its left; the volume
// bars in narrower characters, the window line following the display.
TEST_F(GameMenuTest, ThePageIsDrawnLineByLineWithTheCursor) {
    struct Case {
        u8 page;
        s32 fullscreen;
        std::array<const char*, MENU_LINES> lines;
        std::array<s32, MENU_LINES> widths;
    };
    const Case cases[] = {
        {MENU_MAIN, 0, {"ABANDON GAME", "SAVE GAME", "HIGH SCORES", "HELP", "OPTIONS", "QUIT"},
         {14, 14, 14, 14, 14, 14}},
        {MENU_OPTIONS, 0, {"MUSIC ------*---", "SOUND ------*---", "WINDOWED", "320X200 FULL SCREEN",
                           "640X480 FULL SCREEN", "BACK"}, {8, 8, 14, 14, 14, 14}},
        {MENU_OPTIONS, 1, {"MUSIC ------*---", "SOUND ------*---", "FULL SCREEN", "320X200 FULL SCREEN",
                           "640X480 FULL SCREEN", "BACK"}, {8, 8, 14, 14, 14, 14}},
    };
    std::vector<u8> frame(320 * 200, 0);
    for (const Case& c : cases) {
        std::fill(frame.begin(), frame.end(), 0);
        frame_buffer = frame.data();
        fullscreen_flag = c.fullscreen;
        menu_page = c.page;
        menu_selection = 2;
        idle(1.0f);
        frame_buffer = nullptr;
        // HUD units are 198 / 100 pixels across and 164 / 100 down.
        for (int line = 0; line < MENU_LINES; ++line) {
            const int top = static_cast<int>((14 + 16 * line) * 1.64) + 1;
            const int bottom = static_cast<int>((28 + 16 * line) * 1.64) - 1;
            int left = 320, right = -1;
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < 320; ++x)
                    if (frame[y * 320 + x]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            const int length = static_cast<int>(std::strlen(c.lines[line]));
            const MenuLineLayout at = Menu_Line_Layout(length, c.widths[line], MenuFit::ALL_BUT_FIRST);
            EXPECT_NEAR(left, (line == 2 ? at.cursor_x : at.x) * 1.98, 2) << c.lines[line];
            EXPECT_NEAR(right, (at.x + (length - 1) * at.advance + at.width) * 1.98, 2) << c.lines[line];
        }
    }
    fullscreen_flag = 0;
}

// The pages over the generated first level, drawn in the game's sprite font,
// kept as pictures for a person to look at.
class GameMenuPictureTest : public FirstLevelTest {
protected:
    void SetUp() override {
        FirstLevelTest::SetUp();
        ASSERT_TRUE(ReadPalette("DATA/GAME.PAL", palette_));
        frame_.assign(320 * 200, 0);
        frame_buffer = frame_.data();
        Setup_Level(319, 199);
        menu_open = 1;
    }
    void TearDown() override {
        Free_Hi_Scores();
        frame_buffer = nullptr;
        menu_open = 0;
        FirstLevelTest::TearDown();
    }

    TestMessages messages_;
    std::array<uint8_t, 768> palette_{};
    std::vector<u8> frame_;
};

TEST_F(GameMenuPictureTest, EveryPageShowsOverTheView) {
    struct Page {
        const char* name;
        u8 page;
        bool attract;
    };
    const Page pages[] = {{"main", MENU_MAIN, false}, {"main_attract", MENU_MAIN, true}, {"quit", MENU_QUIT, false},
                          {"abandon", MENU_ABANDON, false}, {"options", MENU_OPTIONS, false},
                          {"high_scores", MENU_HIGH_SCORES, false}, {"load", MENU_LOAD, true},
                          {"save", MENU_SAVE, false}};
    Load_Hi_Scores();
    Load_Saved_Games();
    const std::string pictures = TestBinDir();
    for (const Page& p : pages) {
        demo_playback = p.attract;
        std::fill(frame_.begin(), frame_.end(), 0);  // the sky the panorama would draw
        Render_View();
        const std::vector<u8> view = frame_;
        menu_page = p.page;
        menu_selection = 1;
        Game_Menu(1.0f);
        EXPECT_NE(frame_, view) << p.name;
        if (!pictures.empty()) {
            EXPECT_TRUE(write_frame_png(pictures + "/game_menu_" + p.name + ".png", frame_.data(), 320, 200, 320,
                                        palette_));
        }
    }
}

}  // namespace
