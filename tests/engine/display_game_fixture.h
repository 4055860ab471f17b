// A fixture for the display as a game drives it: a desktop and work area of
// the test's choosing, menu resources in the games' layout for five
// languages, a game configuration (four resolutions, three languages), and a
// window procedure that hands every message to the display's hook and keeps
// a log of what reached it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display_adapter.h"
#include "engine/display.h"
#include "engine/display_hook.h"
#include "engine/display_modes.h"
#include "engine/frame_buffer.h"
#include "engine/io_fixture.h"
#include "menu_resource_writer.h"
#include "menus.h"
#include "messages.h"
#include "single_instance.h"

// One thing the host was told about a window: a picture shown (its size and
// hash) or a change of full screen.
struct HostStep {
    bool fullscreen_change;
    bool fullscreen;
    int width, height;
    uint64_t hash;
};

// The headless host with a desktop and work area set by the test, keeping
// every picture shown and every change of full screen in order.
class DesktopHost : public host::HeadlessHost {
public:
    DesktopHost() : HeadlessHost(std::string()) {}
    void desktop_size(int& w, int& h) override { w = width, h = height; }
    void work_area(int& x, int& y, int& w, int& h) override {
        x = work.left, y = work.top, w = work.right - work.left, h = work.bottom - work.top;
    }
    void present(host::WindowId id, const host::Frame& frame) override {
        HeadlessHost::present(id, frame);
        steps.push_back({false, false, frame.width, frame.height, frame_hash(id).value_or(0)});
    }
    void set_fullscreen(host::WindowId id, bool on) override {
        HeadlessHost::set_fullscreen(id, on);
        steps.push_back({true, on, 0, 0, 0});
    }
    int width = 1024, height = 768;
    RECT work{0, 0, 1024, 738};
    std::vector<HostStep> steps;
};

// The games' menu bar: Game (the Language popup at 0), Display (the
// resolution popup at 7), Sound, Help. `tag` marks the language in the
// "Back to Game" item's text.
inline menu_resources::Menu game_menu(const std::string& name, uint16_t language, const std::string& tag) {
    using menu_resources::Item;
    using menu_resources::Kind;
    auto item = [](uint16_t id, const std::string& t) { return Item{Kind::String, 0, id, t, {}}; };
    auto popup = [](const std::string& t, std::vector<Item> items) { return Item{Kind::Popup, 0, 0, t, std::move(items)}; };
    const Item separator{Kind::Separator, 0, 0, "", {}};
    return menu_resources::Menu{
        name, language,
        {popup("&Game", {popup("&Language", {item(0, "Available Languages")}), item(40004, "&Back to Game " + tag),
                         item(40005, "E&xit")}),
         popup("&Display", {item(50001, "&Low Res"), item(50002, "&High Res"), item(50003, "&Fullscreen\tF4"),
                            item(50004, "256 &Colors (Faster)"), item(50005, "Default &Size"), separator,
                            item(50007, "&3D"), popup("&Resolution", {item(0, "Available Modes")})}),
         popup("&Sound", {item(51001, "&Music"), item(51002, "&Effects")}),
         popup("&Help", {item(41001, "&Help Topics"), item(41002, "&About")})}};
}

struct SeenMessage {
    UINT msg;
    WPARAM wparam;
};

// What reached the game's window procedure; cleared by the fixture.
inline std::vector<SeenMessage>& seen_messages() {
    static std::vector<SeenMessage> seen;
    return seen;
}

inline LRESULT game_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    seen_messages().push_back({msg, wparam});
    return zq_display_wndproc(hwnd, msg, wparam, lparam);
}

inline int& language_callbacks() {
    static int calls = 0;
    return calls;
}
inline void count_language_callback() { ++language_callbacks(); }

class DisplayGameTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        host::set_for_tests(&desktop_);
        start_io();
        ResetMessagesForTests();
        ResetMenusForTests();
        display_adapter::reset_for_tests();
        zq_display_state = {};
        zq_depth_routines = {};
        seen_messages().clear();
        language_callbacks() = 0;
        // Each test process has a class of its own: tests run side by side.
        class_name_ = "ZQTEST" + std::to_string(getpid());
        set_menus(0);

        config_.class_name = class_name_.c_str();
        config_.title = "Test Game";
        config_.menu = "ZQTEST";
        config_.resolutions = resolutions_;
        config_.frame_width = config_.min_width = 320;
        config_.frame_height = config_.min_height = 200;
        config_.game_menu_position = 0;
        config_.language_popup_position = 0;
        config_.multi_language = 1;
        config_.language = &language_;
        config_.languages = languages_;
        config_.language_callback = count_language_callback;
        config_.display_menu_position = 1;
        config_.resolution_popup_position = 7;
        config_.mode_list_first_position = 2;
        config_.app_active = &app_active_;
        config_.display_ready = &display_ready_;
        config_.fullscreen_flag = &fullscreen_flag_;
        config_.lowres_flag = &lowres_flag_;
        config_.highres_flag = &highres_flag_;
        config_.show_command = SW_SHOW;
        config_.window_procedure = game_window_proc;
        screen_.mode = &game_mode_;
        screen_.image = &game_image_;
    }

    void TearDown() override {
        if (zq_display_state.config) zq_display_deinit();
        zq_display_state = {};
        zq_depth_routines = {};
        ReleaseSingleInstance();
        ResetMenusForTests();
        display_adapter::reset_for_tests();
        ResetMessagesForTests();
        IoTest::TearDown();
    }

    // The games' menu in five languages, less `missing` (0: none).
    void set_menus(uint16_t missing) {
        std::vector<menu_resources::Menu> menus;
        const char* tags[] = {"en", "fr", "es", "de", "it"};
        const uint16_t languages[] = {LANG_ENGLISH_US, LANG_FRENCH, LANG_SPANISH, LANG_GERMAN, LANG_ITALIAN};
        for (int i = 0; i < 5; ++i)
            if (languages[i] != missing) menus.push_back(game_menu("ZQTEST", languages[i], tags[i]));
        ByteWriter bytes;
        std::string error;
        ASSERT_TRUE(build_menu_resource(menus, bytes, error)) << error;
        ASSERT_TRUE(SetMenuResources(bytes.data().data(), bytes.size(), &error)) << error;
    }

    const std::vector<host::RecordedBox>& boxes() const { return desktop_.boxes(); }

    // The user INI as the file holds it.
    std::string ini_text() { return read_text(scratch_.file("game.ini")); }
    void write_ini(const std::string& text) { write_text(scratch_.file("game.ini"), text); }

    // Init and start, the window shown and active as after the splash.
    void start_game() {
        ASSERT_EQ(zq_display_init(&config_), 1);
        ASSERT_EQ(zq_display_start(&screen_), 1);
        ShowWindow(config_.main_window, SW_SHOW);
        pump();
    }

    // Dispatches every queued message.
    std::vector<SeenMessage> pump() {
        const size_t first = seen_messages().size();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                quit_seen_ = true;
                break;
            }
            DispatchMessage(&m);
        }
        return std::vector<SeenMessage>(seen_messages().begin() + static_cast<ptrdiff_t>(first), seen_messages().end());
    }

    // The posted messages waiting, taken off the queue undelivered.
    std::vector<SeenMessage> take_posted() {
        std::vector<SeenMessage> out;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            out.push_back({m.message, m.wParam});
            if (m.message == WM_QUIT) break;
        }
        return out;
    }

    HMENU resolution_popup() { return GetSubMenu(GetSubMenu(GetMenu(config_.main_window), 1), 7); }

    std::string menu_text(HMENU menu, UINT item, UINT flags = MF_BYCOMMAND) {
        char text[128] = {};
        GetMenuString(menu, item, text, sizeof(text), flags);
        return text;
    }

    DesktopHost desktop_;
    std::string class_name_;
    ZQ_RESOLUTION resolutions_[5] = {{320, 200, 1}, {640, 480, 2}, {800, 600, 0}, {1024, 768, 0}, {0, 0, 0}};
    ZQ_LANGUAGE languages_[4] = {{"English", "eng", 1}, {"Fran\xE7" "ais", "fre", 2}, {"Espa\xF1ol", "spa", 3},
                                 {nullptr, nullptr, 0}};
    s32 language_ = 1;
    s32 app_active_ = 0, display_ready_ = 0, fullscreen_flag_ = 0, lowres_flag_ = 0, highres_flag_ = 0;
    ZQ_DISPLAY_CONFIG config_{};
    ZQ_VIDEO_MODE game_mode_{};
    ZQ_IMAGE game_image_{};
    ZQ_SCREEN_CONFIG screen_{};
    bool quit_seen_ = false;
};
