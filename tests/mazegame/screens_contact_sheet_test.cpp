// What a player reads over the maze game's worlds, drawn from the game's own
// data folder by the game's own overlay and menu: every menu page in every
// language over each world's floor and panorama, the status bar over every
// panorama, and the attract mode's texts and badge. The pictures are kept
// beside the test programs for a person to look at:
//   maze_menus_<language>.png        every page over each world and the title, 320 x 200
//   maze_menus_<language>_640.png    every page over one world each, 640 x 480
//   maze_hud.png, maze_hud_640.png   the status bar over each panorama, the camera across each level
//   maze_attract.png, maze_attract_640.png   the demos' texts and badge, each world and the title
// Beside the pictures, the checks: the menu's choices stand out from what
// lies behind them, letters of the narrowest line keep a gap, and the badge,
// the status bar and the pages' titles keep clear of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "maze_play_fixture.h"
#include "mazegame/game_flow.h"
#include "mazegame/game_menu.h"
#include "mazegame/maze_shell.h"
#include "mazegame/saved_games.h"
#include "mazegame/status_bar.h"
#include "mazegame/world_list.h"
#include "shell/high_scores.h"
#include "shell/name_entry.h"
#include "shell/screen_sheets.h"
#include "tile3d/frame_sheet.h"
#include "tile3d/viewport.h"

namespace {

// Each world's first level and the hub: their floors and panoramas; the
// menu sheets add the attract mode's still title picture.
const char* const kWorlds[] = {"W01L01", "W02L01", "W03L01", "WMENU"};
constexpr int kWorldCount = static_cast<int>(std::size(kWorlds)), kBackgrounds = kWorldCount + 1;

using Page = ShownPage;
const Page kPages[] = {
    {"main, attract mode", true, MENU_MAIN, 0},    {"main, in a game", false, MENU_MAIN, 1},
    {"quit", true, MENU_QUIT, 5},                  {"abandon", false, MENU_ABANDON, 5},
    {"high scores, attract", true, MENU_HIGH_SCORES, 0}, {"high scores, in a game", false, MENU_HIGH_SCORES, 0},
    {"load", true, MENU_LOAD, 0},                  {"save", false, MENU_SAVE, 0},
    {"options", false, MENU_OPTIONS, 2},
};
constexpr int kPageCount = static_cast<int>(std::size(kPages));

using Size = FrameSize;
constexpr Size kSmall = kSmallFrame, kLarge = kLargeFrame;

double luminance(const std::array<uint8_t, 768>& palette, u8 colour) {
    return 0.30 * palette[colour * 3] + 0.59 * palette[colour * 3 + 1] + 0.11 * palette[colour * 3 + 2];
}

class MazeScreensTest : public MazePlayTest {
protected:
    void SetUp() override {
        MazePlayTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("mazegame", "DATA/MSG_FRE.TXT"));
        ASSERT_TRUE(ReadPalette("DATA/GAME.PAL", palette_));
        Load_Worlds_Filenames();
        // Two used slots on the load and save pages, the others empty.
        std::fill(std::begin(saved_games), std::end(saved_games), SavedGameSlot{});
        for (const s32 slot : {0, 2}) {
            saved_games[slot].lap = static_cast<u8>(slot + 1);
            saved_games[slot].world = slot ? SAVED_GAME_HUB : 1;
            saved_games[slot].level = slot ? 1 : 7;
            saved_games[slot].lives = 3;
        }
        saved_game_cursor = 2;
    }
    void TearDown() override {
        Free_Hi_Scores();
        Free_Game_Messages();
        Free_Worlds();
        End_Name_Entry();
        frame_buffer = nullptr;
        menu_open = 0;
        game_over_timer = 0.0f;
        hub_countdown = 0.0f;
        MazePlayTest::TearDown();
    }

    void language(const char* code) {
        Free_Game_Messages();
        Load_Game_Messages(("DATA\\MSG_" + std::string(code) + ".TXT").c_str());
    }

    // The level of `stem` set up for a `size` screen, its countdown over.
    void level(const std::string& stem, Size size) {
        Unload_Level();
        frame_.assign(static_cast<size_t>(size.width) * size.height, 0);
        frame_buffer = frame_.data();
        use_level(stem);
        Setup_Level(size.width - 1, size.height - 1);
        demo_playback = 0;  // no recorded steps to replay: the level stands still
        run_start();
        hub_countdown = HUB_TIME;
    }

