// What a player reads over the maze game's worlds, drawn from the game's own
// data folder by the game's own overlay and menu: every menu page in every
// language over each world's floor and panorama, the status bar over every
// panorama, and the attract mode's texts and badge. The pictures are kept
// beside the test programs for a person to look at:
//   maze_menus_<language>.png        every page over each world and the title, 320 x 200,
//                                    the options page also in full screen
//   maze_menus_<language>_640.png    every page over the brightest world and the title, 640 x 480
//   maze_hud.png, maze_hud_640.png   the status bar over each panorama, the camera across each level
//   maze_attract.png, maze_attract_640.png   the demos' texts and badge, each world and the title
//   maze_name_entry.png, maze_name_entry_640.png   the name entry's end marker in each language
// The saved-game pages hold a slot of every world at its last level and the
// hub, all on lap 99. Beside the pictures, the checks: the menu's choices
// stand out from what lies behind them, letters keep a gap and a dark rim
// however narrow, the badge, the status bar and the pages' texts keep clear
// of each other and of the title's lettering, the name entry's end marker
// reads as a word, every world's name fits its
// place on the saved-game pages, and the options page tells its window
// lines apart.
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
#include "shell/end_marker_check.h"
#include "shell/high_scores.h"
#include "shell/name_entry.h"
#include "shell/overlay_text.h"
#include "shell/screen_sheets.h"
#include "shell/shell_state.h"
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
        // Used slots on the load and save pages: a short game, the hub, and
        // every world at its last level on lap 99; the others empty.
        std::fill(std::begin(saved_games), std::end(saved_games), SavedGameSlot{});
        use_slot(0, 1, 7, 1);
        use_slot(2, SAVED_GAME_HUB, 1, 3);
        for (u8 w = 0; w < WORLD_COUNT; ++w) use_slot(4 + w, w, static_cast<u8>(WorldList[w].level_count), 99);
        saved_game_cursor = 2;
        fullscreen_flag = 0;
    }
    static void use_slot(s32 slot, u8 world, u8 level, u8 lap) {
        saved_games[slot] = SavedGameSlot{};
        saved_games[slot].lap = lap;
        saved_games[slot].world = world;
        saved_games[slot].level = level;
        saved_games[slot].lives = 3;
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
        still_screen = 0.0f;
        fullscreen_flag = 0;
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

    // The page's own text alone, as `Game_Menu` draws it.
    std::vector<bool> page_text(const Page& page) {
        open(&page, page.attract);
        std::vector<bool> text = drawn_by([] { Game_Menu(1.0f); });
        Free_Hi_Scores();
        return text;
    }

    // Frame pixels from a HUD position: the screen is 160 units wide.
    int column_of(double x) const { return static_cast<int>(x * viewport.focal_x / 100.0); }
    int row_of(double y) const { return static_cast<int>(y * viewport.focal_y / 100.0); }
    int width() const { return viewport.max_x + 1; }

    // Pixels of `page` alone that `other` also writes.
    int covered(const Page& page, const std::vector<bool>& other) { return pixels_in_both(page_text(page), other); }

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
// every page's text in every language. (The saved-game pages fill the
// screen from top to bottom; the bar gives way to them, below.)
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

// The saved-game pages fill the screen down to its last row: while one is
// open the status bar is not drawn, at either size, so no slot lies over it.
TEST_F(MazeScreensTest, TheStatusBarGivesWayToTheSavedGamePages) {
    language("ENG");
    const Page& main = kPages[1];
    const Page& save = kPages[7];
    ASSERT_EQ(save.page, MENU_SAVE);
    for (const Size size : {kSmall, kLarge}) {
        level("W01L01", size);
        mode(false, true);
        const std::vector<bool> bar = drawn_by([] { Draw_Status_Bar(); });
        const std::vector<bool> text = page_text(save);
        ASSERT_GT(pixels_in_both(text, bar), 0) << size.width << ": the last slot reaches the bar's rows";
        // The whole overlay with the page open: the bar's plates are not there.
        open(&save, false);
        std::vector<bool> overlay = drawn_by([] { Game_Overlay(1.0f); });
        for (size_t i = 0; i < overlay.size(); ++i) overlay[i] = overlay[i] && !text[i];
        EXPECT_EQ(pixels_in_both(overlay, bar), 0) << size.width << ": the status bar under the save page";
        // The main page leaves it be.
        open(&main, false);
        const std::vector<bool> with_main = drawn_by([] { Game_Overlay(1.0f); });
        EXPECT_GT(pixels_in_both(with_main, bar), 0) << size.width << ": the status bar under the main page";
        menu_open = 0;
    }
    Unload_Level();
}

// The title's lettering is the only teal on the still picture without the
// menu. With every page of the menu open, in every language, at either
// size, in a window and in full screen: the pages that fill the screen (the
// high scores, the saved games) show none of it, the others show all of it
// and no pixel of their text falls within a pixel of it.
TEST_F(MazeScreensTest, TheMenuLinesKeepClearOfTheTitlesLettering) {
    constexpr int kTealFirst = 2 * 32, kTealLast = 3 * 32 - 1;  // the palette holds 32 shades of each of 8 hues
    for (const Size size : {kSmall, kLarge}) {
        level("TITLE", size);
        still_screen = 500.0f;
        const std::vector<u8> title = draw(nullptr, true);
        std::vector<bool> letters(title.size()), near_letters(title.size());
        int whole = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const size_t i = static_cast<size_t>(y) * size.width + x;
                if (title[i] < kTealFirst || title[i] > kTealLast) continue;
                letters[i] = true;
                ++whole;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && x + dx < size.width && y + dy >= 0 && y + dy < size.height)
                            near_letters[static_cast<size_t>(y + dy) * size.width + x + dx] = true;
            }
        ASSERT_GT(whole, size.width) << size.width << ": the title has its lettering";
        for (const char* code : kSheetLanguages) {
            language(code);
            for (const Page& page : kPages) {
                const bool fills_screen =
                    page.page == MENU_HIGH_SCORES || page.page == MENU_LOAD || page.page == MENU_SAVE;
                for (const s32 full_screen : {0, 1}) {
                    fullscreen_flag = full_screen;
                    const std::string what = std::to_string(size.width) + ", " + code + ", " + page.name +
                                             (full_screen ? ", full screen" : "");
                    const std::vector<u8>& frame = draw(&page, true);  // the still picture is the attract mode's
                    int shown = 0;
                    for (size_t i = 0; i < frame.size(); ++i) shown += letters[i] && frame[i] == title[i];
                    EXPECT_EQ(shown, fills_screen ? 0 : whole) << what << ": the lettering's pixels shown";
                    if (!fills_screen) {
                        EXPECT_EQ(covered(page, near_letters), 0) << what;
                    }
                }
                fullscreen_flag = 0;
            }
        }
        still_screen = 0.0f;
    }
    Unload_Level();
}

