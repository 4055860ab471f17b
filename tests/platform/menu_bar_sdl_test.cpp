// The drawn menu bar in a real window under Xvfb (see the
// sdl_host_under_xvfb test): a windowed picture shown through the display
// adapter, with the strip above it, read from the X server; a click made
// by the server's test extension opens a menu and another chooses an item.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "display_adapter.h"
#include "menu_bar.h"
#include "menus.h"
#include "messages.h"
#include "sdl_host_fixture.h"
#include "platform/x_screen.h"
#include "ui_canvas.h"
#include "ui_layer.h"

namespace {

constexpr uint32_t kPicture = 0x306090;
constexpr int kClientWidth = 400, kClientHeight = 300;

std::vector<UINT> g_seen;  // menu messages the window procedure got

// Keeps loop messages and chosen command ids in one list, so the tests can check their order as
// well as their presence. Everything still goes on to DefWindowProc.
LRESULT log_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_ENTERMENULOOP || msg == WM_EXITMENULOOP) g_seen.push_back(msg);
    if (msg == WM_COMMAND) g_seen.push_back(static_cast<UINT>(wparam));
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

class SdlHostMenuBar : public SdlHostTest {
protected:
    void SetUp() override {
        SdlHostTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // before anything here uses the host.
        if (IsSkipped()) return;
        // These modules keep state outside the fixture, so each test clears it before making its
        // own window and menu.
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        display_adapter::reset_for_tests();
        g_seen.clear();

        WNDCLASS wc{};
        wc.lpfnWndProc = log_proc;
        wc.lpszClassName = "menu bar test";
        wc.lpszMenuName = "TEST";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd_ = CreateWindowEx(0, "menu bar test", "menu bar", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(IsWindow(hwnd_));
        const HMENU bar = CreateMenu(), game = CreatePopupMenu();
        AppendMenu(game, MF_STRING, 40004, "&Back to Game");
        AppendMenu(game, MF_STRING, 40005, "E&xit");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(game), "&Game");
        ASSERT_TRUE(SetMenu(hwnd_, bar));
        // The TRUE asks for room for a menu bar. The outer size is worked out from the wanted
        // client size, so the strip is added above the 400 x 300 picture instead of being cut from
        // it.
        RECT outer{0, 0, kClientWidth, kClientHeight};
        AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, TRUE, 0);
        MoveWindow(hwnd_, 40, 40, outer.right - outer.left, outer.bottom - outer.top, TRUE);
        ShowWindow(hwnd_, SW_SHOW);
        // The new size and the showing have to be worked through before the picture is drawn.
        pump_for(300000);