    // The attract mode (no lives) or a game that is 12340 points in, paused
    // under an open menu.
    void mode(bool demo, bool menu) {
        demo_playback = demo;
        game_paused = !demo && menu;
        game_progress.lives = demo ? 0 : 3;
        game_progress.score = demo ? 0 : 12340;
    }

    // One frame as the game draws it: the view, then the overlay with the
    // menu open on `page` (or closed when null).
    const std::vector<u8>& draw(const Page* page, bool demo) {
        open(page, demo);
        std::fill(frame_.begin(), frame_.end(), 0);
        Maze_Draw_View();
        Game_Overlay(1.0f);
        Free_Hi_Scores();
        return frame_;
    }

    void open(const Page* page, bool demo) {
        mode(demo, page != nullptr);
        menu_open = page != nullptr;
        if (page) {
            menu_page = page->page;
            menu_selection = page->selection;
            if (page->page == MENU_HIGH_SCORES) Load_Hi_Scores();
        }
        menu_idle_timer = MENU_IDLE_TIME;
        key_repeat_guard = 0.0f;
    }

    template <class Paint>
    std::vector<bool> drawn_by(Paint&& paint) {
        return drawn_pixels(frame_, paint);
    }

    // Pixels of `page` alone that `other` also writes.
    int covered(const Page& page, const std::vector<bool>& other) {
        open(&page, page.attract);
        const std::vector<bool> text = drawn_by([] { Game_Menu(1.0f); });
        Free_Hi_Scores();
        return pixels_in_both(text, other);
    }

    std::array<uint8_t, 768> palette_{};
    std::vector<u8> frame_;
};

// The choices are drawn see-through over the view: over every world's
// floor and sky and over the title picture, the pixels they change must
// change a lot, their gold and its dark rim both.
TEST_F(MazeScreensTest, TheMenusChoicesStandOutOverEveryWorld) {
    language("ENG");
    for (int w = 0; w < kBackgrounds; ++w) {
        const char* stem = w < kWorldCount ? kWorlds[w] : "TITLE";
        level(stem, kSmall);
        still_screen = w < kWorldCount ? 0.0f : 500.0f;
        const Page& main = kPages[0];
        const std::vector<u8> view = draw(nullptr, true);
        const std::vector<u8> menu = draw(&main, true);
        double change = 0;
        int changed = 0;
        for (size_t i = 0; i < view.size(); ++i) {
            if (view[i] == menu[i]) continue;
            change += std::abs(luminance(palette_, menu[i]) - luminance(palette_, view[i]));
            ++changed;
        }
        ASSERT_GT(changed, 2000) << stem;
        EXPECT_GT(change / changed, 60.0) << stem << ": the letters change the view by " << change / changed
                                          << " of 255 on average";
        still_screen = 0.0f;
    }
}

// The badge of the attract mode and the status bar of a game keep clear of
// every page's text in every language. (The save page's last slot lies on
// the status bar, as the page fills the screen from top to bottom; the
// slot's text is drawn over the bar's plate and reads there.)
TEST_F(MazeScreensTest, NeitherTheBadgeNorTheStatusBarCoversAPage) {
    level("W01L01", kSmall);
    const SpriteDef& badge = sprites[159];
    ASSERT_TRUE(badge.defined);
    const std::vector<bool> badge_pixels = drawn_by([&badge] {
        draw_hud_sprite(159, badge.parameters[0], badge.parameters[1], 0, 15, 0, badge.height, badge.width, 0, 0);
    });
    mode(false, true);
    const std::vector<bool> bar_pixels = drawn_by([] { Draw_Status_Bar(); });
    for (const char* code : kSheetLanguages) {
        language(code);
        for (const Page& page : kPages) {
            if (page.attract) {
                EXPECT_EQ(covered(page, badge_pixels), 0) << code << ", " << page.name << ": the badge";
            } else if (page.page != MENU_SAVE) {
                EXPECT_EQ(covered(page, bar_pixels), 0) << code << ", " << page.name << ": the status bar";
            }
        }
    }
    Unload_Level();
}

