#include "backdrop.h"

#include <cstring>
#include <new>

#include "bmp_file.h"
#include "display_context.h"
#include "graphics_kit.h"

namespace {

constexpr int32_t kScreenPitch = 640;

uint8_t* backdropPixels = nullptr;  // kBackdropWidth x kBackdropHeight
uint8_t* panelPixels = nullptr;     // kPanelWidth x kPanelHeight
int32_t scrollOffset = 0;
uint8_t scrolling = 0;

// A picture of exactly the buffer's width; its top 480 rows are stored and
// rows it lacks keep what they held. Another width is not meant for the
// buffer and is refused whole.
bool LoadIntoBuffer(const char* path, uint8_t* buffer, int32_t width) {
    if (!buffer) return false;
    Bmp8 picture;
    if (!Bmp8Load(path, picture) || picture.width != width) return false;
    Bmp8CopyToSurface(picture, buffer, width, width, kBackdropHeight);
    return true;
}

// Backdrop rows [first, first + count) to field rows starting at `screenRow`.
void CopyBackdropRows(uint8_t* surface, int32_t screenRow, int32_t first, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(surface + static_cast<size_t>(screenRow + i) * kScreenPitch,
                    backdropPixels + static_cast<size_t>(first + i) * kBackdropWidth, kBackdropWidth);
}

uint8_t* DisplaySurface() { return g_display ? g_display->Surface() : nullptr; }

}  // namespace

void BackdropInit() {
    BackdropFree();
    // Zeroed, so that a missing picture shows black rather than old memory.
    backdropPixels = new (std::nothrow) uint8_t[kBackdropWidth * kBackdropHeight]();
    panelPixels = new (std::nothrow) uint8_t[kPanelWidth * kPanelHeight]();
    if (!backdropPixels || !panelPixels) kit_fatal_error("Out of memory!");
    scrollOffset = 0;
    scrolling = 0;
    LoadIntoBuffer("graphics\\status.bmp", panelPixels, kPanelWidth);
}

void BackdropFree() {
    delete[] backdropPixels;
    delete[] panelPixels;
    backdropPixels = nullptr;
    panelPixels = nullptr;
}

void BackdropSetScrolling(uint8_t on) { scrolling = on; }

bool BackdropLoad(const char* path) {
    if (!LoadIntoBuffer(path, backdropPixels, kBackdropWidth)) return false;
    scrollOffset = 0;
    return true;
}

void BackdropScroll() {
    if (!scrolling) return;
    scrollOffset = scrollOffset == kBackdropHeight - 1 ? 0 : scrollOffset + 1;
}

void BackdropDraw(uint8_t* surface) {
    if (!surface || !backdropPixels) return;
    CopyBackdropRows(surface, scrollOffset, 0, kBackdropHeight - scrollOffset);
    CopyBackdropRows(surface, 0, kBackdropHeight - scrollOffset, scrollOffset);
}

void BackdropDrawClearTop(uint8_t* surface, int32_t rows) {
    if (!surface || !backdropPixels) return;
    if (rows < 0) rows = 0;
    if (rows > kBackdropHeight) rows = kBackdropHeight;
    for (int32_t y = 0; y < rows; ++y) std::memset(surface + static_cast<size_t>(y) * kScreenPitch, 0, kBackdropWidth);
    CopyBackdropRows(surface, rows, 0, kBackdropHeight - rows);
}

void PanelDraw(uint8_t* surface) {
    if (!surface || !panelPixels) return;
    for (int32_t y = 0; y < kPanelHeight; ++y)
        std::memcpy(surface + static_cast<size_t>(y) * kScreenPitch + kPanelScreenX,
                    panelPixels + static_cast<size_t>(y) * kPanelWidth, kPanelWidth);
}

void GfxDrawBackdrop() { BackdropDraw(DisplaySurface()); }

void GfxDrawBackdropClearTop(int32_t rows) { BackdropDrawClearTop(DisplaySurface(), rows); }

void GfxDrawPanel() { PanelDraw(DisplaySurface()); }
