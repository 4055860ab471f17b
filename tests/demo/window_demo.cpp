// A tiny windowed program on the platform layer, for tests that drive a
// whole program through the headless host's script: a square on a dark
// field; Right moves it 8 pixels, a left click moves it to the pointer, a
// typed 'c' changes its colour. Closing the window ends the program with
// exit code 3.
#include <cstdint>
#include <cstring>

#include "host.h"
#include "messages.h"
#include "retrace.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kSquare = 16;

int g_x = 8, g_y = 8;
uint8_t g_colour = 1;

LRESULT demo_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_KEYDOWN:
        if (wparam == VK_RIGHT) g_x += 8;
        return 0;
    case WM_CHAR:
        if (wparam == 'c') g_colour = g_colour == 1 ? 2 : 1;
        return 0;
    case WM_LBUTTONDOWN:
        g_x = GET_X_LPARAM(lparam);
        g_y = GET_Y_LPARAM(lparam);
        return 0;
    case WM_DESTROY: PostQuitMessage(3); return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

void draw(uint8_t* pixels) {
    std::memset(pixels, 0, kWidth * kHeight);
    for (int y = g_y; y < g_y + kSquare && y < kHeight; ++y)
        for (int x = g_x; x < g_x + kSquare && x < kWidth; ++x)
            if (x >= 0 && y >= 0) pixels[y * kWidth + x] = g_colour;
}

}  // namespace

int main() {
    WNDCLASS wc{};
    wc.lpfnWndProc = demo_proc;
    wc.lpszClassName = "WindowDemo";
    if (!RegisterClass(&wc)) return 1;
    HWND hwnd = CreateWindowEx(0, "WindowDemo", "Window demo", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOWNORMAL);

    static uint8_t pixels[kWidth * kHeight];
    host::Rgb palette[256] = {};
    palette[1] = {255, 200, 0};
    palette[2] = {0, 120, 255};
    host::Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.pixels = pixels;
    frame.pitch = kWidth;
    frame.palette = palette;

    for (;;) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return static_cast<int>(m.wParam);
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        if (!IsWindow(hwnd)) continue;
        draw(pixels);
        host::get().present(HostWindowOf(hwnd), frame);
        retrace::wait();
    }
}
