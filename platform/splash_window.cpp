#include "splash_window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host.h"
#include "messages.h"
#include "ui_canvas.h"

struct HBITMAP__ {
    int width, height;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top down
};

namespace {

constexpr LONG kMaxSide = 8192;
constexpr DWORD kHoldPollMs = 10;  // between two looks at the splash's messages while it is held
// Text placed further out than this cannot reach the window; it is not
// drawn, which also keeps the font's pixel arithmetic far from overflow.
constexpr int kTextReach = 1 << 20;

std::vector<uint32_t> g_client;  // the composed client area, reused by every paint

// A close for any window (a signal, the session's end) or a quit is the
// program's to take at once, left in the queue for it.
bool close_waiting() {
    MSG m;
    return PeekMessage(&m, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) ||
           PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

uint32_t xrgb_of(const RGBQUAD& c) {
    return (static_cast<uint32_t>(c.rgbRed) << 16) | (static_cast<uint32_t>(c.rgbGreen) << 8) | c.rgbBlue;
}

uint32_t xrgb_of(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

bool drawable(const BITMAPINFOHEADER* h) {
    return h->biSize == sizeof(BITMAPINFOHEADER) && h->biWidth >= 1 && h->biWidth <= kMaxSide &&
           h->biHeight != 0 && h->biHeight >= -kMaxSide && h->biHeight <= kMaxSide && h->biPlanes == 1 &&
           h->biBitCount == 8 && h->biCompression == BI_RGB;
}

}  // namespace

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (!header || init != CBM_INIT || !bits || !info || usage != DIB_RGB_COLORS || !drawable(header)) return nullptr;
    const bool top_down = header->biHeight < 0;
    HBITMAP bitmap = new HBITMAP__{header->biWidth, top_down ? -header->biHeight : header->biHeight, {}};
    bitmap->pixels.resize(static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height));
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (int row = 0; row < bitmap->height; ++row) {
        const uint8_t* line = src + static_cast<size_t>(top_down ? row : bitmap->height - 1 - row) * bitmap->width;
        uint32_t* out = bitmap->pixels.data() + static_cast<size_t>(row) * bitmap->width;
        for (int x = 0; x < bitmap->width; ++x) out[x] = xrgb_of(info->bmiColors[line[x]]);
    }
    return bitmap;
}

BOOL DeleteObject(HBITMAP bitmap) {
    if (!bitmap) return FALSE;
    delete bitmap;
    return TRUE;
}

void PaintSplashWindow(HWND hwnd, HBITMAP bitmap, const char* text, int x, int y, COLORREF colour) {
    RECT client{};
    const host::WindowId id = HostWindowOf(hwnd);
    if (!id || !GetClientRect(hwnd, &client) || client.right < 1 || client.bottom < 1) return;
    const int width = client.right, height = client.bottom;
    g_client.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (bitmap) {
        const int w = std::min(width, bitmap->width), h = std::min(height, bitmap->height);
        for (int row = 0; row < h; ++row)
            std::copy_n(bitmap->pixels.data() + static_cast<size_t>(row) * bitmap->width, w,
                        g_client.data() + static_cast<size_t>(row) * width);
    }
    if (text && x > -kTextReach && x < kTextReach && y > -kTextReach && y < kTextReach) {
        ui_canvas::Canvas canvas{g_client.data(), width, height, width};
        canvas.text(x, y, text, xrgb_of(colour));
    }
    const host::Frame frame = host::xrgb32_frame(g_client.data(), width, height);
    host::get().present(id, frame);
}

void HoldSplashWindow(HWND hwnd, DWORD since, DWORD ms) {
    if (host::get().virtual_clock()) return;
    while (IsWindow(hwnd) && GetTickCount() - since < ms) {
        if (close_waiting()) return;
        MSG m;
        if (!PeekMessage(&m, hwnd, 0, 0, PM_REMOVE)) {
            Sleep(kHoldPollMs);
            continue;
        }
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_LBUTTONDOWN) return;
        DispatchMessage(&m);
    }
}