// The name entry's end marker (END, FIN) at either size in every language:
// its letters stand apart, one run of columns each, take at least three
// fifths of the room a letter of the name takes, and keep a blank column
// from the name before it and from a score of seven digits after it. The
// rows are kept in maze_name_entry.png and maze_name_entry_640.png, one
// language under the other.
TEST_F(MazeScreensTest, TheNameEntrysEndMarkerReadsInEveryLanguage) {
    for (const Size size : {kSmall, kLarge}) {
        level("W01L01", size);
        FrameSheet sheet(1, static_cast<int>(std::size(kSheetLanguages)), size.width, size.height);
        int k = 0;
        for (const char* code : kSheetLanguages) {
            language(code);
            const std::string word = message_text(48);
            const EndMarkerFit fit = end_marker_on_page(frame_);
            EXPECT_EQ(fit.letters, static_cast<int>(word.size())) << size.width << ", " << code << ": \"" << word
                                                                  << "\" runs its letters together";
            EXPECT_TRUE(fit.clear) << size.width << ", " << code << ": \"" << word << "\" touches the name or the score";
            EXPECT_GE(fit.room, 0.6) << size.width << ", " << code << ": \"" << word << "\" squeezed to " << fit.room
                                     << " of the name's room per letter";
            sheet.place(k++, frame_);
        }
        Unload_Level();
        EXPECT_TRUE(sheet.save(size.width == kSmall.width ? "maze_name_entry.png" : "maze_name_entry_640.png", palette_));
    }
}

// Every world's name followed by its last level, and every language's lap
// word followed by lap 99, keep to their places on the saved-game pages: a
// blank of two units (a glyph's rim and more) before the lap word, and
// the lap's last digit whole inside the screen. So does the hub's name.
TEST_F(MazeScreensTest, EverySavedGameFitsItsPlaces) {
    struct Slot {
        u8 world, level;
    };
    std::vector<Slot> slots = {{SAVED_GAME_HUB, 1}};
    for (u8 w = 0; w < WORLD_COUNT; ++w) slots.push_back({w, static_cast<u8>(WorldList[w].level_count)});
    for (const Size size : {kSmall, kLarge}) {
        level("W01L01", size);
        const int lap_column = column_of(110), gap = column_of(2), band_top = row_of(13), band_bottom = row_of(21);
        // The rightmost inked column of slot 0's row, and whether the columns
        // just before the lap word are blank.
        auto slot_row = [&](int& rightmost, bool& blank_before_lap) {
            const std::vector<bool> ink = drawn_by([] { Draw_Saved_Games(1); });
            rightmost = -1;
            blank_before_lap = true;
            for (int y = band_top; y < band_bottom; ++y)
                for (int x = 0; x < size.width; ++x) {
                    if (!ink[static_cast<size_t>(y) * size.width + x]) continue;
                    rightmost = std::max(rightmost, x);
                    blank_before_lap = blank_before_lap && (x < lap_column - gap || x >= lap_column);
                }
        };
        std::fill(std::begin(saved_games), std::end(saved_games), SavedGameSlot{});
        saved_game_cursor = 0;
        for (const char* code : kSheetLanguages) {
            language(code);
            for (const Slot& slot : slots) {
                const std::string what = std::to_string(size.width) + ", " + code + ", world " +
                                         std::to_string(slot.world) + " level " + std::to_string(slot.level);
                int one_digit = 0, two_digits = 0;
                bool blank = false;
                use_slot(0, slot.world, slot.level, 9);
                slot_row(one_digit, blank);
                use_slot(0, slot.world, slot.level, 99);
                slot_row(two_digits, blank);
                EXPECT_TRUE(blank) << what << ": the name and level run into the lap word";
                EXPECT_GT(two_digits, one_digit) << what << ": lap 99's second digit is off the screen";
                EXPECT_LT(two_digits, size.width - 1) << what << ": lap 99 runs off the right edge";
            }
        }
    }
    Unload_Level();
}

