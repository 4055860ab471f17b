// The SDL host's message box for real under Xvfb (run as sdl_host_under_xvfb,
// without a window manager): a window of the process over the main window,
// answered by the player's keys, a click or its close, and ended without an
// answer whenever the program is asked to end - a close signal, the main
// window's close, the display's loss - so that a box never holds the end up.
#include "host.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "box_panel.h"
#include "platform/default_close_signals.h"
#include "platform/x_input.h"
#include "platform/x_screen.h"

namespace {

constexpr const char* kMainTitle = "box test main";
constexpr const char* kBoxTitle = "box test box";
constexpr const char* kText = "The saved games could not be written.\nThe game goes on.";
constexpr host::BoxIcon kIcon = host::BoxIcon::Warning;
constexpr int kGuardMs = 10000;  // a hang guard, not a speed goal
constexpr xcb_keysym_t kReturn = 0xFF0D, kEscape = 0xFF1B;

// Waits for `found` to give a window, every 20 ms; 0 after the guard.
uint32_t wait_for(const std::function<uint32_t()>& found) {
    for (int i = 0; i < kGuardMs / 20; ++i) {
        if (const uint32_t window = found()) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

// The box's panel as box_panel draws it.
std::vector<uint32_t> drawn_panel(const box_panel::Layout& layout) {
    std::vector<uint32_t> panel(static_cast<size_t>(layout.width) * layout.height);
    ui_canvas::Canvas canvas{panel.data(), layout.width, layout.height, layout.width};
    box_panel::draw(layout, canvas, false);
    return panel;
}

// The box's window once it is on the screen showing its panel, and has
// been for a moment, as a person reads it; 0 when it does not show within
// the guard, or once `over` is set. The moment matters: SDL takes no click
// in the first instant after its window takes the focus, and asks the
// server about the keyboard then, when a connection killed just then
// crashes SDL itself (a kill by hand meets that instant only by rare
// chance, a test at once often).
uint32_t shown_box(XScreen& x, const std::atomic<bool>& over) {
    const box_panel::Layout layout = box_panel::lay_out(kText, kIcon, kBoxTitle);
    const std::vector<uint32_t> panel = drawn_panel(layout);
    for (int i = 0; i < kGuardMs / 20 && !over; ++i) {
        const uint32_t box = x.find_window(kBoxTitle);
        if (box && x.pixels(box, layout.width, layout.height) == panel) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return box;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

class SdlHostBox : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; these run under xvfb-run as sdl_host_under_xvfb";
        restart();
    }

    // A host of its own, as a program starts, with its main window up.
    void restart() {
        host_.reset();
        host_.reset(host::make_sdl_host());
        main_ = make_main_window(*host_);
        ASSERT_NE(main_, 0);
        main_xwindow_ = wait_for([this] { return x_.find_window(kMainTitle); });
        ASSERT_NE(main_xwindow_, 0u);
        drain();
    }

    static host::WindowId make_main_window(host::Host& h) {
        host::WindowDesc desc;
        desc.title = kMainTitle;
        desc.main = true;
        const host::WindowId id = h.create_window(desc);
        h.show_window(id, true);
        return id;
    }

    // Shows the box on this thread while `act` runs on another once the
    // box shows its panel, given the box's window. The guard answers a box
    // that does not end by itself with its close, and fails the test.
    void box_while(const std::function<void(uint32_t box)>& act) {
        std::atomic<bool> returned{false};
        std::thread actor([&] {
            XScreen x;
            if (const uint32_t box = shown_box(x, returned)) act(box);
            for (int i = 0; i < kGuardMs / 20 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!returned) {
                ADD_FAILURE() << "the box did not end";
                x.ask_to_close(x.find_window(kBoxTitle));
            }
        });
        host_->message_box(kBoxTitle, kText, kIcon);
        returned = true;
        actor.join();
    }

    // A box asked for now returns at once, showing nothing.
    void box_returns_at_once() {
        std::atomic<bool> returned{false};
        std::thread watcher([&] {
            XScreen x;
            if (shown_box(x, returned)) {
                ADD_FAILURE() << "a box showed";
                x.ask_to_close(x.find_window(kBoxTitle));
            }
        });
        host_->message_box(kBoxTitle, kText, kIcon);
        returned = true;
        watcher.join();
    }

    // The events pending now, taken.
    std::vector<host::Event> drain() {
        std::vector<host::Event> taken;
        host::Event e;
        for (int i = 0; i < 20; ++i) {  // what the server still sends on
            while (host_->poll_event(e)) taken.push_back(e);
            host_->sleep_us(5000);
        }
        return taken;
    }

    bool main_closed() {
        for (const host::Event& e : drain())
            if (e.type == host::EventType::Close && e.window == main_) return true;
        return false;
    }

    DefaultCloseSignals signals_;  // before the host, which takes them as it starts
    std::unique_ptr<host::Host> host_;
    host::WindowId main_ = 0;
    XScreen x_;
    uint32_t main_xwindow_ = 0;
};

// The box stands centred over the main window and shows the panel; a
// player's Return, Esc, a click on OK or the box's own close answer it, and
// the program goes on: its window is not closed.
TEST_F(SdlHostBox, ThePlayersAnswerEndsIt) {
    const box_panel::Layout layout = box_panel::lay_out(kText, kIcon, kBoxTitle);
    int main_x = 0, main_y = 0, main_w = 0, main_h = 0;
    ASSERT_TRUE(x_.geometry(main_xwindow_, main_x, main_y, main_w, main_h));

    struct Case {
        const char* name;
        std::function<void(XScreen&, uint32_t)> answer;
    };
    XInput input;
    const Case cases[] = {
        {"Return", [&](XScreen&, uint32_t) { input.hold(kReturn, 40); }},
        {"Esc", [&](XScreen&, uint32_t) { input.hold(kEscape, 40); }},
        {"a click on OK",
         [&](XScreen& x, uint32_t box) {
             int left = 0, top = 0;
             x.origin(box, left, top);
             input.pointer(left + layout.button.x + layout.button.w / 2, top + layout.button.y + layout.button.h / 2);
             input.click();
         }},
        {"its close", [&](XScreen& x, uint32_t box) { x.ask_to_close(box); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box_while([&](uint32_t box) {
            XScreen x;
            int bx = 0, by = 0, bw = 0, bh = 0;
            EXPECT_TRUE(x.geometry(box, bx, by, bw, bh));
            EXPECT_EQ(bw, layout.width);
            EXPECT_EQ(bh, layout.height);
            EXPECT_NEAR(bx, main_x + (main_w - layout.width) / 2, 1);
            EXPECT_NEAR(by, main_y + (main_h - layout.height) / 2, 1);
            c.answer(x, box);
        });
        EXPECT_EQ(x_.find_window(kBoxTitle), 0u) << "the box's window is still up";
        EXPECT_FALSE(main_closed());
    }
}

// A close signal ends the box and closes the main window at the next poll,
// as it would without a box; a box asked for after it does not wait.
TEST_F(SdlHostBox, ACloseSignalEndsItAndClosesTheMainWindow) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        if (number != SIGTERM) restart();
        box_while([number](uint32_t) { ::kill(::getpid(), number); });
        EXPECT_EQ(x_.find_window(kBoxTitle), 0u) << "the box's window is still up";
        EXPECT_TRUE(main_closed());
        box_returns_at_once();
    }
}

// The main window's close (its window manager's close button) ends the box,
// and is the program's to take.
TEST_F(SdlHostBox, TheMainWindowsCloseEndsItAndStaysForTheProgram) {
    box_while([this](uint32_t) {
        XScreen x;
        x.ask_to_close(main_xwindow_);
    });
    EXPECT_TRUE(main_closed());
}

// The display lost while the box is up - the box's window killed with its
// connection, or destroyed by another client - ends the box, and the loss
// closes the main window. Each in a process of its own, since the display
// stays lost for the rest of the process.
TEST_F(SdlHostBox, TheDisplaysLossEndsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    host_.reset();  // the child makes its own
    const std::function<void(XScreen&, uint32_t)> losses[] = {
        [](XScreen& x, uint32_t box) { x.kill_client(box); },
        [](XScreen& x, uint32_t box) { x.destroy_window(box); },
    };
    for (const auto& lose : losses) {
        EXPECT_EXIT(
            {
                std::unique_ptr<host::Host> h(host::make_sdl_host());
                const host::WindowId main = make_main_window(*h);
                std::atomic<bool> never{false};
                std::thread loser([&] {
                    XScreen x;
                    if (const uint32_t box = shown_box(x, never)) lose(x, box);
                });
                h->message_box(kBoxTitle, kText, kIcon);
                loser.join();
                host::Event e;
                while (h->poll_event(e))
                    if (e.type == host::EventType::Close && e.window == main) std::_Exit(0);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Windows are made on the thread that started the video: a box asked for
// on another is a line on stderr.
TEST_F(SdlHostBox, ABoxOffTheWindowsThreadIsALineOnStderr) {
    ::testing::internal::CaptureStderr();
    std::thread([this] { host_->message_box(kBoxTitle, "from elsewhere", host::BoxIcon::Error); }).join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kBoxTitle) + ": from elsewhere\n");
}

}  // namespace
