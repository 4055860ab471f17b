// The display's configuration and main window: placement, the [Display]
// settings, the language menus, start-up and shut-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display_game_fixture.h"
#include "process_priority.h"

namespace {

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Where a stored WindowPosition (outer left, top, client width, height)
// puts a window with a caption, a border and the menu strip (8 wider and 46
// taller than its client area) before it exists: the client raised to the
// minimum, the window kept inside the work area.
TEST_F(DisplayGameTest, PlacementTable) {
    struct Case {
        const char* name;
        const char* ini;  // the WindowPosition line, or "" for none
        RECT work;
        RECT want_window;
        s16 want_w, want_h;  // the frame buffer
    };
    const RECT desktop_work{0, 0, 1024, 738};
    const Case cases[] = {
        {"a small client grows to the minimum in place", "WindowPosition=10,20,100,100\r\n", desktop_work,
         {10, 20, 338, 266}, 320, 200},
        {"a window starting beyond the right edge goes to 0", "WindowPosition=1100,20,320,200\r\n", desktop_work,
         {0, 20, 328, 266}, 320, 200},
        {"a window starting beyond the bottom edge goes to 0", "WindowPosition=5,738,320,200\r\n", desktop_work,
         {5, 0, 333, 246}, 320, 200},
        {"a window starting inside keeps its place though it hangs over", "WindowPosition=900,700,320,200\r\n",
         desktop_work, {900, 700, 1228, 946}, 320, 200},
        {"a window larger than the work area is cut to it, the frame no larger than the screen",
         "WindowPosition=0,0,2000,1000\r\n", desktop_work, {0, 0, 1024, 738}, 320, 200},
        {"a screenful is the largest frame", "WindowPosition=0,0,1024,768\r\n", desktop_work, {0, 0, 1024, 738},
         1024, 768},
        {"negative coordinates move inside", "WindowPosition=-50,-30,320,200\r\n", desktop_work,
         {0, 0, 328, 246}, 320, 200},
        {"onto the work area's own left and top", "WindowPosition=0,0,320,200\r\n", {100, 50, 1024, 738},
         {100, 50, 428, 296}, 320, 200},
        {"no key: the game's default place and frame", "", desktop_work, {0, 0, 328, 246}, 320, 200},
        {"three numbers are not a position", "WindowPosition=10,20,320\r\n", desktop_work, {0, 0, 0, 0}, 320, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop_.work = c.work;
        write_ini(std::string("[Display]\r\n") + c.ini);
        zq_display_state.config = &config_;
        ASSERT_EQ(zq_display_reset_state(), 1);
        zq_display_load_ini();
        EXPECT_TRUE(same_rect(zq_display_state.window, c.want_window)) << rect_text(zq_display_state.window);
        EXPECT_EQ(zq_display_state.frame.width, c.want_w);
        EXPECT_EQ(zq_display_state.frame.height, c.want_h);
        zq_image_free(&zq_display_state.frame);
    }
    zq_display_state = {};
}

// Reading the other [Display] keys: Fullscreen=0 counts as missing, a
// Resolution needs all three numbers, FullPosition is x, y, width, height.
TEST_F(DisplayGameTest, IniValuesAreTakenKeyByKey) {
    struct Case {
        const char* name;
        const char* ini;
        s32 default_fullscreen;
        s32 want_fullscreen;
        s32 want_width, want_height, want_bits;
        RECT want_view;
    };
    const Case cases[] = {
        {"Fullscreen=0 cannot override a default of 1", "Fullscreen=0\r\n", 1, 1, 0, 0, 0, {0, 0, 320, 200}},
        {"Fullscreen=1 over a default of 0", "Fullscreen=1\r\n", 0, 1, 0, 0, 0, {0, 0, 320, 200}},
        {"a resolution without its bits is ignored", "Resolution=640x480\r\n", 0, 0, 0, 0, 0, {0, 0, 320, 200}},
        {"a whole resolution", "Resolution=640x480x8\r\n", 0, 0, 640, 480, 8, {0, 0, 320, 200}},
        {"blanks before a number, as a scan takes them", "Resolution= 800x 600x16\r\n", 0, 0, 800, 600, 16,
         {0, 0, 320, 200}},
        {"the full-screen view", "FullPosition=10,20,300,180\r\n", 0, 0, 0, 0, 0, {10, 20, 310, 200}},
        {"huge values stay within a window's coordinates", "FullPosition=99999999999,0,99999999999,5\r\n", 0, 0, 0,
         0, 0, {32767, 0, 65534, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_ini(std::string("[Display]\r\n") + c.ini);
        config_.default_fullscreen = c.default_fullscreen;
        zq_display_state.config = &config_;
        ASSERT_EQ(zq_display_reset_state(), 1);
        zq_display_load_ini();
        const ZQ_DISPLAY_STATE& d = zq_display_state;
        EXPECT_EQ(d.fullscreen, c.want_fullscreen);
        EXPECT_EQ(d.ini_width, c.want_width);
        EXPECT_EQ(d.ini_height, c.want_height);
        EXPECT_EQ(d.ini_bits, c.want_bits);
        EXPECT_TRUE(same_rect(d.view, c.want_view)) << rect_text(d.view);
        zq_image_free(&zq_display_state.frame);
    }
    zq_display_state = {};
}

// Fullscreen=1 is in the file from start-up on, so a crash leaves it there;
// a clean shut-down writes the real state in exactly these forms.
TEST_F(DisplayGameTest, StartWritesFullscreenAndShutDownWritesTheExactForms) {
    write_ini("[Display]\r\nWindowPosition=10,20,320,200\r\n");
    start_game();
    EXPECT_EQ(ini_text(), "[Display]\r\nWindowPosition=10,20,320,200\r\nFullscreen=1\r\n");
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    zq_display_deinit();
    EXPECT_EQ(ini_text(),
              "[Display]\r\nWindowPosition=10,20,320,200\r\nFullscreen=0\r\nResolution=1024x768x32\r\n"
              "FullPosition=0,0,320,200\r\n\r\n[Application]\r\nLanguage=1\r\n");
    EXPECT_TRUE(boxes().empty());
}

// An end without the real state to write - a start that fails, a fatal
// error, a close before any mode was set - leaves the file as the player had
// it: byte for byte (line ends and comments the writer would redo), or no
// file when there was none. Settings the game saved meanwhile stay and only
// Fullscreen goes back; once the real state is written nothing is undone.
TEST_F(DisplayGameTest, AnEndWithoutTheRealStatePutsTheSettingsBack) {
    enum class End { Restore, CloseBeforeAMode };
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file
        bool saved_meanwhile;
        End end;
        const char* want;  // nullptr: no file; "" the file as before
    };
    const char* const players = "; mine\n[Display]\nFullscreen=0\nWindowPosition=40,30,320,200\n";
    const Case cases[] = {
        {"a failed start: the player's own file", players, false, End::Restore, ""},
        {"a failed start: no file before", nullptr, false, End::Restore, nullptr},
        {"a failed start: no Fullscreen key before", "[Display]\r\nWindowPosition=40,30,320,200", false,
         End::Restore, ""},
        {"a close before any mode was set", players, false, End::CloseBeforeAMode, ""},
        {"preferences saved meanwhile stay", "[Display]\r\nFullscreen=0 \r\n", true, End::Restore,
         "[Display]\r\nFullscreen=0 \r\n\r\n[Preferences]\r\nStars=0\r\n"},
        {"preferences saved meanwhile, no Fullscreen before", "[Display]\r\n", true, End::Restore,
         "[Display]\r\nFullscreen=0\r\n\r\n[Preferences]\r\nStars=0\r\n"},
    };
    const std::string ini = scratch_.file("game.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ini);
        if (c.before) write_ini(c.before);
        ASSERT_EQ(zq_display_init(&config_), 1);
        EXPECT_NE(ini_text().find("Fullscreen=1\r\n"), std::string::npos);
        if (c.saved_meanwhile) zq_io_strfile_put_int("Preferences", "Stars", 0, zq_io_ini_path());
        if (c.end == End::Restore) zq_display_restore_settings();
        zq_display_deinit();
        if (!c.want) {
            EXPECT_FALSE(std::filesystem::exists(ini));
        } else {
            EXPECT_EQ(ini_text(), c.want[0] ? c.want : c.before);
        }
        zq_display_state = {};
        ResetMessagesForTests();
    }

    // A clean close writes the real state, which a later end keeps.
    write_ini(players);
    start_game();
    zq_display_deinit();
    const std::string closed = ini_text();
    EXPECT_NE(closed.find("Fullscreen=0\r\n"), std::string::npos);
    zq_display_restore_settings();
    EXPECT_EQ(ini_text(), closed);
    zq_display_state = {};
}

// Shut-down from a small full-screen mode saves it, then goes back to the
// desktop's mode in a window; a failure there is reported and shut-down
// goes on.
TEST_F(DisplayGameTest, ShutDownFromFullScreenRestoresTheDesktop) {
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the desktop cannot be set" : "the desktop comes back");
        write_ini("[Display]\r\nResolution=320x200x8\r\nFullscreen=1\r\n");
        start_game();
        const host::WindowId window = HostWindowOf(config_.main_window);
        ASSERT_TRUE(desktop_.window(window)->fullscreen);
        if (fail) display_adapter::fail_next(display_adapter::Call::SetDisplayMode, DDERR_INVALIDMODE);
        zq_display_deinit();
        EXPECT_NE(ini_text().find("Resolution=320x200x8\r\n"), std::string::npos);
        EXPECT_NE(ini_text().find("Fullscreen=1\r\n"), std::string::npos);
        EXPECT_NE(ini_text().find("FullPosition=0,0,320,200\r\n"), std::string::npos);
        if (fail) {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].text, "Error restoring video mode!");
        } else {
            EXPECT_FALSE(desktop_.window(window)->fullscreen);
            EXPECT_TRUE(boxes().empty());
        }
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// The menu of each language id: 1 to 5 name a resource language, others
// none; a missing resource keeps the old menu. The Language popup lists the
// table with the current entry checked, or goes without multi-language.
TEST_F(DisplayGameTest, EachLanguageLoadsItsMenu) {
    struct Case {
        const char* name;
        s32 language;
        s32 multi_language;
        const char* want_box;       // "" for none
        const char* want_back;      // the "Back to Game" item's text, "" when no menu
        std::vector<std::string> want_languages;  // the Language popup's items; empty when it is gone
    };
    const Case cases[] = {
        {"English", 1, 1, "", "&Back to Game en", {"English", "Fran\xE7" "ais", "Espa\xF1ol"}},
        {"German", 4, 1, "", "&Back to Game de", {"English", "Fran\xE7" "ais", "Espa\xF1ol"}},
        {"Italian, not in the resource", 5, 1, "Menu not found in the resource", "", {}},
        {"an id of no language", 9, 1, "Unsupported language", "", {}},
        {"one language only", 1, 0, "", "&Back to Game en", {}},
    };
    set_menus(LANG_ITALIAN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        language_ = c.language;
        config_.multi_language = c.multi_language;
        ASSERT_EQ(zq_display_init(&config_), 1);
        HMENU menu = GetMenu(config_.main_window);
        if (*c.want_box) {
            ASSERT_FALSE(boxes().empty());
            EXPECT_EQ(boxes().back().text, c.want_box);
            EXPECT_EQ(boxes().back().title, "Error");  // untitled
            EXPECT_EQ(menu, nullptr);
        } else {
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu_text(menu, 40004), c.want_back);
            HMENU game = GetSubMenu(menu, 0);
            std::vector<std::string> items;
            if (HMENU languages = GetSubMenu(game, 0)) {
                for (int i = 0; i < GetMenuItemCount(languages); ++i) {
                    items.push_back(menu_text(languages, i, MF_BYPOSITION));
                    EXPECT_EQ(GetMenuItemID(languages, i), 50300u + i);
                    EXPECT_EQ((GetMenuState(languages, i, MF_BYPOSITION) & MF_CHECKED) != 0, i + 1 == c.language);
                }
            } else {
                EXPECT_EQ(GetMenuItemID(game, 0), 40004u) << "the Language popup is deleted";
            }
            EXPECT_EQ(items, c.want_languages);
            EXPECT_EQ(language_callbacks(), 1);
        }
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
        language_callbacks() = 0;
    }
}

// Without the menu in the resource (the menus file missing or refused) the
// window has no strip: the client area is the frame, and the picture fills
// the host window from its top row, none of it cut off at the bottom. The
// game is still told its language, so that it loads its texts.
TEST_F(DisplayGameTest, AWindowWithoutItsMenuShowsTheWholePicture) {
    struct Case {
        const char* name;
        bool menus;
        int want_strip;
    };
    const Case cases[] = {{"the menu in the resource", true, kMenuBarHeight}, {"no menu resource", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.menus) {
            ByteWriter none;
            std::string error;
            ASSERT_TRUE(build_menu_resource({}, none, error)) << error;
            ASSERT_TRUE(SetMenuResources(none.data().data(), none.size(), &error)) << error;
        }
        write_ini("[Display]\r\nWindowPosition=10,20,320,200\r\n");
        start_game();
        ASSERT_FALSE(zq_display_state.fullscreen);
        EXPECT_EQ(boxes().empty(), c.menus);
        RECT client{};
        GetClientRect(config_.main_window, &client);
        EXPECT_EQ(client.right - client.left, 320);
        EXPECT_EQ(client.bottom - client.top, 200);
        EXPECT_EQ(WindowHasMenuStrip(config_.main_window) != 0, c.want_strip != 0);
        const host::HeadlessWindow* window = desktop_.window(HostWindowOf(config_.main_window));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->height, 200 + c.want_strip);
        ASSERT_FALSE(desktop_.steps.empty());
        EXPECT_EQ(desktop_.steps.back().height, 200 + c.want_strip) << "the picture shown, the strip above it";
        EXPECT_EQ(language_callbacks(), 1);
        language_callbacks() = 0;
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
        desktop_.steps.clear();
    }
}

