// The splash window's picture and text: the bitmap made from 8-bit rows and
// a colour table, and the client area painted from it, on the headless host
// and (SdlHostSplash, under Xvfb) as the X server shows it.
#include "splash_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "fake_host.h"
#include "host_headless.h"
#include "messages.h"
#include "platform/x_screen.h"
#include "sdl_host_fixture.h"
#include "ui_font.h"

namespace {

// The rows take one byte a pixel, so a whole picture is 46 * 36 = 1656 bytes.
constexpr int kWidth = 46, kHeight = 36;  // 46 is no multiple of 4: rows are not padded
constexpr int kTextX = 5, kTextY = 9;
// A COLORREF keeps red in its lowest byte, so this is 0x000514FA as a number, while the pixels
// compared in these tests hold the same colour as 0x00FA1405.
constexpr COLORREF kTextColour = RGB(250, 20, 5);
// Five seconds in microseconds, the longest the Xvfb test polls for the right pixels before it
// goes on to its checks.
constexpr uint64_t kHangGuardUs = 5000000;

// Indices in diagonal bands through a colour table of distinct colours.
struct Picture {
    Picture() {
        // Each row starts three indices after the one above, so a shifted or flipped row shows.
        // The largest index is 45 + 3 * 35 = 150.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) rows[y * kWidth + x] = static_cast<uint8_t>((x + 3 * y) % 251);
        // The negative height marks the rows as top-down: the first 46 bytes are the top row.
        info.bmiHeader = BITMAPINFOHEADER{40, kWidth, -kHeight, 1, 8, BI_RGB, kWidth * kHeight, 0, 0, 0, 0};
        // RGBQUAD lists blue, green, red. Entry 50 has blue 50, green 205 and red 350 cut to a
        // byte, 94, which colour() gives as 0x5ECD32. Blue equals the index, so no two entries
        // match.
        for (int i = 0; i < 256; ++i)
            info.bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    }
    uint32_t colour(int x, int y) const {
        const RGBQUAD& c = info.bmiColors[rows[y * kWidth + x]];
        return (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
    }
    // The client area of `width` x `height` as painted with the text "Hé".
    std::vector<uint32_t> painted(int width, int height) const {
        // Starting from 0 makes everything the picture does not reach black, as the window is
        // expected to show it.
        std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < std::min(height, kHeight); ++y)
            for (int x = 0; x < std::min(width, kWidth); ++x) out[y * width + x] = colour(x, y);
        const uint8_t text[] = {'H', 0xE9};
        for (int i = 0; i < 2; ++i)
            for (int r = 0; r < ui_font::kHeight; ++r)
                for (int c = 0; c < ui_font::kWidth; ++c) {
                    const int x = kTextX + i * ui_font::kWidth + c, y = kTextY + r;
                    // The top bit of a glyph row is its leftmost column. Only set bits are drawn,
                    // so the picture stays visible between the strokes, and pixels past the right
                    // or bottom edge are dropped.
                    if ((ui_font::glyph(text[i])[r] & (0x80 >> c)) && x < width && y < height)
                        out[y * width + x] = 0xFA1405;
                }
        return out;
    }

    // Members are initialised before the constructor's body runs, so the rows have their full size
    // when it fills them.
    std::vector<uint8_t> rows = std::vector<uint8_t>(kWidth * kHeight);
    BITMAPINFO info{};
};

// The header is passed apart from p.info, which supplies the colour table, so a test can alter the
// size or row order and keep the same colours.
HBITMAP make_bitmap(const Picture& p, const BITMAPINFOHEADER& header) {
    return CreateDIBitmap(nullptr, &header, CBM_INIT, p.rows.data(), &p.info, DIB_RGB_COLORS);
}

HBITMAP g_splash_bitmap = nullptr;  // what the test's splash window procedure paints; set by each test

LRESULT splash_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_PAINT) PaintSplashWindow(hwnd, g_splash_bitmap, "H\xE9", kTextX, kTextY, kTextColour);
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

