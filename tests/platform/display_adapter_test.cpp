/*
 * Checks the DirectDraw adapter against a headless host, whose windows can be read back as pixels.
 * The fixture installs the host, the set-up helpers build either a full-screen flip chain or a
 * windowed primary with a clipper, and the tests draw by Lock or Blt, present by Flip or Blt to
 * the primary, and compare what the window shows with the pattern or with a model kept beside it.
 * The mode list, the 16-bit layout and injected failures are state of the adapter outside its
 * objects, so it is reset around each test. Tables of cases call close_all between rows, since a
 * row needs its own window and primary.
 */
#include "display_adapter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "adapter_pattern.h"
#include "frame_convert.h"
#include "host_headless.h"
#include "messages.h"

namespace {

using adapter_pattern::Depth;
using adapter_pattern::kDepths;

// Lock refuses a descriptor whose dwSize is not set (see MisuseIsRefused), so descriptors start
// here, with all other fields zero.
DDSURFACEDESC sized_desc() {
    DDSURFACEDESC d = {};
    d.dwSize = sizeof(d);
    return d;
}

// The context that EnumDisplayModes hands back to collect_mode. Modes are appended, so a second
// listing into the same object needs a clear() first.
struct Listed {
    std::vector<display_adapter::Mode> modes;
};

// Enumeration callback: turns each descriptor into a Mode so that whole lists can be compared.
// Returning DDENUMRET_OK asks for the next mode; any early stop would shorten the list.
HRESULT collect_mode(DDSURFACEDESC* desc, void* context) {
    const DWORD caps = desc->ddsCaps.dwCaps;
    // The last field of Mode: 2 for standard VGA, 1 for Mode X, 0 for the rest. The standard VGA
    // flag is looked at first and wins if both are set.
    const int kind = caps & DDSCAPS_STANDARDVGAMODE ? 2 : caps & DDSCAPS_MODEX ? 1 : 0;
    static_cast<Listed*>(context)->modes.push_back({(int)desc->dwWidth, (int)desc->dwHeight,
                                                    (int)desc->ddpfPixelFormat.dwRGBBitCount,
                                                    (int)desc->dwRefreshRate, kind});
    return DDENUMRET_OK;
}

// The adapter over the headless host, with a window to show things in.
class DisplayAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        display_adapter::reset_for_tests();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "adapter test";
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    void TearDown() override {
        // The objects and the window go while the host is still installed; the pointer to host_ is
        // withdrawn last, before the member itself is destroyed with the fixture.
        close_all();
        display_adapter::reset_for_tests();
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }

    // Releases every object and the window, for the next case of a table.
    void close_all() {
        for (IUnknown* o : std::initializer_list<IUnknown*>{palette_, clipper_, offscreen_, back_, primary_, dd_})
            if (o) o->Release();
        // Cleared so that a second call, such as the one in TearDown after a table of cases,
        // releases nothing twice. A test that releases a member by hand has to null it for the
        // same reason.
        palette_ = nullptr, clipper_ = nullptr, offscreen_ = back_ = primary_ = nullptr, dd_ = nullptr;
        const display_adapter::LiveObjects live = display_adapter::live_objects();
        // An EXPECT rather than an ASSERT, so the window below is destroyed even when a reference
        // has leaked. Surfaces kept in a test's local variables must be released before this
        // point.
        EXPECT_EQ(live.directdraws + live.surfaces + live.palettes + live.clippers, 0) << "objects left alive";
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

    // A window whose client area is cw x ch at screen position (x, y) of its
    // outer rectangle.
    void make_window(int x, int y, int cw, int ch) {
        // The rectangle is grown outward from a client area at 0,0, so its left and top may turn
        // negative; the outer size is therefore the difference of the edges, not right and bottom
        // alone.
        RECT r{0, 0, cw, ch};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        hwnd_ = CreateWindowEx(0, "adapter test", "adapter", WS_OVERLAPPEDWINDOW, x, y, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(hwnd_));
    }

    // Needs hwnd_ for the cooperative level. QueryInterface adds a reference of its own, so
    // dropping `first` leaves dd_ as the one reference the fixture holds.
    void open_directdraw() {
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd_)), DD_OK);
        first->Release();
        ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX), DD_OK);
    }

    // The full-screen set-up: a flip chain in the mode (the only one listed),
    // with the pattern palette attached in 8 bits.
    void start_fullscreen(int width, int height, const Depth& depth) {
        // Both settings come before any DirectDraw object: SetDisplayMode accepts listed modes
        // only, and the 16-bit layout has to be chosen before the surfaces are made.
        display_adapter::set_modes({{width, height, depth.bits, 60, 0}});
        display_adapter::set_16bit_555(depth.use_555);
        // A window made by the test is kept. The client size of the default one need not match the
        // mode, as a full-screen window shows the whole page.
        if (!hwnd_) make_window(0, 0, 320, 200);
        open_directdraw();
        ASSERT_EQ(dd_->SetDisplayMode(width, height, depth.bits, 0, 0), DD_OK);
        DDSURFACEDESC d = sized_desc();
        d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        d.dwBackBufferCount = 1;
        ASSERT_EQ(dd_->CreateSurface(&d, &primary_, nullptr), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back_), DD_OK);
        if (depth.bits == 8) {
            const std::vector<PALETTEENTRY> entries = adapter_pattern::palette();
            ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries.data(), &palette_, nullptr), DD_OK);
            // Attached to the primary only; the pages flipped to the front are shown through it.
            ASSERT_EQ(primary_->SetPalette(palette_), DD_OK);
        }
    }

    // The windowed set-up in the desktop mode: the desktop primary with a
    // clipper on the window, and an off-screen surface of w x h.
    void start_windowed(int width, int height) {
        // The cooperative level is the same as in the full-screen set-up. What makes this windowed
        // is that no display mode is set and the primary has no back buffer. The window must exist
        // already, since the clipper is tied to it.
        open_directdraw();
        DDSURFACEDESC d = sized_desc();
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd_->CreateSurface(&d, &primary_, nullptr), DD_OK);
        ASSERT_EQ(DirectDrawCreateClipper(0, &clipper_, nullptr), DD_OK);
        ASSERT_EQ(clipper_->SetHWnd(0, hwnd_), DD_OK);
        ASSERT_EQ(primary_->SetClipper(clipper_), DD_OK);
        // No depth is asked for, so the surface gets the desktop's own format. Blt does not
        // convert between formats, and a fixed depth could be refused when copying to the primary.
        offscreen_ = make_offscreen(width, height, 0);
    }

    // With bits at 0 the pixel format flag stays off and the surface takes the format of the
    // current mode. The caller owns the returned reference. The check is an EXPECT because gtest's
    // ASSERT macros need a function returning void.
    IDirectDrawSurface* make_offscreen(int width, int height, int bits) {
        DDSURFACEDESC d = sized_desc();
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        if (bits) d.dwFlags |= DDSD_PIXELFORMAT;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        d.dwWidth = width;
        d.dwHeight = height;
        d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        d.ddpfPixelFormat.dwRGBBitCount = bits;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }

    // Covers the whole surface; the pattern is written from the descriptor Lock has filled in, so
    // its pitch and format are the surface's real ones.
    void draw_pattern(IDirectDrawSurface* s, int seed) {
        DDSURFACEDESC d = sized_desc();
        ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        adapter_pattern::write(d, seed);
        ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    }

    // Reads the picture the host was last given and presents nothing itself, so a change that has
    // not been presented does not show up here.
    std::vector<uint32_t> shown(int& width, int& height) {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd_), pixels, width, height));
        return pixels;
    }

    const host::HeadlessWindow& host_window() { return *host_.window(HostWindowOf(hwnd_)); }

    host::HeadlessHost host_;
    HWND hwnd_ = nullptr;
    IDirectDraw2* dd_ = nullptr;
    // The fixture assigns make_offscreen's result to a Surface2 pointer and passes such pointers
    // to draw_pattern without casts, so the two surface names have to stay one type.
    IDirectDrawSurface2* primary_ = nullptr;
    IDirectDrawSurface2* back_ = nullptr;
    IDirectDrawSurface2* offscreen_ = nullptr;
    IDirectDrawClipper* clipper_ = nullptr;
    IDirectDrawPalette* palette_ = nullptr;
};