// The window line of the options page says what choosing it does, in a
// window and in full screen, and does not begin like the two lines of the
// full-screen sizes under it.
TEST_F(MazeScreensTest, TheOptionsPageTellsItsWindowLinesApart) {
    auto first_word = [](const char* text) {
        const std::string line = text ? text : "";
        return line.substr(0, line.find(' '));
    };
    for (const char* code : kSheetLanguages) {
        language(code);
        const std::string windowed = message_text(43), full_screen = message_text(44);
        EXPECT_NE(windowed, full_screen) << code;
        for (const std::string& line : {windowed, full_screen})
            for (const s32 size_line : {45, 46})
                EXPECT_NE(first_word(line.c_str()), first_word(message_text(size_line)))
                    << code << ": \"" << line << "\" and \"" << message_text(size_line) << "\"";
    }
}

// Gold never touches what lies behind a letter: however narrow the line
// draws its characters (the menu's narrowest, the volume bars, the
// saved-game slots), at either size, a dark rim parts every gold pixel of
// every character from the view.
TEST_F(MazeScreensTest, EveryCharacterKeepsADarkRimHoweverNarrow) {
    const std::string text = "VRAIMENT ABANDONNER MUSIC --*------- 0123456789";
    for (const Size size : {kSmall, kLarge}) {
        level("W02L01", size);
        for (const s32 width : {14, 8, 7}) {
            std::fill(frame_.begin(), frame_.end(), 0);
            const size_t per_row = static_cast<size_t>(150 / (width - 2));
            for (size_t at = 0, row = 0; at < text.size(); at += per_row, ++row)
                draw_sprite_text(text.substr(at, per_row).c_str(), 1, 2 + 16.0 * row, 0, 15, 0, 14, width, 0, 0,
                                 width - 2);
            int gold_on_edge = 0;
            for (int y = 1; y + 1 < size.height; ++y)
                for (int x = 1; x + 1 < size.width; ++x) {
                    const size_t i = static_cast<size_t>(y) * size.width + x;
                    if (frame_[i] == 0 || luminance(palette_, frame_[i]) < 100) continue;
                    gold_on_edge += !frame_[i - 1] || !frame_[i + 1] || !frame_[i - size.width] || !frame_[i + size.width];
                }
            EXPECT_EQ(gold_on_edge, 0) << size.width << ", characters " << width << " wide";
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

// Every page over each world and the title at 320 x 200, then once more
// the options page in full screen; at 640 x 480 every page over the
// brightest world (the second) and over the title.
TEST_F(MazeScreensTest, EveryMenuPageInEveryLanguageOverEachWorld) {
    const char* const kLargeBackgrounds[] = {"W02L01", "TITLE"};
    const Page& options = kPages[kPageCount - 1];
    ASSERT_EQ(options.page, MENU_OPTIONS);
    for (const char* code : kSheetLanguages) {
        language(code);
        FrameSheet sheet(kBackgrounds, kPageCount + 1, kSmall.width, kSmall.height);
        FrameSheet large(2, kPageCount + 1, kLarge.width, kLarge.height);
        // The pages, then the options page in full screen, over `stem`.
        auto place_pages = [&](FrameSheet& on, const char* stem, Size size, int column, int columns) {
            level(stem, size);
            still_screen = std::string(stem) == "TITLE" ? 500.0f : 0.0f;  // the title is a still picture, no view
            for (int p = 0; p < kPageCount; ++p) on.place(p * columns + column, draw(&kPages[p], kPages[p].attract));
            fullscreen_flag = 1;
            on.place(kPageCount * columns + column, draw(&options, options.attract));
            fullscreen_flag = 0;
            still_screen = 0.0f;
        };
        for (int w = 0; w < kBackgrounds; ++w) {
            place_pages(sheet, w < kWorldCount ? kWorlds[w] : "TITLE", kSmall, w, kBackgrounds);
            ASSERT_TRUE(boxes().empty()) << w << ": " << last_box();
        }
        for (int b = 0; b < 2; ++b) place_pages(large, kLargeBackgrounds[b], kLarge, b, 2);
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
