// The display adapter over the SDL host for real, under Xvfb (see the
// sdl_host_under_xvfb test): what the window shows is what the headless host
// makes of the same page.
#include "display_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "adapter_pattern.h"
#include "host_headless.h"
#include "messages.h"
#include "sdl_host_fixture.h"

namespace {

// Drives DirectDraw calls through the display adapter into a window of the SDL host and checks the
// pixels read back from that window. The fixture makes the window on top of its base's host,
// FullScreen brings up a mode whose flip chain holds the pattern, and the tests flip, read back
// and compare. One test takes its expected pixels from a headless host given the same page, the
// other from the pattern itself. Events are pumped before the mode starts and again before the
// flip that is read back.
class SdlHostDisplayAdapter : public SdlHostTest {
protected:
    void SetUp() override {
        SdlHostTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be asked
        // about here before a window is made. gtest still calls TearDown after a skip, which is
        // why TearDown looks at sdl_ first.
        if (IsSkipped()) return;
        display_adapter::reset_for_tests();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "adapter test";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd_ = CreateWindowEx(0, "adapter test", "adapter", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(IsWindow(hwnd_));
        ShowWindow(hwnd_, SW_SHOW);
    }

    void TearDown() override {
        if (!sdl_) return;
        display_adapter::reset_for_tests();
        SdlHostTest::TearDown();
    }

    HWND hwnd_ = nullptr;
};

// The page as a host frame, as the headless host is given it.
host::Frame page_frame(const DDSURFACEDESC& d, const host::Rgb* palette, bool use_555) {
    host::Frame f;
    f.width = static_cast<int>(d.dwWidth);
    f.height = static_cast<int>(d.dwHeight);
    // The frame borrows the surface's memory, so the caller has to keep the page locked until the
    // host has been given the frame.
    f.pixels = d.lpSurface;
    f.pitch = d.lPitch;
    f.palette = palette;
    // A bit count of 16 fits both 16-bit layouts, so the caller says which one is in use; the
    // other depths ignore use_555.
    switch (d.ddpfPixelFormat.dwRGBBitCount) {
    case 8: f.format = host::PixelFormat::Indexed8; break;
    case 16: f.format = use_555 ? host::PixelFormat::Rgb555 : host::PixelFormat::Rgb565; break;
    case 24: f.format = host::PixelFormat::Bgr24; break;
    default: f.format = host::PixelFormat::Xrgb32; break;
    }
    return f;
}

// A full-screen mode whose two pages both hold the pattern, so every flip
// shows it.
struct FullScreen {
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* front = nullptr;
    IDirectDrawSurface* back = nullptr;
    IDirectDrawPalette* palette = nullptr;

    void start(HWND hwnd, int width, int height, const adapter_pattern::Depth& depth) {
        display_adapter::set_modes({{width, height, depth.bits, 60, 0}});
        display_adapter::set_16bit_555(depth.use_555);
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(width, height, depth.bits, 0, 0), DD_OK);
        DDSURFACEDESC d = {};
        d.dwSize = sizeof(d);
        d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        d.dwBackBufferCount = 1;
        ASSERT_EQ(dd->CreateSurface(&d, &front, nullptr), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
        if (depth.bits == 8) {
            const std::vector<PALETTEENTRY> entries = adapter_pattern::palette();
            ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries.data(), &palette, nullptr), DD_OK);
            ASSERT_EQ(front->SetPalette(palette), DD_OK);
        }
        // A flip exchanges the pages behind the two surface objects, so `back` reaches the other
        // page on the second round, and after two rounds both have been written.
        for (int page = 0; page < 2; ++page) {
            ASSERT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
            adapter_pattern::write(d, 5);
            back->Unlock(nullptr);
            ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        }
    }

    // Null members are skipped, so a start() that stopped half way is still cleaned up. The
    // DirectDraw object goes last, after what was made from it.
    ~FullScreen() {
        for (IUnknown* o : std::initializer_list<IUnknown*>{palette, back, front, dd})
            if (o) o->Release();
    }
};