// [Application] Language: read and saved only with multi-language; an id of
// no table entry takes entry 0 and is never saved back.
TEST_F(DisplayGameTest, TheSavedLanguageIsReadAndWrittenOnlyWithMultiLanguage) {
    struct Case {
        const char* name;
        s32 multi_language;
        const char* ini_language;
        s32 want_language;
        const char* want_saved;  // the Language line at shut-down, "" for none
    };
    const Case cases[] = {
        {"French from the file", 1, "2", 2, "Language=2"},
        {"0 leaves the game's own", 1, "0", 1, "Language=1"},
        {"an unknown id falls back to entry 0", 1, "7", 1, "Language=1"},
        {"one language only: neither read nor written", 0, "2", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        language_ = 1;
        config_.multi_language = c.multi_language;
        write_ini(std::string("[Application]\r\nLanguage=") + c.ini_language + "\r\n");
        zq_display_read_language(&config_);
        EXPECT_EQ(language_, c.want_language);
        EXPECT_EQ(zq_display_language_index(&config_), c.want_language - 1);
        start_game();
        zq_display_deinit();
        const std::string want = std::string("[Application]\r\n") + (*c.want_saved ? c.want_saved : std::string("Language=") + c.ini_language);
        EXPECT_EQ(ini_text().substr(0, want.size()), want);
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// The language command reloads the whole menu in the new language, calls
// the game back, keeps the Display menu's marks, and resumes the game; an
// index past the popup's items only resumes it.
TEST_F(DisplayGameTest, TheLanguageCommandReloadsTheMenu) {
    start_game();
    EXPECT_EQ(language_callbacks(), 1);
    zq_display_wndproc(config_.main_window, WM_ENTERMENULOOP, 0, 0);
    EXPECT_EQ(app_active_, 0);
    SendMessage(config_.main_window, WM_COMMAND, 50301, 0);
    EXPECT_EQ(language_, 2);
    EXPECT_EQ(language_callbacks(), 2);
    HMENU menu = GetMenu(config_.main_window);
    EXPECT_EQ(menu_text(menu, 40004), "&Back to Game fr");
    EXPECT_EQ(menu_text(menu, 50003), "&Plein \xE9" "cran\tF4");
    EXPECT_EQ(GetMenuState(menu, 50100, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED))
        << "the window's 320x200";
    pump();
    EXPECT_EQ(app_active_, 1) << "the posted click resumes";

    zq_display_wndproc(config_.main_window, WM_ENTERMENULOOP, 0, 0);
    SendMessage(config_.main_window, WM_COMMAND, 50303, 0);
    EXPECT_EQ(language_, 2);
    EXPECT_EQ(language_callbacks(), 2);
    pump();
    EXPECT_EQ(app_active_, 1);
}

// A second init while the game's window exists brings that window forward
// and fails, without a box.
TEST_F(DisplayGameTest, ASecondInitRaisesTheRunningWindow) {
    start_game();
    const HWND first = config_.main_window;
    ZQ_DISPLAY_CONFIG second = config_;
    EXPECT_EQ(zq_display_init(&second), 0);
    EXPECT_EQ(second.main_window, first);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
