// The display's message hook: one table of messages, each from a fresh
// start in a given state, against the pause flags, the messages it posts,
// its result and what else it changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display_game_fixture.h"
#include "process_priority.h"

namespace {

enum class Start { Window, Full640, Full320 };

struct Posted {
    UINT msg;
    WPARAM wparam;
    bool operator==(const Posted&) const = default;
};

class DisplayHook : public DisplayGameTest {
protected:
    void start_in(Start start) {
        const char* ini = start == Start::Window    ? "[Display]\r\n"
                          : start == Start::Full640 ? "[Display]\r\nResolution=640x480x8\r\nFullscreen=1\r\n"
                                                    : "[Display]\r\nResolution=320x200x8\r\nFullscreen=1\r\n";
        write_ini(ini);
        start_game();
        ASSERT_EQ(app_active_, 1);
    }

    // What is queued now, without WM_PAINT (placements ask for one).
    std::vector<Posted> posted() {
        std::vector<Posted> out;
        for (const SeenMessage& m : take_posted())
            if (m.msg != WM_PAINT) out.push_back({m.msg, m.wparam});
        return out;
    }
};

TEST_F(DisplayHook, MessageTable) {
    struct Case {
        const char* name;
        Start start;
        std::vector<Posted> before;  // sent to the window first, each followed by a pump
        UINT msg;
        WPARAM wparam;
        LRESULT want_result;
        s32 want_active;
        std::vector<Posted> want_posted;
        std::function<void()> check;  // null: nothing more
    };
    const auto frame_is = [](s16 w, s16 h) {
        return [w, h] {
            EXPECT_EQ(zq_display_state.frame.width, w);
            EXPECT_EQ(zq_display_state.frame.height, h);
        };
    };
    const Case cases[] = {
        {"maximising asks for low-res full screen instead", Start::Window, {}, WM_SYSCOMMAND, SC_MAXIMIZE, 0, 1,
         {{WM_COMMAND, 50001}}, nullptr},
        {"the screen saver is refused", Start::Window, {}, WM_SYSCOMMAND, SC_SCREENSAVE, 0, 1, {}, nullptr},
        {"monitor power-off is refused", Start::Window, {}, WM_SYSCOMMAND, SC_MONITORPOWER, 0, 1, {}, nullptr},
        {"minimising pauses", Start::Window, {}, WM_SYSCOMMAND, SC_MINIMIZE, 0, 0, {},
         [this] {
             EXPECT_EQ(zq_display_state.minimised, 1);
             EXPECT_TRUE(IsIconic(config_.main_window));
             EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
         }},
        {"restoring resumes", Start::Window, {{WM_SYSCOMMAND, SC_MINIMIZE}}, WM_SYSCOMMAND, SC_RESTORE, 0, 1, {},
         [this] { EXPECT_FALSE(IsIconic(config_.main_window)); }},
        {"a click on the minimised window does not resume", Start::Window, {{WM_SYSCOMMAND, SC_MINIMIZE}},
         WM_LBUTTONDOWN, 0, 0, 0, {}, nullptr},
        {"a click resumes the active window", Start::Window, {{WM_ENTERMENULOOP, 0}}, WM_LBUTTONDOWN, 0, 0, 1, {},
         nullptr},
        {"deactivation pauses at normal priority", Start::Window, {}, WM_ACTIVATE, WA_INACTIVE, 0, 0, {},
         [] {
             EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
         }},
        {"activation keeps the raw value", Start::Window, {{WM_ACTIVATE, WA_INACTIVE}}, WM_ACTIVATE, WA_CLICKACTIVE,
         0, 2, {}, nullptr},
        {"a game command resumes with a click", Start::Window, {{WM_ENTERMENULOOP, 0}}, WM_COMMAND, 40004, 0, 0,
         {{WM_LBUTTONDOWN, 0}}, nullptr},
        {"so does a sound command", Start::Window, {}, WM_COMMAND, 51003, 0, 1, {{WM_LBUTTONDOWN, 0}}, nullptr},
        {"the 3D notice only shows its box", Start::Window, {{WM_ENTERMENULOOP, 0}}, WM_COMMAND, 50007, 0, 0, {},
         [this] {
             ASSERT_FALSE(boxes().empty());
             EXPECT_EQ(boxes().back().text, "3D hardware acceleration is not operational yet");
             EXPECT_EQ(boxes().back().title, "Notice");
         }},
        {"a language past the popup only resumes", Start::Window, {}, WM_COMMAND, 50303, 0, 1,
         {{WM_LBUTTONDOWN, 0}}, [this] { EXPECT_EQ(language_, 1); }},
        {"the toggle command is Alt+Enter", Start::Window, {}, WM_COMMAND, 50003, 0, 1,
         {{WM_SYSKEYUP, VK_RETURN}, {WM_LBUTTONDOWN, 0}}, nullptr},
        {"F4 is Alt+Enter and a click", Start::Window, {}, WM_KEYDOWN, VK_F4, 0, 1,
         {{WM_SYSKEYUP, VK_RETURN}, {WM_LBUTTONDOWN, 0}}, nullptr},
        {"Alt+Enter toggles", Start::Window, {}, WM_SYSKEYUP, VK_RETURN, 0, 1, {{WM_LBUTTONDOWN, 0}},
         [this] { EXPECT_EQ(fullscreen_flag_, 1); }},
        {"Alt+Tab in full screen minimises and leaves it", Start::Full640, {}, WM_SYSKEYUP, VK_TAB, 0, 1,
         {{WM_SYSCOMMAND, SC_MINIMIZE}, {WM_LBUTTONDOWN, 0}}, [this] {
             EXPECT_EQ(fullscreen_flag_, 0);
             SendMessage(config_.main_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
             SendMessage(config_.main_window, WM_LBUTTONDOWN, 0, 0);
             EXPECT_EQ(app_active_, 0) << "the click behind the minimise must not run the game";
         }},
        {"the frame keys do nothing in a window", Start::Window, {}, WM_KEYDOWN, '2', 0, 1, {}, frame_is(320, 200)},
        {"'2' widens the frame in full screen", Start::Full640, {}, WM_KEYDOWN, '2', 0, 1, {}, frame_is(332, 200)},
        {"'3' lowers it", Start::Full640, {{WM_KEYDOWN, '4'}}, WM_KEYDOWN, '3', 0, 1, {}, frame_is(320, 200)},
        {"'1' cannot go under the minimum", Start::Full640, {}, WM_KEYDOWN, '1', 0, 1, {}, frame_is(320, 200)},
        {"the menu over 640x480 full screen", Start::Full640, {}, WM_ENTERMENULOOP, 0, 0, 0, {},
         [] { EXPECT_EQ(zq_display_current_mode()->width, 640); }},
        {"the menu in 320x200 full screen first takes the desktop's size, then shows over it", Start::Full320, {},
         WM_ENTERMENULOOP, 0, 0, 0, {}, [this] {
             const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
             EXPECT_EQ(mode->width, 1024);
             EXPECT_EQ(mode->height, 768);
             EXPECT_EQ(mode->bits, 8);
             EXPECT_EQ(fullscreen_flag_, 1);
             EXPECT_EQ(zq_display_state.repost_pending, 0);
             SendMessage(config_.main_window, WM_EXITMENULOOP, 0, 0);
             EXPECT_EQ(app_active_, 1) << "the menu closed: the game goes on";
         }},
        {"moving pauses", Start::Window, {}, WM_ENTERSIZEMOVE, 0, 0, 0, {}, nullptr},
        {"a menu closed without a choice resumes", Start::Window, {{WM_ENTERMENULOOP, 0}}, WM_EXITMENULOOP, 0, 0, 1,
         {}, nullptr},
        {"so does the end of a move", Start::Window, {{WM_ENTERSIZEMOVE, 0}}, WM_EXITSIZEMOVE, 0, 0, 1, {}, nullptr},
        {"but not on a minimised window", Start::Window, {{WM_SYSCOMMAND, SC_MINIMIZE}, {WM_ENTERSIZEMOVE, 0}},
         WM_EXITSIZEMOVE, 0, 0, 0, {}, nullptr},
        {"the cursor hides over full screen", Start::Full640, {}, WM_SETCURSOR, 0, 1, 1, {},
         [this] { EXPECT_FALSE(desktop_.cursor_shown()); }},
        {"and shows over a window", Start::Window, {}, WM_SETCURSOR, 0, 1, 1, {},
         [this] { EXPECT_TRUE(desktop_.cursor_shown()); }},
        {"the end of the window ends the loop", Start::Window, {}, WM_DESTROY, 0, 0, 1, {{WM_QUIT, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_in(c.start);
        for (const Posted& p : c.before) {
            SendMessage(config_.main_window, p.msg, p.wparam, 0);
            pump();
        }
        posted();
        EXPECT_EQ(SendMessage(config_.main_window, c.msg, c.wparam, 0), c.want_result);
        EXPECT_EQ(app_active_, c.want_active);
        EXPECT_EQ(zq_display_state.active, c.want_active);
        EXPECT_EQ(posted(), c.want_posted);
        if (c.check) c.check();
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// What the window manager reports of a window it has maximised: its new
// place, then its new size.
void push_maximised_place(DesktopHost& desktop) {
    host::Event e;
    e.type = host::EventType::Moved;
    e.size = {0, 0, 0, 0};
    desktop.push_event(e);
    e.type = host::EventType::Resized;
    e.size = {0, 0, 1024, 738};
    desktop.push_event(e);
}

// The strip's menu opened in 320x200 full screen, closed and opened again
// before the queue runs: the first opening switches to the desktop's size
// and shows the menu there, each opening pauses the game and each close
// lets it go on; nothing is left to pause it afterwards, neither here nor
// in the other hooks that see the window's messages.
TEST_F(DisplayHook, AMenuOpenedTwiceIn320x200FullScreenPausesEachTimeAndLeavesTheGameRunning) {
    write_ini("[Display]\r\nResolution=320x200x8\r\nFullscreen=1\r\n");
    start_game();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SendMessage(config_.main_window, WM_ENTERMENULOOP, 0, 0);
        EXPECT_EQ(zq_display_current_mode()->width, 1024);
        EXPECT_EQ(app_active_, 0);
        SendMessage(config_.main_window, WM_EXITMENULOOP, 0, 0);
        EXPECT_EQ(app_active_, 1);
    }
    for (const SeenMessage& m : pump()) EXPECT_NE(m.msg, static_cast<UINT>(WM_ENTERMENULOOP)) << "after the close";
    EXPECT_EQ(app_active_, 1);
    EXPECT_EQ(zq_display_state.modal_loop, 0);
}

// The window manager's maximise: its new place and size come in after the
// game has asked for the low-res full screen instead. They describe the
// window before it went full screen and are not taken for a move of it: the
// game runs in 320x200 full screen.
TEST_F(DisplayHook, AMaximiseWhoseNewSizeComesLateEndsInTheLowResFullScreen) {
    write_ini("[Display]\r\n");
    start_game();
    host::Event e;
    e.type = host::EventType::Maximized;
    desktop_.push_event(e);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(m.message, static_cast<UINT>(WM_SYSCOMMAND));
    DispatchMessage(&m);  // asks for the low-res full screen
    push_maximised_place(desktop_);
    pump();
    const ZQ_VIDEO_MODE* mode = zq_display_current_mode();
    EXPECT_EQ(mode->width, 320);
    EXPECT_EQ(mode->height, 200);
    EXPECT_EQ(fullscreen_flag_, 1);
    EXPECT_EQ(app_active_, 1);
    EXPECT_EQ(zq_display_state.modal_loop, 0);
}

// The window manager's maximise with its new place and size reported at
// once: the game goes to the low-res full screen, and F4 brings back the
// window it had, not the maximised one.
TEST_F(DisplayHook, AfterAMaximiseF4BringsBackTheWindowAsItWas) {
    write_ini("[Display]\r\n");
    start_game();
    RECT before;
    GetWindowRect(config_.main_window, &before);
    host::Event e;
    e.type = host::EventType::Maximized;
    desktop_.push_event(e);
    push_maximised_place(desktop_);
    pump();
    EXPECT_EQ(zq_display_current_mode()->width, 320);
    EXPECT_EQ(fullscreen_flag_, 1);
    SendMessage(config_.main_window, WM_KEYDOWN, VK_F4, 0);
    pump();
    EXPECT_EQ(fullscreen_flag_, 0);
    RECT after;
    GetWindowRect(config_.main_window, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(app_active_, 1);
}

// Going full screen (F4, Alt+Enter or the Display menu's item) takes the
// screen from the window's picture straight to the full-screen one: the
// host is shown nothing in between, not the old picture stretched over the
// screen with its menu strip, nor anything else.
TEST_F(DisplayHook, FullScreenComesStraightAfterTheWindowsPicture) {
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wparam;
    };
    for (const Case& c : {Case{"F4", WM_KEYDOWN, VK_F4}, Case{"Alt+Enter", WM_SYSKEYUP, VK_RETURN},
                          Case{"the Display menu", WM_COMMAND, 50003}}) {
        SCOPED_TRACE(c.name);
        start_in(Start::Window);
        ASSERT_FALSE(desktop_.steps.empty());
        const HostStep old_picture = desktop_.steps.back();
        ASSERT_FALSE(old_picture.fullscreen_change);
        ASSERT_EQ(old_picture.height, 200 + kMenuBarHeight);
        desktop_.steps.clear();
        SendMessage(config_.main_window, c.msg, c.wparam, 0);
        pump();
        ASSERT_EQ(fullscreen_flag_, 1);
        bool switched = false, final_shown = false;
        uint64_t final_hash = 0;
        for (const HostStep& s : desktop_.steps) {
            if (s.fullscreen_change) {
                EXPECT_TRUE(s.fullscreen);
                EXPECT_FALSE(switched) << "one switch";
                switched = true;
            } else if (!switched) {
                EXPECT_EQ(s.hash, old_picture.hash) << "before the switch, the old picture only";
            } else {
                EXPECT_EQ(s.width, 1024) << "after the switch, the full-screen picture only";
                EXPECT_EQ(s.height, 768);
                EXPECT_TRUE(!final_shown || s.hash == final_hash) << "one full-screen picture";
                final_shown = true;
                final_hash = s.hash;
            }
        }
        EXPECT_TRUE(switched);
        EXPECT_TRUE(final_shown);
        zq_display_deinit();
        zq_display_state = {};
        ResetMessagesForTests();
    }
}

// A move or size by the player (the host reports a client area of its own)
// pauses the game while it lasts and the frame follows the new client size; a client area
// under the minimum is placed once more at the minimum.
TEST_F(DisplayHook, ThePlayersSizingMovesTheFrameWithTheWindow) {
    write_ini("[Display]\r\n");
    start_game();
    host::Event e;
    e.type = host::EventType::Resized;
    e.size = {0, 0, 400, 300 + kMenuBarHeight};
    desktop_.push_event(e);
    pump();
    EXPECT_EQ(app_active_, 1) << "the game goes on once the size is taken";
    EXPECT_EQ(zq_display_state.frame.width, 400);
    EXPECT_EQ(zq_display_state.frame.height, 300);
    e.size = {0, 0, 100, 100 + kMenuBarHeight};
    desktop_.push_event(e);
    pump();
    RECT client;
    GetClientRect(config_.main_window, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(zq_display_state.frame.width, 320);
    EXPECT_EQ(zq_display_state.frame.height, 200);
}

// A work area too small for the minimum client area: the window comes out
// too small again after its corrective placement, and is left so instead of
// being placed without end.
TEST_F(DisplayHook, ATinyWorkAreaPlacesTheWindowOnlyOnce) {
    write_ini("[Display]\r\n");
    start_game();
    desktop_.work = RECT{0, 0, 200, 150};
    seen_messages().clear();
    SendMessage(config_.main_window, WM_ENTERSIZEMOVE, 0, 0);
    SetWindowPos(config_.main_window, nullptr, 0, 0, 100, 100, SWP_NOZORDER);
    RECT r;
    GetWindowRect(config_.main_window, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 150);
    int sizes = 0;
    for (const SeenMessage& m : seen_messages()) sizes += m.msg == WM_SIZE;
    EXPECT_EQ(sizes, 2) << "the move, and one corrective placement";
}

}  // namespace
