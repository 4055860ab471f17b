// What a splash window shows: an 8-bit picture through its own colour table,
// and a line of text over it.
//
// The programs made the picture a device-independent bitmap and painted it
// and the text in the window's paint. Here the bitmap is converted once to
// true colour when made, and each paint composes the window's client area
// from it (black where it does not reach) and presents that at once. A
// true-colour host shows every colour of the table as it is, so no logical
// palette is made or realised.
#pragma once

#include "win_defs.h"

using COLORREF = DWORD;  // 0x00BBGGRR
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

struct BITMAPINFOHEADER {
    DWORD biSize;  // 40
    LONG biWidth;
    LONG biHeight;  // negative: rows from the top down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

enum : DWORD { BI_RGB = 0 };
enum : DWORD { CBM_INIT = 4 };
enum : UINT { DIB_RGB_COLORS = 0 };

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

// An 8-bit, uncompressed, one-plane bitmap of 1..8192 x 1..8192 pixels from
// `bits` (CBM_INIT) through the colours of `info` (DIB_RGB_COLORS). Rows are
// biWidth bytes, unpadded, so nothing past width x height bytes is read.
// Null for anything else. The device context is not used.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
BOOL DeleteObject(HBITMAP bitmap);

// Paints the client area: black, the bitmap (if any) at its top-left corner,
// then (if `text` is not null) the text with its top-left at x, y in
// `colour` over what is there, in the layer's font. Shown at once.
void PaintSplashWindow(HWND hwnd, HBITMAP bitmap, const char* text, int x, int y, COLORREF colour);

// Keeps the splash window up until `ms` milliseconds after `since`
// (GetTickCount), painting it whenever the window system asks, so that a
// player sees it however fast the program starts; a key or a click on it
// ends the wait, and so does a close waiting for any window or a quit (left
// in the queue for the program). Its own messages are dispatched, no others. The wait is
// for a player's eyes: on a virtual clock (the headless host) it returns at
// once.
void HoldSplashWindow(HWND hwnd, DWORD since, DWORD ms);