// A popup whose client area is `width` x `height`, centred on the screen.
HWND open_splash(int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = splash_proc;
    wc.lpszClassName = "splash test";
    if (!RegisterClass(&wc)) return nullptr;
    const DWORD style = WS_POPUP | WS_BORDER;
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    // AdjustWindowRectEx moves r.left and r.top below zero by the border's thickness. Adding them
    // centres the client area rather than the outer frame: with a one-pixel border on a screen 640
    // wide, x is (640 - 46) / 2 - 1 = 296 and the client area starts at 297.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2 + r.left;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2 + r.top;
    HWND hwnd = CreateWindowEx(0, "splash test", "splash test", style | WS_VISIBLE, x, y, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return hwnd;
}

TEST(SplashBitmap, OnlyOneBy8BitUncompressedBitmapsOfAUsableSizeAreMade) {
    const Picture p;
    const BITMAPINFOHEADER good = p.info.bmiHeader;
    // Each bad header differs from the good one in a single field, so a refusal can only come from
    // that field.
    auto changed = [&](void (*change)(BITMAPINFOHEADER&)) {
        BITMAPINFOHEADER h = good;
        change(h);
        return h;
    };
    const BITMAPINFOHEADER bad[] = {
        changed([](BITMAPINFOHEADER& h) { h.biSize = 12; }),
        changed([](BITMAPINFOHEADER& h) { h.biWidth = 0; }),
        changed([](BITMAPINFOHEADER& h) { h.biWidth = 8193; }),
        changed([](BITMAPINFOHEADER& h) { h.biHeight = 0; }),
        changed([](BITMAPINFOHEADER& h) { h.biHeight = -8193; }),
        changed([](BITMAPINFOHEADER& h) { h.biPlanes = 2; }),
        changed([](BITMAPINFOHEADER& h) { h.biBitCount = 24; }),
        changed([](BITMAPINFOHEADER& h) { h.biCompression = 1; }),
    };
    for (const BITMAPINFOHEADER& h : bad) EXPECT_EQ(make_bitmap(p, h), nullptr);
    // A good header is still refused when CBM_INIT is absent or there are no rows to copy from.
    EXPECT_EQ(CreateDIBitmap(nullptr, &good, 0, p.rows.data(), &p.info, DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(nullptr, &good, CBM_INIT, nullptr, &p.info, DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(DeleteObject(nullptr), FALSE);
}

class SplashPaint : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
    }
    // The messages are reset while host_ is still installed, and the global host pointer is
    // cleared before host_ itself is destroyed.
    void TearDown() override {
        DeleteObject(g_splash_bitmap);
        g_splash_bitmap = nullptr;
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }
    std::vector<uint32_t> shown(HWND hwnd, int& width, int& height) {
        std::vector<uint32_t> pixels;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(host_.read_back(HostWindowOf(hwnd), pixels, width, height));
        return pixels;
    }
    host::HeadlessHost host_;
};

TEST_F(SplashPaint, TopDownAndBottomUpRowsShowTheSamePictureWithTheTextOverIt) {
    const Picture p;
    HWND hwnd = open_splash(kWidth, kHeight);
    ASSERT_TRUE(IsWindow(hwnd));
    BITMAPINFOHEADER bottom_up = p.info.bmiHeader;
    bottom_up.biHeight = kHeight;
    // Row 0 of the flipped copy is row 35 of the original. Read with a positive height, whose
    // first row is the bottom one, it must give the same picture.
    Picture flipped;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(p.rows.data() + (kHeight - 1 - y) * kWidth, kWidth, flipped.rows.data() + y * kWidth);
    for (HBITMAP bitmap : {make_bitmap(p, p.info.bmiHeader), make_bitmap(flipped, bottom_up)}) {
        ASSERT_NE(bitmap, nullptr);
        PaintSplashWindow(hwnd, bitmap, "H\xE9", kTextX, kTextY, kTextColour);
        // The bitmap is gone before the pixels are read back, so what the window shows may not
        // depend on it.
        DeleteObject(bitmap);
        int width = 0, height = 0;
        EXPECT_EQ(shown(hwnd, width, height), p.painted(kWidth, kHeight));
    }
}

TEST_F(SplashPaint, APictureSmallerThanTheWindowLeavesBlackAndTextFarOutsideDrawsNothing) {
    const Picture p;
    HWND hwnd = open_splash(kWidth + 10, kHeight + 4);
    g_splash_bitmap = make_bitmap(p, p.info.bmiHeader);
    std::vector<uint32_t> want = p.painted(kWidth + 10, kHeight + 4);
    int width = 0, height = 0;
    PaintSplashWindow(hwnd, g_splash_bitmap, "H\xE9", kTextX, kTextY, kTextColour);
    EXPECT_EQ(shown(hwnd, width, height), want);
    // The two values at the ends of int's range would overflow if glyph offsets were simply added
    // to them or the window's origin subtracted.
    for (const int far : {-2147483647 - 1, 2147483647 - 3, 1 << 20})
        PaintSplashWindow(hwnd, g_splash_bitmap, "H\xE9", far, far, kTextColour);
    // With neither bitmap nor text the whole client area must turn black, wiping the picture
    // painted before.
    PaintSplashWindow(hwnd, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(shown(hwnd, width, height), std::vector<uint32_t>(want.size(), 0));
}

// The splash is held for a player's eyes on the real clock, but a close
// waiting for another window (a signal's, the session's end) or a quit ends
// the hold at once and stays queued for the program. Without that the hold
// below would last a minute.
TEST(SplashHold, ACloseOrAQuitWaitingEndsTheHoldAndStaysQueued) {
    RealClockFakeHost real_clock;
    host::set_for_tests(&real_clock);
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "close");
        // Both passes register the same class names, so the second needs a fresh start for its
        // RegisterClass calls to succeed.
        ResetMessagesForTests();
        HWND splash = open_splash(kWidth, kHeight);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "main test";
        ASSERT_TRUE(RegisterClass(&wc));
        HWND main_window = CreateWindowEx(0, "main test", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                          nullptr, nullptr, nullptr);
        ASSERT_TRUE(splash && main_window);
        if (quit)
            PostQuitMessage(0);
        else
            PostMessage(main_window, WM_CLOSE, 0, 0);
        // Unsigned subtraction keeps the elapsed time right even if the tick count wraps during
        // the hold.
        const DWORD since = GetTickCount();
        HoldSplashWindow(splash, since, 60000);
        EXPECT_LT(GetTickCount() - since, 60000u) << "the hold ran its whole time";
        MSG m;
        // The message is only taken off the queue, not dispatched, to prove that the hold left it
        // there.
        EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, quit ? static_cast<UINT>(WM_QUIT) : static_cast<UINT>(WM_CLOSE));
    }
    ResetMessagesForTests();
    host::set_for_tests(nullptr);
}

