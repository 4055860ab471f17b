// A program that runs once per user: started while a copy of it runs, it
// prints "already running" and ends with 0, and the running copy, whose
// window waits minimised, is brought back, prints "raised" and ends with 0.
// The first copy prints "ready" once it serves; it gives up after 30 s.
// Usage: single_instance_demo <window class>
#include <time.h>

#include <cstdio>

#include "messages.h"
#include "single_instance.h"

namespace {

LRESULT demo_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) {
        std::puts("raised");
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

// The headless host's clock does not move by itself: wait in real time.
void nap_1ms() {
    const timespec ms{0, 1000000};
    nanosleep(&ms, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // The headless host shows no window and claims nothing: name a place.
    if (!ClaimSingleInstanceOn(argv[1], "demo-display")) {
        std::puts("already running");
        return 0;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = demo_proc;
    wc.lpszClassName = argv[1];
    if (!RegisterClass(&wc)) return 1;
    HWND hwnd = CreateWindowEx(0, argv[1], "Single instance demo", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr,
                               nullptr, nullptr, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
    std::puts("ready");
    std::fflush(stdout);
    for (int waited = 0; waited < 30000; ++waited) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            DispatchMessage(&msg);
        }
        nap_1ms();
    }
    return 1;
}
