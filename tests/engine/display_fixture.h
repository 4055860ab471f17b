// A fixture for the display's frame buffer and palette: the engine's first
// modules and the file module started (a scratch folder as the working
// directory), a main window, the game's display configuration, a 320x200
// frame buffer, and a stand-in for the mode set that builds the adapter's
// objects the way the display's mode code does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display_adapter.h"
#include "engine/display.h"
#include "engine/display_modes.h"
#include "engine/frame_buffer.h"
#include "engine/io_fixture.h"
#include "messages.h"

// Gives each test a real window and an 8-bit frame of the same 320x200 size, both reached through
// the global zq_display_state. SetUp leaves no mode current, so a test calls set_mode before it
// draws or presents. Results are read back at two points: pixels_of takes them from a DirectDraw
// surface, window_shows from the host's picture of the window. The free functions at the end
// supply a palette and a picture whose expected colours can be worked out pixel by pixel. The
// global state points into the fixture's members, so TearDown clears it before they go.
class DisplayTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        start_io();
        ResetMessagesForTests();
        display_adapter::reset_for_tests();
        zq_display_state = {};
        // Zero would be a usable index into the mode table, so -1 stands for no current mode until
        // set_mode picks entry 0.
        zq_display_state.current_mode = -1;
        zq_depth_routines = {};
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "display test";
        ASSERT_NE(RegisterClass(&wc), 0);
        RECT r{0, 0, 320, 200};
        // Grows the rectangle outwards from the client area, which makes left and top negative;
        // the outer size is therefore right - left and bottom - top.
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        hwnd_ = CreateWindowEx(0, "display test", "Test Game", WS_OVERLAPPEDWINDOW, 100, 50, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(hwnd_));
        config_.title = "Test Game";
        config_.frame_width = config_.min_width = 320;
        config_.frame_height = config_.min_height = 200;
        config_.app_active = &app_active_;
        config_.main_window = hwnd_;
        zq_display_state.config = &config_;
        ZQ_IMAGE& frame = zq_display_state.frame;
        frame.width = frame.created_width = 320;
        frame.height = frame.created_height = 200;
        // One byte per pixel, zeroed, so the frame starts out entirely in palette index 0.
        frame.pixels = static_cast<u8*>(zq_mem_calloc(320 * 200, 1));
    }

    void TearDown() override {
        // Must come before the state is cleared, or the only pointers to the DirectDraw objects
        // and the frame's pixels would be lost.
        release_mode();
        zq_image_free(&zq_display_state.frame);
        zq_display_state = {};
        zq_depth_routines = {};
        display_adapter::reset_for_tests();
        ResetMessagesForTests();
        IoTest::TearDown();
    }

    // The mode table holding one mode, made current; with `objects`, the
    // DirectDraw objects of that mode, the routines chosen and the mode valid.
    void set_mode(int width, int height, int bits, bool fullscreen, bool objects = true) {
        // The object pointers are overwritten without a release, so call release_mode before
        // building a second mode in the same test.
        ZQ_DISPLAY_STATE& d = zq_display_state;
        d.modes[0] = ZQ_VIDEO_MODE{width, height, static_cast<s16>(bits), 60, 0};
        d.mode_count = 1;
        d.current_mode = 0;
        d.fullscreen = fullscreen;
        if (!objects) return;
        display_adapter::set_modes({{width, height, bits, 60, 0}});
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&d.ddraw)), DD_OK);
        // QueryInterface took a reference of its own for d.ddraw, so the first interface can go.
        first->Release();
        ASSERT_EQ(d.ddraw->SetCooperativeLevel(hwnd_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(d.ddraw->SetDisplayMode(width, height, bits, 0, 0), DD_OK);
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        if (fullscreen) {
            desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
            desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            // One back buffer makes a flipping pair, and the back surface is then fetched from the
            // primary instead of being created.
            desc.dwBackBufferCount = 1;
        }
        ASSERT_EQ(d.ddraw->CreateSurface(&desc, &d.primary, nullptr), DD_OK);
        if (fullscreen) {
            DDSCAPS caps{DDSCAPS_BACKBUFFER};
            ASSERT_EQ(d.primary->GetAttachedSurface(&caps, &d.back), DD_OK);
        } else {
            IDirectDrawClipper* clipper = nullptr;
            ASSERT_EQ(DirectDrawCreateClipper(0, &clipper, nullptr), DD_OK);
            clipper->SetHWnd(0, hwnd_);
            d.primary->SetClipper(clipper);
            // The primary holds its own reference to the clipper from SetClipper on.
            clipper->Release();
            // Drops the primary's flags and caps, which must not carry over to the off-screen
            // surface.
            desc = {};
            desc.dwSize = sizeof(desc);
            desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
            desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
            desc.dwWidth = width;
            desc.dwHeight = height;
            ASSERT_EQ(d.ddraw->CreateSurface(&desc, &d.back, nullptr), DD_OK);
        }
        GetClientRect(hwnd_, &d.client);
        POINT origin{0, 0};
        ClientToScreen(hwnd_, &origin);
        // A client rectangle starts at 0,0, so its right and bottom are its size: 320x200 with its
        // origin at 103,73 gives 103,73,423,273.
        d.client_screen = RECT{origin.x, origin.y, origin.x + d.client.right, origin.y + d.client.bottom};
        ZQ_SURFACE_DESC back;
        // Locked just long enough to fill in the surface description from which the depth routines
        // are chosen.
        ASSERT_EQ(zq_display_lock(d.back, &back), 1);
        zq_display_unlock(d.back);
        ASSERT_EQ(zq_depth_select(&back, fullscreen ? zq_display_present_flip : zq_display_present_window), 1);
        // A failed ASSERT above returns from set_mode before this line, but the test itself
        // carries on.
        d.valid = 1;
    }

    void release_mode() {
        ZQ_DISPLAY_STATE& d = zq_display_state;
        // The DirectDraw object goes last, after the palette and surfaces made from it.
        for (IUnknown* o : {static_cast<IUnknown*>(d.ddraw_palette), static_cast<IUnknown*>(d.back),
                            static_cast<IUnknown*>(d.primary), static_cast<IUnknown*>(d.ddraw)})
            if (o) o->Release();
        // Nulling the pointers lets TearDown call this again after a test already has.
        d.ddraw_palette = nullptr, d.back = d.primary = nullptr, d.ddraw = nullptr;
        d.valid = 0;
    }

    // Every pixel value of a surface (bytes little-endian), row by row.
    static std::vector<uint32_t> pixels_of(IDirectDrawSurface2* surface, int& width, int& height) {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        width = static_cast<int>(desc.dwWidth);
        height = static_cast<int>(desc.dwHeight);
        const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        std::vector<uint32_t> out(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t v = 0;
                // Rows are lPitch bytes apart, which may be more than width * bytes. Only the
                // pixel's own bytes are copied and the rest of v stays 0: at 16 bits, bytes 34 12
                // give 0x1234.
                std::memcpy(&v, static_cast<const u8*>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
                out[static_cast<size_t>(y) * width + x] = v;
            }
        surface->Unlock(nullptr);
        return out;
    }

    std::vector<uint32_t> window_shows(int& width, int& height) {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd_), pixels, width, height));
        return pixels;
    }

    HWND hwnd_ = nullptr;
    ZQ_DISPLAY_CONFIG config_{};
    s32 app_active_ = 0;
};