// A 640x480 page in each depth, full screen. (At this size every shown
// pixel lies inside one pixel of the page; a stretched page is sampled by
// the window system's own rounding, see the next test.)
TEST_F(SdlHostDisplayAdapter, EveryDepthReadsBackAsTheHeadlessHostShowsIt) {
    constexpr int kW = 640, kH = 480;
    pump_for(300000);
    for (const adapter_pattern::Depth& depth : adapter_pattern::kDepths) {
        SCOPED_TRACE(depth.name);
        FullScreen mode;
        mode.start(hwnd_, kW, kH, depth);
        pump_for(200000);
        ASSERT_EQ(mode.front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        std::vector<uint32_t> shown;
        int width = 0, height = 0;
        ASSERT_TRUE(sdl_->read_back(HostWindowOf(hwnd_), shown, width, height));

        host::HeadlessHost reference;
        host::WindowDesc desc;
        desc.width = kW;
        desc.height = kH;
        const host::WindowId ref_window = reference.create_window(desc);
        host::Rgb rgb[256];
        for (int i = 0; i < 256; ++i) {
            const PALETTEENTRY e = adapter_pattern::palette_entry(i);
            rgb[i] = {e.peRed, e.peGreen, e.peBlue};
        }
        DDSURFACEDESC d = {};
        d.dwSize = sizeof(d);
        ASSERT_EQ(mode.front->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        reference.present(ref_window, page_frame(d, rgb, depth.use_555));
        mode.front->Unlock(nullptr);
        std::vector<uint32_t> want;
        int want_width = 0, want_height = 0;
        ASSERT_TRUE(reference.read_back(ref_window, want, want_width, want_height));

        // The sizes are settled first because the loop below indexes `shown` by the length of
        // `want`.
        ASSERT_EQ(width, kW);
        ASSERT_EQ(height, kH);
        // Counts every differing pixel but keeps the index of the first only, as wrong++ yields 0
        // just once. The index unfolds by the page width: 1285 is x = 1285 % 640 = 5, y = 1285 /
        // 640 = 2.
        size_t wrong = 0, first = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (shown[i] != want[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << "first at x=" << first % kW << " y=" << first / kW << ": got 0x" << std::hex
                             << shown[first] << ", want 0x" << want[first];
    }
}

// 320x200 fills a 4:3 picture: 240 rows, each the page row under its centre
// (give or take the window system's rounding of a 3.2 times scale).
TEST_F(SdlHostDisplayAdapter, A320x200PageIsShownAtTheShapeOfAMonitorOfItsTime) {
    pump_for(300000);
    FullScreen mode;
    mode.start(hwnd_, 320, 200, adapter_pattern::kDepths[4]);
    pump_for(200000);
    ASSERT_EQ(mode.front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(sdl_->read_back(HostWindowOf(hwnd_), shown, width, height));
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    for (int y = 0; y < 240; ++y) {
        // The centre of shown row y lies at (y + 0.5) * 200 / 240 page rows, doubled here to stay
        // in integers. Row 3 gives 7 * 200 / 480 = 2, the same page row as row 2, and row 239
        // gives 199, the last one.
        const int centre_row = (2 * y + 1) * 200 / 480;
        bool near = false;
        // Tries the row above, the centre row and the row below, kept within 0 to 199, and stops
        // at the first that matches over the full width. For y = 239 that leaves rows 198 and 199.
        for (int row = std::max(centre_row - 1, 0); row <= std::min(centre_row + 1, 199) && !near; ++row) {
            bool same = true;
            for (int x = 0; x < 320 && same; ++x)
                same = shown[y * 320 + x] == adapter_pattern::shown(adapter_pattern::kDepths[4], x, row, 5);
            near = same;
        }
        EXPECT_TRUE(near) << "row " << y << " shows no page row near " << centre_row;
    }
}

}  // namespace