TEST_F(DisplayAdapter, SurfacesHaveAPaddedPitchAndTheirDepthsMasks) {
    make_window(0, 0, 320, 200);
    open_directdraw();
    struct Case {
        int bits;
        bool use_555;
        DWORD red, green, blue;
    };
    const Case cases[] = {{8, false, 0, 0, 0},
                          {16, false, 0xF800, 0x07E0, 0x001F},
                          {16, true, 0x7C00, 0x03E0, 0x001F},
                          {24, false, 0xFF0000, 0xFF00, 0xFF},
                          {32, false, 0xFF0000, 0xFF00, 0xFF}};
    for (const Case& c : cases)
        for (const int width : {1, 320, 333, 640}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, 555 " << c.use_555 << ", width " << width);
            // Set before the surface is made, so that the masks read below belong to this row of
            // the table.
            display_adapter::set_16bit_555(c.use_555);
            IDirectDrawSurface* s = make_offscreen(width, 3, c.bits);
            ASSERT_NE(s, nullptr);
            DDSURFACEDESC d = sized_desc();
            ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
            // Strictly greater: even a row of 1 pixel in 8 bits must have a pitch of at least 2,
            // and one of 333 pixels in 24 bits more than 999. Code that steps rows by width
            // instead of lPitch thus shows itself.
            EXPECT_GT(d.lPitch, width * c.bits / 8);
            EXPECT_EQ(d.dwWidth, (DWORD)width);
            EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, (DWORD)c.bits);
            EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, c.red);
            EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, c.green);
            EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, c.blue);
            EXPECT_NE(d.lpSurface, nullptr);
            s->Unlock(nullptr);
            s->Release();
        }
}

TEST_F(DisplayAdapter, ModesListTheDesktopOnceAndStandardVgaOnlyOnRequest) {
    make_window(0, 0, 320, 200);
    open_directdraw();
    Listed plain, full;
    ASSERT_EQ(dd_->EnumDisplayModes(0, nullptr, &plain, collect_mode), DD_OK);
    ASSERT_EQ(plain.modes.size(), 15u) << "the desktop's 1024x768x32 is listed already";
    EXPECT_EQ(plain.modes[3], (display_adapter::Mode{320, 240, 8, 0, 1}));  // Mode X

    // Replaces the default list. The desktop mode is not among these three, so it is expected at
    // the end of both listings.
    display_adapter::set_modes({{320, 200, 8, 70, 2}, {640, 480, 8, 60, 0}, {800, 600, 16, 75, 0}});
    DDCAPS caps{};
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(dd_->GetCaps(&caps, nullptr), DD_OK);
    EXPECT_TRUE(caps.ddsCaps.dwCaps & DDSCAPS_STANDARDVGAMODE);
    plain.modes.clear();
    ASSERT_EQ(dd_->EnumDisplayModes(0, nullptr, &plain, collect_mode), DD_OK);
    ASSERT_EQ(dd_->EnumDisplayModes(DDEDM_REFRESHRATES | DDEDM_STANDARDVGAMODES, nullptr, &full, collect_mode), DD_OK);
    // Without DDEDM_REFRESHRATES the rate is reported as 0, and without DDEDM_STANDARDVGAMODES the
    // 320x200 entry of kind 2 is left out.
    const std::vector<display_adapter::Mode> want_plain = {
        {640, 480, 8, 0, 0}, {800, 600, 16, 0, 0}, {1024, 768, 32, 0, 0}};
    const std::vector<display_adapter::Mode> want_full = {
        {320, 200, 8, 70, 2}, {640, 480, 8, 60, 0}, {800, 600, 16, 75, 0}, {1024, 768, 32, 60, 0}};
    EXPECT_EQ(plain.modes, want_plain);
    EXPECT_EQ(full.modes, want_full);
}