// Long lines are drawn narrower, down to characters 9 wide advancing 7:
// the letters still stand apart, a clear unit (two columns at 320 x 200)
// between them.
TEST_F(MazeScreensTest, NarrowedLettersKeepAGap) {
    level("W01L01", kSmall);
    const std::vector<bool> ink = drawn_by([] { draw_sprite_text("MWM", 20, 20, 0, 15, 0, 14, 9, 0, 0, 7); });
    Unload_Level();
    std::vector<int> blank_runs;
    int run = 0;
    bool inked = false;
    for (int x = 0; x < kSmall.width; ++x) {
        bool column = false;
        for (int y = 0; y < kSmall.height; ++y) column = column || ink[static_cast<size_t>(y) * kSmall.width + x];
        if (column) {
            if (inked && run > 0) blank_runs.push_back(run);
            inked = true;
            run = 0;
        } else if (inked) {
            ++run;
        }
    }
    ASSERT_EQ(blank_runs.size(), 2u);
    for (const int gap : blank_runs) EXPECT_GE(gap, 2);
}

TEST_F(MazeScreensTest, EveryMenuPageInEveryLanguageOverEachWorld) {
    for (const char* code : kSheetLanguages) {
        language(code);
        FrameSheet sheet(kBackgrounds, kPageCount, kSmall.width, kSmall.height);
        FrameSheet large(3, (kPageCount + 2) / 3, kLarge.width, kLarge.height);
        for (int w = 0; w < kBackgrounds; ++w) {
            level(w < kWorldCount ? kWorlds[w] : "TITLE", kSmall);
            still_screen = w < kWorldCount ? 0.0f : 500.0f;  // the title is a still picture, no view
            for (int p = 0; p < kPageCount; ++p) sheet.place(p * kBackgrounds + w, draw(&kPages[p], kPages[p].attract));
            still_screen = 0.0f;
            ASSERT_TRUE(boxes().empty()) << w << ": " << last_box();
        }
        for (int p = 0; p < kPageCount; ++p) {
            level(kWorlds[p % std::size(kWorlds)], kLarge);
            large.place(p, draw(&kPages[p], kPages[p].attract));
        }
        Unload_Level();
        EXPECT_TRUE(sheet.save(std::string("maze_menus_") + code + ".png", palette_));
        EXPECT_TRUE(large.save(std::string("maze_menus_") + code + "_640.png", palette_));
    }
}

// The status bar of a game over each world's panorama, the camera moved
// across the level so that the whole panorama passes behind the bar.
TEST_F(MazeScreensTest, TheStatusBarOverEveryPanorama) {
    language("ENG");
    constexpr int kTurns = 4;  // places across the level
    for (const Size size : {kSmall, kLarge}) {
        FrameSheet sheet(kTurns, static_cast<int>(std::size(kWorlds)), size.width, size.height);
        for (int w = 0; w < static_cast<int>(std::size(kWorlds)); ++w) {
            level(kWorlds[w], size);
            for (int turn = 0; turn < kTurns; ++turn) {
                const double across = static_cast<double>(level_settings.world_width) * level_settings.cell_size;
                maze_camera.lateral = across * turn / (kTurns - 1) - maze_player.x;
                sheet.place(w * kTurns + turn, draw(nullptr, false));
            }
        }
        Unload_Level();
        EXPECT_TRUE(sheet.save(size.width == kSmall.width ? "maze_hud.png" : "maze_hud_640.png", palette_));
    }
}

TEST_F(MazeScreensTest, TheAttractModesTextsAndBadgeOverEachWorldAndTheTitle) {
    language("FRE");
    for (const Size size : {kSmall, kLarge}) {
        FrameSheet sheet(2, 3, size.width, size.height);
        int k = 0;
        for (const char* stem : kWorlds) {
            level(stem, size);
            sheet.place(k++, draw(nullptr, true));
        }
        level("TITLE", size);
        still_screen = 500.0f;
        sheet.place(k++, draw(nullptr, true));
        still_screen = 0.0f;
        Unload_Level();
        EXPECT_TRUE(sheet.save(size.width == kSmall.width ? "maze_attract.png" : "maze_attract_640.png", palette_));
    }
}

}  // namespace
