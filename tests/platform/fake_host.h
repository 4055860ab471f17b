// A do-nothing host on the real clock, for tests of services whose real-time
// path (threads, deadlines) is what is being checked.
#pragma once

#include <chrono>
#include <thread>

#include "host.h"

// Implements the host interface with stubs that accept a call and drop it, while time stays real:
// ticks_us reads the steady clock, ticks_ms is derived from it and sleep_us blocks the calling
// thread. Calls that could deliver something report that they have nothing, so read_back and
// poll_event return false and open_audio returns Failed. A derived class can override one answer,
// such as the desktop size, and keep the rest.
class RealClockFakeHost : public host::Host {
public:
    const char* name() const override { return "fake"; }
    // The increment comes first, so the first window gets 1 and 0 stays free.
    host::WindowId create_window(const host::WindowDesc&) override { return ++last_window_; }
    void destroy_window(host::WindowId) override {}
    void show_window(host::WindowId, bool) override {}
    void set_window_title(host::WindowId, const std::string&) override {}
    void set_logical_size(host::WindowId, int, int) override {}
    void set_window_size(host::WindowId, int, int) override {}
    void set_window_position(host::WindowId, int, int) override {}
    void set_resizable(host::WindowId, bool, int, int) override {}
    void set_fullscreen(host::WindowId, bool) override {}
    void raise_window(host::WindowId) override {}
    void desktop_size(int& w, int& h) override { w = 1024, h = 768; }
    void present(host::WindowId, const host::Frame&) override {}
    bool read_back(host::WindowId, std::vector<uint32_t>&, int&, int&) override { return false; }
    bool poll_event(host::Event&) override { return false; }
    void set_relative_mouse(bool) override {}
    void show_cursor(bool) override {}
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
    uint32_t ticks_ms() override { return static_cast<uint32_t>(ticks_us() / 1000); }
    uint64_t ticks_us() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleep_us(uint64_t us) override { std::this_thread::sleep_for(std::chrono::microseconds(us)); }
    bool virtual_clock() const override { return false; }
    host::AudioOpen open_audio(host::AudioCallback, void*) override { return host::AudioOpen::Failed; }
    void close_audio() override {}
    void message_box(const std::string&, const std::string&, host::BoxIcon) override {}

private:
    host::WindowId last_window_ = 0;
};