TEST_F(DisplayAdapter, TheModeSetHoldsUntilItsObjectIsReleased) {
    make_window(0, 0, 320, 200);
    open_directdraw();
    DDSURFACEDESC d = sized_desc();
    ASSERT_EQ(dd_->GetDisplayMode(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 1024u);
    EXPECT_EQ(d.dwHeight, 768u);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 32u);

    // 641 is in no listed mode, so the request is refused instead of being rounded to a near one.
    EXPECT_EQ(dd_->SetDisplayMode(641, 480, 8, 0, 0), DDERR_INVALIDMODE);
    IDirectDrawSurface* before = make_offscreen(8, 8, 0);
    ASSERT_EQ(dd_->SetDisplayMode(640, 480, 8, 0, 0), DD_OK);
    EXPECT_EQ(before->IsLost(), DDERR_SURFACELOST) << "a mode change loses the surfaces made before it";
    before->Release();
    ASSERT_EQ(dd_->GetDisplayMode(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 640u);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 8u);

    // The mode belongs to the object that set it. Clearing dd_ keeps close_all from releasing it
    // again once the next object has taken its place.
    dd_->Release();
    dd_ = nullptr;
    open_directdraw();
    ASSERT_EQ(dd_->GetDisplayMode(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 1024u) << "the desktop mode is back";
}

// Each present hands the host the visible page converted once: its hash is
// the hash of the picture as it should look, whatever the depth.
TEST_F(DisplayAdapter, FlipShowsTheBackPageConvertedInEveryDepth) {
    constexpr int kW = 64, kH = 48;
    for (const Depth& depth : kDepths) {
        SCOPED_TRACE(depth.name);
        start_fullscreen(kW, kH, depth);
        draw_pattern(back_, 1);
        ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_TRUE(host_window().fullscreen);

        // The expected picture comes from the pattern alone, never from the surface, so a wrong
        // conversion cannot cancel itself out.
        std::vector<uint32_t> want(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) want[y * kW + x] = adapter_pattern::shown(depth, x, y, 1);
        const host::Frame frame = host::xrgb32_frame(want.data(), kW, kH);
        EXPECT_EQ(host_.frame_hash(HostWindowOf(hwnd_)), host::hash_frame(frame, want.data()));
        int width = 0, height = 0;
        EXPECT_EQ(shown(width, height), want);
        EXPECT_EQ(width, kW);

        // The page shown before is now the back page.
        DDSURFACEDESC d = sized_desc();
        ASSERT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        // This is the page the primary was made with, and nothing has been drawn on it, so its
        // first byte is still 0.
        EXPECT_EQ(static_cast<uint8_t*>(d.lpSurface)[0], 0);
        back_->Unlock(nullptr);
        close_all();
    }
}

TEST_F(DisplayAdapter, A320x200ModeShowsAtTheShapeOfAMonitorOfItsTime) {
    start_fullscreen(320, 200, kDepths[4]);
    draw_pattern(back_, 2);
    ASSERT_EQ(primary_->Flip(nullptr, 0), DD_OK);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = shown(width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    for (int y = 0; y < 240; ++y) {
        // For y = 100 this is 201 * 200 / 480 = 83. The headless host has to hit this row exactly;
        // no neighbouring row is accepted.
        const int source_row = (2 * y + 1) * 200 / 480;  // the row under the pixel's centre
        // Every row is checked, but only at nine columns, 0, 37 and so on up to 296, which is
        // enough to tell which page row was taken.
        for (int x = 0; x < 320; x += 37)
            ASSERT_EQ(pixels[y * 320 + x], adapter_pattern::shown(kDepths[4], x, source_row, 2)) << x << "," << y;
    }
}

// The windowed present copies the client-sized top-left of the off-screen
// surface onto the client area; the copy is cut to the client area (the
// clipper), the desktop and the off-screen surface, and the window shows
// black where nothing reached it.
TEST_F(DisplayAdapter, WindowedBlitShowsTheClientAreaCut) {
    struct Case {
        const char* name;
        int window_x, window_y;
        int offscreen_w, offscreen_h;
    };
    const Case cases[] = {
        {"inside the desktop", 100, 50, 300, 200},
        {"off the desktop's left edge", -60, 40, 300, 200},
        {"off-screen surface smaller than the client", 10, 10, 150, 90},
    };
    // The copy is larger than the client area both ways, so pixels 200 to 259 of a row would land
    // beside the window if the clipper did not cut them.
    constexpr int kCw = 200, kCh = 120, kBlitW = 260, kBlitH = 170;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_window(c.window_x, c.window_y, kCw, kCh);
        start_windowed(c.offscreen_w, c.offscreen_h);
        draw_pattern(offscreen_, 3);
        POINT origin{0, 0};
        ClientToScreen(hwnd_, &origin);
        // The primary is the desktop, so the destination is in screen coordinates and moves with
        // the window, while the source starts at 0,0.
        RECT dst{origin.x, origin.y, origin.x + kBlitW, origin.y + kBlitH};
        RECT src{0, 0, kBlitW, kBlitH};
        ASSERT_EQ(primary_->Blt(&dst, offscreen_, &src, DDBLT_WAIT, nullptr), DD_OK);

        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = shown(width, height);
        ASSERT_EQ(width, kCw);
        ASSERT_EQ(height, kCh);
        for (int y = 0; y < kCh; ++y)
            for (int x = 0; x < kCw; ++x) {
                // With origin.x at -56, client columns 0 to 55 are off the desktop and stay black,
                // and column 56 shows source column 56: cutting must not shift the picture. With
                // the 150x90 surface, columns from 150 and rows from 90 on stay black.
                const bool reached = origin.x + x >= 0 && x < c.offscreen_w && y < c.offscreen_h;
                const uint32_t want = reached ? adapter_pattern::shown(kDepths[4], x, y, 3) : 0;
                ASSERT_EQ(pixels[y * kCw + x], want) << x << "," << y;
            }
        // Outside the client area the desktop was not drawn on.
        DDSURFACEDESC d = sized_desc();
        ASSERT_EQ(primary_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        // The first pixel to the right of the client's top row. The pitch is in bytes and the
        // desktop has 4 bytes a pixel, hence the division. Even with the window at -60 the column
        // is at least 140, so the address stays on the desktop.
        const auto* right_of_client = static_cast<const uint32_t*>(d.lpSurface) + origin.y * (d.lPitch / 4) +
                                      origin.x + kCw;
        EXPECT_EQ(*right_of_client, 0u);
        primary_->Unlock(nullptr);
        close_all();
    }
}

TEST_F(DisplayAdapter, ColourFillWritesTheRectangleInTheSurfacesFormat) {
    make_window(0, 0, 320, 200);
    open_directdraw();
    for (const int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const int bytes = bits / 8;
        IDirectDrawSurface* s = make_offscreen(10, 6, bits);
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        // Each byte differs, so the byte order can be checked: the fill takes as many low bytes as
        // a pixel has, 11 in 8 bits, 11 22 33 in 24 bits.
        fx.dwFillColor = 0x44332211;
        RECT r{6, 2, 14, 4};  // runs off the right edge: cut there
        ASSERT_EQ(s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        DDSURFACEDESC d = sized_desc();
        ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        // x counts bytes and runs over the full pitch, so the padding after the tenth pixel must
        // stay 0 as well.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < d.lPitch; ++x) {
                const bool inside = y >= 2 && y < 4 && x >= 6 * bytes && x < 10 * bytes;
                // In 24 bits the rectangle starts at byte 18 of a row; byte 19 gives 0x11 * (1 + 1
                // % 3) = 0x22, the second byte of the colour.
                const uint8_t want = inside ? static_cast<uint8_t>(0x11 * (1 + (x - 6 * bytes) % bytes)) : 0;
                ASSERT_EQ(static_cast<const uint8_t*>(d.lpSurface)[y * d.lPitch + x], want) << x << "," << y;
            }
        s->Unlock(nullptr);
        s->Release();
    }
}

TEST_F(DisplayAdapter, PaletteChangesShowWithTheNextPresent) {
    start_fullscreen(16, 8, kDepths[0]);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 5;
    ASSERT_EQ(primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    int width = 0, height = 0;
    EXPECT_EQ(shown(width, height)[0], 0x05FA0Fu);

    const PALETTEENTRY red{255, 0, 0, PC_NOCOLLAPSE};
    ASSERT_EQ(palette_->SetEntries(0, 5, 1, &red), DD_OK);
    // Changing the palette presents nothing by itself, so the window keeps the old colour of entry
    // 5.
    EXPECT_EQ(shown(width, height)[0], 0x05FA0Fu);
    // The same index again: no pixel of the surface changes, yet the picture does. An adapter that
    // skips presents on unchanged pixels alone would fail here.
    fx.dwFillColor = 5;
    ASSERT_EQ(primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(shown(width, height)[0], 0xFF0000u);

    PALETTEENTRY entries[8] = {};
    // Entries 250 to 256 would pass the end of the 256-entry palette, so the call is refused as a
    // whole.
    EXPECT_EQ(palette_->SetEntries(0, 250, 7, entries), DDERR_INVALIDPARAMS);
    EXPECT_EQ(palette_->GetEntries(0, 4, 2, entries), DD_OK);
    // The read began at entry 4, so entries[1] is entry 5, the one set to red above.
    EXPECT_EQ(entries[1].peRed, 255);
    EXPECT_EQ(display_adapter::live_objects().palettes, 1);
}

TEST_F(DisplayAdapter, BusyAndLostSurfacesAreInjected) {
    start_fullscreen(32, 16, kDepths[4]);
    DDSURFACEDESC d = sized_desc();

    // The count of 2 makes two locks fail; the third goes through with no repair needed, since
    // busy does not change the surface.
    display_adapter::fail_next(display_adapter::Call::Lock, DDERR_SURFACEBUSY, 2);
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_SURFACEBUSY) << "a locked page cannot flip";
    // A mark on the page, so that the zero read after Restore shows the contents were really
    // dropped.
    static_cast<uint8_t*>(d.lpSurface)[0] = 0x77;
    back_->Unlock(nullptr);

    display_adapter::fail_next(display_adapter::Call::Flip, DDERR_WASSTILLDRAWING);
    EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_WASSTILLDRAWING);

    // Lost stays lost until restored; restoring the front restores its chain.
    display_adapter::fail_next(display_adapter::Call::Lock, DDERR_SURFACELOST);
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(primary_->Flip(nullptr, 0), DDERR_SURFACELOST);
    ASSERT_EQ(primary_->Restore(), DD_OK);
    ASSERT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(static_cast<uint8_t*>(d.lpSurface)[0], 0) << "a restored surface's pixels are gone";
    back_->Unlock(nullptr);

    display_adapter::lose_all_surfaces();
    EXPECT_EQ(primary_->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(primary_->Blt(nullptr, back_, nullptr, 0, nullptr), DDERR_SURFACELOST);
    // Restoring by way of the back page has to bring the front back as well, or the flip below
    // would still report a loss.
    ASSERT_EQ(back_->Restore(), DD_OK);
    EXPECT_EQ(primary_->Flip(nullptr, 0), DD_OK);

    display_adapter::fail_next(display_adapter::Call::Create, DDERR_GENERIC);
    IDirectDraw* other = nullptr;
    EXPECT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DDERR_GENERIC);
}

TEST_F(DisplayAdapter, MisuseIsRefused) {
    start_fullscreen(32, 16, kDepths[2]);
    DDSURFACEDESC d = sized_desc();
    DDSURFACEDESC unsized = {};
    // The descriptor's dwSize is 0 here; everything else about the call is valid.
    EXPECT_EQ(back_->Lock(nullptr, &unsized, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(back_->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(back_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    back_->Unlock(nullptr);
    // The right edge at 40 passes the surface's 32 pixels. Lock refuses such a rectangle, whereas
    // a colour fill cuts it.
    RECT outside{30, 0, 40, 4};
    EXPECT_EQ(back_->Lock(&outside, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(back_->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(back_->SetPalette(nullptr), DDERR_INVALIDPIXELFORMAT) << "16-bit surfaces take no palette";

    DDSURFACEDESC again = sized_desc();
    again.dwFlags = DDSD_CAPS;
    again.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* second = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&again, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    IDirectDrawSurface* eight = make_offscreen(32, 16, 8);
    // Both surfaces are 32x16, so the 8-bit to 16-bit mismatch is the one reason left for refusal.
    EXPECT_EQ(back_->Blt(nullptr, eight, nullptr, 0, nullptr), DDERR_INVALIDPIXELFORMAT);
    RECT half{0, 0, 16, 16};
    // Source and destination are the same surface, so the formats agree and only the sizes differ,
    // 32x16 against 16x16.
    EXPECT_EQ(eight->Blt(&half, eight, nullptr, 0, nullptr), DDERR_UNSUPPORTED) << "no stretching";
    eight->Release();
}

// Releasing the objects of a full-screen mode puts the window back and
// leaves nothing behind, whatever order the references go in.
TEST_F(DisplayAdapter, ReleasingTheModeGivesTheWindowBack) {
    start_fullscreen(320, 240, kDepths[0]);
    EXPECT_TRUE(host_window().fullscreen);
    primary_->Release();  // the back page the program holds outlives its front
    primary_ = nullptr;
    draw_pattern(back_, 4);
    back_->Release();
    back_ = nullptr;
    EXPECT_EQ(display_adapter::live_objects().surfaces, 0);
    // The mode ends with this release even though palette_ is still held; TearDown lets go of that
    // one.
    dd_->Release();
    dd_ = nullptr;
    EXPECT_FALSE(host_window().fullscreen);
}

// The adapter leaves out what it knows unchanged: copies of pixels a
// surface holds already, pictures it showed last or found to look the
// same, and rows no write reached. Whatever the writes (rectangles locked
// and written, some with what they held; fills; identical copies), the
// window always shows the page in front, in a flip chain and in a window.
TEST_F(DisplayAdapter, WhateverIsWrittenTheWindowShowsThePageInFront) {
    constexpr int kW = 64, kH = 48;
    // A fixed start makes every run draw the same sequence, so a failing step number can be
    // reproduced.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        // Unsigned arithmetic wraps by definition. The low bits of such a generator repeat after
        // short periods, so they are shifted out. `below` must not be 0.
        return (seed >> 8) % below;
    };
    // Writes a random rectangle of `s` (and of `model`, its contents): a
    // colour, or what it holds already, by lock or by fill.
    const auto write = [&](IDirectDrawSurface* s, std::vector<uint32_t>& model, int w, int h) {
        RECT r;
        r.left = static_cast<LONG>(next(w)), r.top = static_cast<LONG>(next(h));
        // The size is at least 1 and never leaves the surface: with w = 64 and left = 63, next(1)
        // is 0 and right becomes 64.
        r.right = r.left + 1 + static_cast<LONG>(next(w - r.left)), r.bottom = r.top + 1 + static_cast<LONG>(next(h - r.top));
        // About one write in four reuses the colour at the rectangle's top left, so part or all of
        // it may not change. Other colours stay below 0x1000000, which keeps the top byte 0 as in
        // the pixels read back.
        const uint32_t colour = next(4) == 0 ? model[r.top * w + r.left] : next(0x1000000);
        if (next(2) == 0) {
            DDBLTFX fx{};
            fx.dwSize = sizeof(fx);
            fx.dwFillColor = colour;
            ASSERT_EQ(s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        } else {
            DDSURFACEDESC d = sized_desc();
            ASSERT_EQ(s->Lock(&r, &d, DDLOCK_WAIT, nullptr), DD_OK);
            // Locking a rectangle returns the address of its top-left pixel, so x and y count from
            // 0 here, while the model below is indexed by surface position.
            for (LONG y = 0; y < r.bottom - r.top; ++y)
                for (LONG x = 0; x < r.right - r.left; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch)[x] = colour;
            ASSERT_EQ(s->Unlock(nullptr), DD_OK);
        }
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) model[y * w + x] = colour;
    };
    const auto expect_shown = [&](const std::vector<uint32_t>& model, int step) {
        int width = 0, height = 0;
        ASSERT_EQ(shown(width, height), model) << "step " << step;
    };

    start_fullscreen(kW, kH, kDepths[4]);
    std::vector<uint32_t> front(kW * kH, 0), back(kW * kH, 0);
    for (int step = 0; step < 400; ++step) {
        // Zero to two writes; with none, the flip still has to show the other page. The wrapper
        // ends the test when an ASSERT inside the lambda fails, which by itself would only leave
        // the lambda.
        for (uint32_t n = next(3); n > 0; --n) ASSERT_NO_FATAL_FAILURE(write(back_, back, kW, kH));
        ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        // Follows the flip: the model of the back page becomes the front's, and the next writes go
        // to the page just taken off the screen.
        std::swap(front, back);
        ASSERT_NO_FATAL_FAILURE(expect_shown(front, step));
    }
    // Also destroys the window, as the windowed half needs one whose client area is exactly kW x
    // kH for the comparison with the whole model.
    close_all();

    make_window(0, 0, kW, kH);
    start_windowed(kW, kH);
    std::vector<uint32_t> offscreen(kW * kH, 0);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    RECT dst{origin.x, origin.y, origin.x + kW, origin.y + kH}, src{0, 0, kW, kH};
    for (int step = 0; step < 200; ++step) {
        for (uint32_t n = next(3); n > 0; --n) ASSERT_NO_FATAL_FAILURE(write(offscreen_, offscreen, kW, kH));
        // The full surface is copied at each step, so a step without writes is an identical copy
        // and must leave the window as it was.
        ASSERT_EQ(primary_->Blt(&dst, offscreen_, &src, DDBLT_WAIT, nullptr), DD_OK);
        ASSERT_NO_FATAL_FAILURE(expect_shown(offscreen, step));
    }
}

}  // namespace
