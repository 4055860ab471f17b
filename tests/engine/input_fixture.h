// A fixture for the input module and the player controls: the engine's first
// modules on a headless host, a shown (so active) main window whose procedure
// runs the input hook first, and helpers that feed the host's events and
// dispatch what they become; or a host that plays a script.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/display.h"
#include "engine/engine_fixture.h"
#include "input_state.h"
#include "keymap.h"
#include "messages.h"

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (const char* text = script()) {
            scripted_ = std::make_unique<host::HeadlessHost>(text);
            host::set_for_tests(scripted_.get());
        }
        ResetMessagesForTests();
        input_state::reset_for_tests();
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) -> LRESULT {
            zq_input_wndproc(hwnd, msg, wparam, lparam);
            return DefWindowProc(hwnd, msg, wparam, lparam);
        };
        wc.lpszClassName = "input test";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd_ = CreateWindowEx(0, "input test", "Test Game", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        display_config_.title = "Test Game";
        display_config_.main_window = hwnd_;
        zq_display_state.config = &display_config_;
    }

    void TearDown() override {
        zq_input_deinit();
        DirectInputFailCreateForTests(0);
        zq_display_state = {};
        ResetMessagesForTests();
        input_state::reset_for_tests();
        EngineTest::TearDown();
        scripted_.reset();
    }

    // Starts the module, then shows the window, whose activation and focus
    // acquire the mouse and the keyboard.
    s32 start_input() {
        const s32 result = zq_input_init(&input_config_);
        ShowWindow(hwnd_, SW_SHOW);
        pump();
        return result;
    }

    // Takes the host's events and dispatches every queued message.
    void pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }

    void push(host::EventType type, int device = 0, int index = 0, int value = 0) {
        host::Event e;
        e.type = type;
        e.joy = {device, index, value};
        host_.push_event(e);
    }
    void push_key(const char* name, bool down) {
        host::Event e;
        e.type = down ? host::EventType::KeyDown : host::EventType::KeyUp;
        e.key.scan = host::key_by_name(name)->scan;
        e.key.vk = host::key_by_name(name)->vk;
        host_.push_event(e);
    }
    void push_mouse_motion(int dx, int dy) {
        host::Event e;
        e.type = host::EventType::MouseMotion;
        e.mouse.dx = dx;
        e.mouse.dy = dy;
        host_.push_event(e);
    }

    // A fixture whose input comes from a host script gives it here.
    virtual const char* script() const { return nullptr; }

    std::unique_ptr<host::HeadlessHost> scripted_;  // the host while a script plays
    HWND hwnd_ = nullptr;
    ZQ_DISPLAY_CONFIG display_config_{};
    ZQ_INPUT_CONFIG input_config_{0, 0};
};
