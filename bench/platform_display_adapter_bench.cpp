// A full-screen flip of the display adapter at 1024x768, in each depth,
// against a memcpy of the 4 bytes per pixel the host is handed: the pages
// swap and the new front is converted once for the host (the headless one
// here, which keeps the frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_ratio.h"
#include "display_adapter.h"
#include "host_headless.h"
#include "messages.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

void BM_Flip(benchmark::State& state, int bits, bool drawn) {
    host::HeadlessHost headless;
    host::set_for_tests(&headless);
    ResetMessagesForTests();
    display_adapter::reset_for_tests();
    display_adapter::set_modes({{kWidth, kHeight, bits, 60, 0}});
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "flip bench";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "flip bench", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                               nullptr);
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    dd->SetDisplayMode(kWidth, kHeight, bits, 0, 0);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface* front = nullptr;
    dd->CreateSurface(&desc, &front, nullptr);
    IDirectDrawPalette* palette = nullptr;
    if (bits == 8) {
        std::vector<PALETTEENTRY> entries(256);
        for (int i = 0; i < 256; ++i) entries[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
        dd->CreatePalette(DDPCAPS_8BIT, entries.data(), &palette, nullptr);
        front->SetPalette(palette);
    }
    // Each flip shows a page drawn anew (locked whole), as a game's frame,
    // or, still, the pages as they are: a paused game's frames, neither
    // converted nor compared again.
    DDSCAPS back_caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    front->GetAttachedSurface(&back_caps, &back);
    bench::MemcpyBaseline baseline(size_t{kWidth} * kHeight * 4);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            DDSURFACEDESC page = {};
            page.dwSize = sizeof(page);
            if (drawn && back->Lock(nullptr, &page, DDLOCK_WAIT, nullptr) == DD_OK) back->Unlock(nullptr);
            front->Flip(nullptr, DDFLIP_WAIT);
        },
        baseline);
    back->Release();
    if (palette) palette->Release();
    front->Release();
    dd->Release();
    ResetMessagesForTests();
    display_adapter::reset_for_tests();
    host::set_for_tests(nullptr);
}

BENCHMARK_CAPTURE(BM_Flip, 8, 8, true);
BENCHMARK_CAPTURE(BM_Flip, 16, 16, true);
BENCHMARK_CAPTURE(BM_Flip, 24, 24, true);
BENCHMARK_CAPTURE(BM_Flip, 32, 32, true);
BENCHMARK_CAPTURE(BM_Flip, 8_still, 8, false);
BENCHMARK_CAPTURE(BM_Flip, 32_still, 32, false);

}  // namespace