// A palette without repeated colours, entry 0 black.
inline std::vector<u8> test_palette(int seed) {
    std::vector<u8> p(768);
    for (int i = 1; i < 256; ++i) {
        // Red equals the index, which alone keeps all entries distinct even where green wraps past
        // 255. Seed 1, index 10 gives 10, 45, 245.
        p[3 * i] = static_cast<u8>(i);
        p[3 * i + 1] = static_cast<u8>(seed * 40 + i / 2);
        p[3 * i + 2] = static_cast<u8>(255 - i);
    }
    return p;
}

// Packs an entry as 0x00RRGGBB: 10, 45, 245 becomes 0x0A2DF5.
inline uint32_t colour_of(const std::vector<u8>& palette, int index) {
    return (uint32_t{palette[3 * index]} << 16) | (uint32_t{palette[3 * index + 1]} << 8) | palette[3 * index + 2];
}

// Indices 1..255 (never 0, the surround's colour) varying along both axes.
inline void fill_picture(ZQ_IMAGE& image) {
    // The remainder is 0 to 254, so adding 1 skips index 0: on row 0, x = 254 gives 255 and x =
    // 255 starts again at 1. Each row down shifts the pattern by 3, so a picture displaced by a
    // row or column shows up.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.pixels[y * image.width + x] = static_cast<u8>((x + 3 * y) % 255 + 1);
}
