// The layer's compositing step on every present: a windowed picture under
// the menu strip, and a full-screen page, against handing the same picture
// straight to the host (the headless one, which keeps a copy of each frame).
// The layer copies the picture once, so about 2 is what to expect.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_ratio.h"
#include "host_headless.h"
#include "menus.h"
#include "messages.h"
#include "ui_layer.h"

namespace {

void BM_Present(benchmark::State& state, int width, int height, bool fullscreen) {
    host::HeadlessHost headless;
    host::set_for_tests(&headless);
    ResetMessagesForTests();
    ResetMenusForTests();
    ui_layer::reset_for_tests();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "layer bench";
    wc.lpszMenuName = "BENCH";
    RegisterClass(&wc);
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, TRUE, 0);
    const HWND hwnd = CreateWindowEx(0, "layer bench", "", WS_OVERLAPPEDWINDOW, 0, 0, outer.right - outer.left,
                                     outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    const HMENU bar = CreateMenu();
    for (const char* label : {"&Game", "&Display", "&Sound", "&Help"})
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), label);
    SetMenu(hwnd, bar);
    const host::WindowId id = HostWindowOf(hwnd);

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const host::Frame frame = host::xrgb32_frame(pixels.data(), width, height);
    bench::RunWithRatio(
        state, "host", [&] { ui_layer::present(id, frame, fullscreen); }, [&] { headless.present(id, frame); });

    ResetMessagesForTests();
    ResetMenusForTests();
    ui_layer::reset_for_tests();
    host::set_for_tests(nullptr);
}

BENCHMARK_CAPTURE(BM_Present, windowed_640x480_strip, 640, 480, false);
BENCHMARK_CAPTURE(BM_Present, fullscreen_1024x768, 1024, 768, true);
BENCHMARK_CAPTURE(BM_Present, windowed_1024x768, 1024, 768, false);
BENCHMARK_CAPTURE(BM_Present, fullscreen_640x480, 640, 480, true);

}  // namespace
