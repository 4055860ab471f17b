// The shooter's one display object: the graphics kit at 640x480 with 8 bits
// per pixel, the game's palette, the 8-bit BMP loader to the screen, and the
// keys, characters and buttons the window procedure collects.
#pragma once

#include <cstdint>

#include "graphics_kit.h"
#include "win_defs.h"

class DisplayContext {
public:
    // Every set-up failure is fatal through kit_fatal_error.
    DisplayContext(const char* title, uint32_t width, uint32_t height, uint32_t bitsPerPixel, bool windowed,
                   HINSTANCE instance);
    // Kit shut-down, then sound shut-down.
    ~DisplayContext();
    DisplayContext(const DisplayContext&) = delete;
    DisplayContext& operator=(const DisplayContext&) = delete;

    // Present with a wait for the retrace, then re-read the surface.
    void Flip();
    // Dispatch every pending message, then re-read the surface.
    bool PumpMessages();
    void Clear();

    uint8_t* Surface() const { return surface; }
    int32_t Pitch() const { return pitch; }
    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }

    // 256 entries {B, G, R, x}.
    void SetPalette(const KitPaletteEntry* entries);
    const KitPaletteEntry* Palette() const { return palette; }
    void ApplyPalette();

    // An 8-bit BMP to the screen (upright) and its palette applied; false
    // for a missing or unusable file, leaving screen and palette untouched,
    // with the reason in `why` (may be null) as Bmp8Load gives it.
    bool LoadBmpToScreen(const char* path, const char** why = nullptr);

    // The last typed character once, then 0.
    uint8_t TakeLastChar();
    void SetLastChar(uint8_t c) { lastChar = c; }
    uint8_t LeftDown() const { return leftDown; }
    uint8_t RightDown() const { return rightDown; }
    void SetLeftDown(uint8_t down) { leftDown = down; }
    void SetRightDown(uint8_t down) { rightDown = down; }

private:
    void ReadSurface();

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    int32_t pitch = 0;
    uint8_t* surface = nullptr;
    KitState* kitState = nullptr;
    KitPaletteEntry palette[256] = {};
    uint8_t lastChar = 0;
    uint8_t leftDown = 0;
    uint8_t rightDown = 0;
};

// The one display object, for the window procedure and the graphics layer.
extern DisplayContext* g_display;

LRESULT GameWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
int OnSuspendResume(KitDeviceContext* dc, int type);
