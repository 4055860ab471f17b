// Tests of the SDL host for real, under Xvfb (run as sdl_host_under_xvfb and
// skipped where no display is set): each starts a host of its own with a
// fresh message queue and leaves neither behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "host_headless.h"
#include "messages.h"

class SdlHostTest : public ::testing::Test {
protected:
    // A test's own SetUp calls this first and returns when IsSkipped().
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; these run under xvfb-run as sdl_host_under_xvfb";
        sdl_.reset(host::make_sdl_host());
        host::set_for_tests(sdl_.get());
        ResetMessagesForTests();
    }

    // A test's own TearDown resets its modules, then calls this.
    void TearDown() override {
        if (!sdl_) return;
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }

    // Lets the window system catch up (mapping, going full screen, drawing).
    void pump_for(uint64_t us) {
        const uint64_t start = sdl_->ticks_us();
        MSG m;
        while (sdl_->ticks_us() - start < us) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            sdl_->sleep_us(5000);
        }
    }

    std::unique_ptr<host::Host> sdl_;
};