        // The windowed display: the desktop primary, clipped to the window.
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
        ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        // Only the caps are given: a primary surface takes its size and format from the display.
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd_->CreateSurface(&d, &primary_, nullptr), DD_OK);
        ASSERT_EQ(DirectDrawCreateClipper(0, &clipper_, nullptr), DD_OK);
        clipper_->SetHWnd(0, hwnd_);
        primary_->SetClipper(clipper_);
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = kPicture;
        // A null destination means the whole primary surface; the clipper set above confines the
        // fill to this window.
        ASSERT_EQ(primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        pump_for(200000);
        window_ = screen_.find_window("menu bar");
        ASSERT_NE(window_, 0u);
    }

    void TearDown() override {
        // TearDown runs even after a skipped SetUp; with no SDL host nothing was made, so there is
        // nothing to undo.
        if (!sdl_) return;
        // Released in the reverse of the order they were made. The null check covers a SetUp that
        // stopped at a failed assertion halfway.
        for (IUnknown* o : {static_cast<IUnknown*>(clipper_), static_cast<IUnknown*>(primary_),
                            static_cast<IUnknown*>(dd_)})
            if (o) o->Release();
        display_adapter::reset_for_tests();
        ResetMenusForTests();
        ui_layer::reset_for_tests();
        SdlHostTest::TearDown();
    }

    // A left click at (x, y) of the window, made by the server's test
    // extension as a real pointer's would be. A round trip after each step
    // makes sure the server has done it.
    void click(int x, int y) {
        // Pointer motion is sent in root window coordinates, so the window's position on the
        // screen is added to x and y.
        int left = 0, top = 0, w = 0, h = 0;
        ASSERT_TRUE(screen_.geometry(window_, left, top, w, h));
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        // The server answers requests on a connection in order, so this reply means the earlier
        // ones are done. Waiting for it also flushes xcb's buffer, which xcb_disconnect would not
        // do. The reply is allocated by xcb and freed here.
        auto sync = [c] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_.root, static_cast<int16_t>(left + x),
                            static_cast<int16_t>(top + y), 0);
        sync();
        // Lets the host take the motion before the button goes down.
        pump_for(100000);
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        xcb_disconnect(c);
        pump_for(300000);
    }

    // Reads the whole X window, strip included, as rows of w pixels; w and h are set from its
    // current geometry.
    std::vector<uint32_t> shown(int& w, int& h) {
        int x = 0, y = 0;
        EXPECT_TRUE(screen_.geometry(window_, x, y, w, h));
        return screen_.pixels(window_, w, h);
    }

    // Counts matching pixels in row y from x0 up to but not including x1. Nothing is
    // range-checked, so the row and columns must lie inside the picture.
    int count(const std::vector<uint32_t>& pixels, int w, int y, int x0, int x1, uint32_t colour) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += pixels[static_cast<size_t>(y) * w + x] == colour;
        return n;
    }

    HWND hwnd_ = nullptr;
    IDirectDraw* dd_ = nullptr;
    IDirectDrawSurface* primary_ = nullptr;
    IDirectDrawClipper* clipper_ = nullptr;
    XScreen screen_;
    // The X server's id for the window, which is separate from hwnd_.
    uint32_t window_ = 0;
};

TEST_F(SdlHostMenuBar, TheStripIsDrawnAboveTheClientArea) {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = shown(w, h);
    ASSERT_EQ(w, kClientWidth);
    ASSERT_EQ(h, kClientHeight + kMenuBarHeight);
    // The counts below index the vector directly, so its size has to be right first.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
    int ink = 0;
    for (int y = 0; y < kMenuBarHeight; ++y) ink += count(pixels, w, y, 0, 60, ui_canvas::kText);
    EXPECT_GT(ink, 40);                                                   // "Game"
    // Row 1 is all face colour from column 60 to the right edge, 400 - 60 = 340 pixels.
    EXPECT_EQ(count(pixels, w, 1, 60, w, ui_canvas::kFace), w - 60);      // the strip past it
    EXPECT_EQ(count(pixels, w, kMenuBarHeight, 0, w, kPicture), w);       // the client area's first row
    // The last row is picture too, so the strip has pushed the picture down without cutting off
    // its bottom.
    EXPECT_EQ(count(pixels, w, h - 1, 0, w, kPicture), w);
}

TEST_F(SdlHostMenuBar, AClickOpensTheMenuAndAnotherChoosesAnItem) {
    click(20, 8);
    // Just the enter message so far: the first click opens the menu and chooses nothing.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_ENTERMENULOOP}));
    EXPECT_TRUE(menu_bar::is_open(hwnd_));
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = shown(w, h);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(count(pixels, w, 8, 2, 40, ui_canvas::kSelection), 10);  // Game lit
    // Below the strip come the menu's 3-pixel edge and the first item's 17 rows; 8 more reach the
    // middle of the second item, 28 rows below the strip.
    const int second_item = kMenuBarHeight + 3 + 17 + 8;
    int ink = 0;
    // Twelve rows around the item's middle, which stay inside its 17 rows, so ink from the first
    // item is not counted.
    for (int y = second_item - 6; y < second_item + 6; ++y) ink += count(pixels, w, y, 2, 120, ui_canvas::kText);
    EXPECT_GT(ink, 30);  // "Exit" over the picture

    click(30, second_item);
    // The loop is left before the command arrives, and 40005 is the id given to the second item.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP, 40005}));
    pixels = shown(w, h);
    // The program has not drawn again since SetUp, so the pixels the menu covered have to be
    // restored without its help.
    EXPECT_EQ(count(pixels, w, second_item, 0, w, kPicture), w);  // the picture whole again
}

}  // namespace
