// A window with a menu strip, shown, with one picture presented, for the
// tests of what the layer draws over a window; messages its procedure gets
// are logged.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host_headless.h"
#include "keymap.h"
#include "menus.h"
#include "messages.h"
#include "ui_layer.h"

namespace panel_fixture {

struct Seen {
    UINT msg;
    WPARAM wparam;
    bool operator==(const Seen&) const = default;
};

// The messages logged, those of `kept` only; set by the window procedure.
inline std::vector<Seen> g_seen;
inline std::vector<UINT> g_kept;

inline LRESULT log_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    for (const UINT k : g_kept)
        if (k == msg) g_seen.push_back({msg, wparam});
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

class Window : public ::testing::Test {
protected:
    static constexpr uint32_t kPicture = 0x205080;

    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        g_seen.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = log_proc;
        wc.lpszClassName = "PanelTest";
        wc.lpszMenuName = "PANELMENU";
        ASSERT_NE(RegisterClass(&wc), 0);
        // A 400 x 300 client area under the caption and the strip.
        hwnd_ = CreateWindowEx(0, "PanelTest", "Panels", WS_OVERLAPPEDWINDOW, 0, 0, 408, 346, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(IsWindow(hwnd_));
        ShowWindow(hwnd_, SW_SHOW);
        const HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 41001, "&Help");
        SetMenu(hwnd_, bar);
        picture_.assign(static_cast<size_t>(kWidth) * kHeight, kPicture);
        const host::Frame f = host::xrgb32_frame(picture_.data(), kWidth, kHeight);
        ui_layer::present(HostWindowOf(hwnd_), f, false);
        drain();
        g_seen.clear();
    }
    void TearDown() override {
        ResetMessagesForTests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        host::set_for_tests(nullptr);
    }

public:
    // Input pushed to the host, delivered at the next pump.
    void push(host::EventType type, const char* key_name = nullptr, int x = 0, int y = 0, int wheel = 0) {
        host::Event e;
        e.type = type;
        if (key_name) {
            const host::KeyEntry* k = host::key_by_name(key_name);
            ASSERT_NE(k, nullptr) << key_name;
            e.key = {k->vk, k->scan, false, false};
        }
        e.mouse.x = x;
        e.mouse.y = y;
        e.mouse.wheel = wheel;
        e.mouse.button = host::ButtonLeft;
        host_.push_event(e);
    }
    void press(const char* key_name) {
        push(host::EventType::KeyDown, key_name);
        push(host::EventType::KeyUp, key_name);
    }
    void click(int x, int y) {
        push(host::EventType::MouseDown, nullptr, x, y);
        push(host::EventType::MouseUp, nullptr, x, y);
    }
protected:
    std::vector<Seen> drain() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        return g_seen;
    }
    // Pixels of `colour` in row y of what the window shows, x0 <= x < x1.
    int count(int y, int x0, int x1, uint32_t colour) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd_), pixels, w, h));
        int n = 0;
        for (int x = x0; x < x1 && x < w && y < h; ++x) n += pixels[static_cast<size_t>(y) * w + x] == colour;
        return n;
    }

    // The same over the 13 rows of a text line whose cell starts at y.
    int count_line(int y, int x0, int x1, uint32_t colour) {
        int n = 0;
        for (int row = y; row < y + 13; ++row) n += count(row, x0, x1, colour);
        return n;
    }

    static constexpr int kWidth = 400, kHeight = 300;
    host::HeadlessHost host_{""};
    HWND hwnd_ = nullptr;
    std::vector<uint32_t> picture_;
};

}  // namespace panel_fixture
