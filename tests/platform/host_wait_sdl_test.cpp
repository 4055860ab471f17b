// The SDL host's wait for events, for real under Xvfb (run as
// sdl_host_under_xvfb): it sleeps only while nothing is pending, however
// what is pending arrived - a wake from another thread, an event the display
// connection has already read, a signal caught by another thread.
#include "host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/default_close_signals.h"
#include "platform/x_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>

namespace {

constexpr const char* kTitle = "wait test";

class SdlHostWait : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; these run under xvfb-run as sdl_host_under_xvfb";
        host_.reset(host::make_sdl_host());
        host::WindowDesc desc;
        desc.title = kTitle;
        id_ = host_->create_window(desc);
        ASSERT_NE(id_, 0);
        host_->show_window(id_, true);
        host::Event e;
        for (int i = 0; i < 20; ++i) {  // the window's own events (mapping, focus)
            while (host_->poll_event(e)) {
            }
            host_->sleep_us(10000);
        }
    }

    // How long a wait for events with a timeout of `timeout_us` takes.
    uint64_t time_the_wait(uint64_t timeout_us) {
        const uint64_t start = host_->ticks_us();
        host_->wait_event(timeout_us);
        return host_->ticks_us() - start;
    }

    // Whether a close of the window is among the pending events.
    bool close_pending() {
        bool closed = false;
        host::Event e;
        while (host_->poll_event(e)) closed |= e.type == host::EventType::Close && e.window == id_;
        return closed;
    }

    DefaultCloseSignals signals_;  // before the host, which takes them as it starts
    std::unique_ptr<host::Host> host_;
    host::WindowId id_ = 0;
};

// SDL's window titled `title`, made by the host; null when there is none.
SDL_Window* sdl_window_titled(const char* title) {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id); window && std::strcmp(SDL_GetWindowTitle(window), title) == 0)
            return window;
    return nullptr;
}

// A round trip on the X connection behind `window` through xcb, as OpenGL
// drivers make on it: what the server had sent is read off the socket into
// xcb's queue, where Xlib has not taken it yet.
bool read_through_xcb(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    xcb_connection_t* connection = XGetXCBConnection(info.info.x11.display);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

// A wait ends when another thread wakes it, long before its timeout, and
// the wake-up itself is no event.
TEST_F(SdlHostWait, AWakeFromAnotherThreadEndsTheWait) {
    constexpr uint64_t kTimeoutUs = 30000000;
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        host_->wake();
    });
    const uint64_t waited = time_the_wait(kTimeoutUs);
    waker.join();
    EXPECT_LT(waited, kTimeoutUs / 2) << "the wait ran to its timeout";
    EXPECT_GE(waited, 40000u) << "the wait ended before the wake";
    host::Event e;
    EXPECT_FALSE(host_->poll_event(e)) << "the wake-up came out as an event";
}

// A close request the connection has already read is no longer on the
// socket: the wait sees it all the same and ends at once, and the close is
// there to take.
TEST_F(SdlHostWait, AnEventTheConnectionHasReadEndsTheWaitAtOnce) {
    XScreen x;
    ASSERT_TRUE(x.connected());
    const uint32_t xwindow = x.find_window(kTitle);
    ASSERT_NE(xwindow, 0u);
    x.ask_to_close(xwindow);
    host_->sleep_us(100000);  // on the host's socket by now
    ASSERT_TRUE(read_through_xcb(sdl_window_titled(kTitle)));
    constexpr uint64_t kTimeoutUs = 5000000;
    EXPECT_LT(time_the_wait(kTimeoutUs), kTimeoutUs / 10) << "the wait slept with an event read";
    EXPECT_TRUE(close_pending());
}

// An interrupt or a termination request, caught by a thread other than the
// waiting one, ends the wait at once and closes the window.
TEST_F(SdlHostWait, AnInterruptOrATerminationRequestEndsTheWaitAndClosesTheWindow) {
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        constexpr uint64_t kTimeoutUs = 5000000;
        std::thread signaller([number] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::raise(number);  // to this thread alone
        });
        const uint64_t waited = time_the_wait(kTimeoutUs);
        signaller.join();
        EXPECT_LT(waited, kTimeoutUs / 2) << "the wait ran to its timeout";
        EXPECT_TRUE(close_pending());
    }
}

// A termination request closes the program's main window, whatever the
// state of the others: not a dialog's hidden frame made before it, even with
// the main window minimised (hidden here) as well.
TEST_F(SdlHostWait, ATerminationRequestClosesTheMainWindow) {
    host_->destroy_window(id_);
    host::WindowDesc desc;
    desc.title = "hidden dialog";
    ASSERT_NE(host_->create_window(desc), 0);
    desc.title = kTitle;
    desc.main = true;
    id_ = host_->create_window(desc);
    ASSERT_NE(id_, 0);
    std::raise(SIGTERM);
    EXPECT_TRUE(close_pending());
}

// Without a window made as the main one, a termination request closes the
// window on the screen, not a hidden one the program made before it.
TEST_F(SdlHostWait, ATerminationRequestClosesTheWindowOnTheScreen) {
    host_->destroy_window(id_);
    host::WindowDesc desc;
    desc.title = "hidden dialog";
    const host::WindowId hidden = host_->create_window(desc);
    ASSERT_NE(hidden, 0);
    desc.title = kTitle;
    id_ = host_->create_window(desc);
    ASSERT_NE(id_, 0);
    host_->show_window(id_, true);
    std::raise(SIGTERM);
    EXPECT_TRUE(close_pending());
}

}  // namespace