// ---------------------------------------------------------------- under Xvfb

class SdlHostSplash : public SdlHostTest {
protected:
    void TearDown() override {
        if (!sdl_) return;
        DeleteObject(g_splash_bitmap);
        g_splash_bitmap = nullptr;
        SdlHostTest::TearDown();
    }
};

TEST_F(SdlHostSplash, TheServerShowsThePictureAndTheTextCentredOnTheScreen) {
    const Picture p;
    // The bitmap is set before the window opens, so a WM_PAINT sent during its creation already
    // has the picture.
    g_splash_bitmap = make_bitmap(p, p.info.bmiHeader);
    HWND hwnd = open_splash(kWidth, kHeight);
    ASSERT_TRUE(IsWindow(hwnd));
    XScreen x;
    ASSERT_TRUE(x.connected());
    const std::vector<uint32_t> want = p.painted(kWidth, kHeight);
    uint32_t window = 0;
    std::vector<uint32_t> seen;
    const uint64_t start = sdl_->ticks_us();
    // The server shows the window and its pixels in its own time, so the loop pumps, paints and
    // looks again every 5 ms. `seen` stays empty until the title is found, and the checks after
    // the loop tell a missing window from a wrong picture.
    do {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        PaintSplashWindow(hwnd, g_splash_bitmap, "H\xE9", kTextX, kTextY, kTextColour);
        sdl_->sleep_us(5000);
        if (!window) window = x.find_window("splash test");
        if (window) seen = x.pixels(window, kWidth, kHeight);
    } while (seen != want && sdl_->ticks_us() - start < kHangGuardUs);
    ASSERT_NE(window, 0u) << "the splash never showed";
    EXPECT_EQ(seen, want);
    int left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(x.geometry(window, left, top, w, h));
    // The X window is the client area alone, without the border that open_splash allowed for, so
    // its corner is the centred position itself.
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(left, (x.width - kWidth) / 2);
    EXPECT_EQ(top, (x.height - kHeight) / 2);
}

}  // namespace
