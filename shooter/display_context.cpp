/*
 * Brings up the graphics kit and the sound, then serves as the link between the window and the
 * game. The window procedure stores characters and buttons in the published display object, and
 * the game picks them up from there. Surface pointer and pitch are cached copies of the kit's
 * values, renewed after each present and each message pump. The palette is kept here as well, so
 * that it can be applied again later.
 */
#include "display_context.h"

#include <cstring>

#include "bmp_file.h"
#include "controls.h"
#include "messages.h"
#include "sound.h"

DisplayContext* g_display = nullptr;

namespace {

constexpr KitDriverOptions kDriverOptions = {{0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1}};

void OnActivate(int) {}

[[noreturn]] void FatalWithKitText() { kit_fatal_error(kit_result_text(kit_last_result())); }

}  // namespace

// The order matters: driver options come before the framework start, and the callbacks before the
// mode is set. Surface values are read last, once a mode exists to describe them.
DisplayContext::DisplayContext(const char* title, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                               bool windowed, HINSTANCE instance) {
    kit_set_driver_options(&kDriverOptions);
    kitState = kit_framework_start(title);
    if (!kitState) FatalWithKitText();
    if (!SoundInit(instance, title, 255)) kit_fatal_error("Couldn't initialize sound!");
    kit_set_activate_callback(OnActivate);
    kit_set_suspend_callback(OnSuspendResume);
    KitModeEntry mode{};
    if (!kit_find_mode(&mode, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitsPerPixel)))
        kit_fatal_error("Unable to find graphics mode!");
    if (!kit_set_mode(&mode, windowed ? 1 : 0, 2, 1)) FatalWithKitText();
    // Published only after the mode is set; until then OnSuspendResume leaves the palette alone.
    g_display = this;
    kit_take_static_colours(1);
    this->width = width;
    this->height = height;
    this->bitsPerPixel = bitsPerPixel;
    ReadSurface();
    leftDown = 0;
    rightDown = 0;
    kit_cursor_hide();
}

DisplayContext::~DisplayContext() {
    kit_shutdown();
    SoundShutdown();
    // Clears the global only if it still points at this object, so another display's entry
    // survives.
    if (g_display == this) g_display = nullptr;
}

// A pointer taken from Surface() should not be kept across Flip or PumpMessages, since both end by
// calling this.
void DisplayContext::ReadSurface() {
    pitch = kitState->dc->pitch;
    surface = kitState->dc->surface;
}

void DisplayContext::Flip() {
    kit_present(1);
    ReadSurface();
}

bool DisplayContext::PumpMessages() {
    kit_pump_messages();
    ReadSurface();
    return true;
}

void DisplayContext::Clear() { kit_clear(); }

// Copies all 256 entries, so the caller's array may go afterwards; nothing shows on screen until
// ApplyPalette.
void DisplayContext::SetPalette(const KitPaletteEntry* entries) { std::memcpy(palette, entries, sizeof palette); }

void DisplayContext::ApplyPalette() {
    kit_set_palette(palette, 256, 0);
    kit_realize_palette(256, 0, 0);
}

// The whole file is checked before anything changes, so a refused picture
// leaves screen and palette as they were.
bool DisplayContext::LoadBmpToScreen(const char* path, const char** why) {
    Bmp8 bmp;
    if (!Bmp8Load(path, bmp, why)) return false;
    Bmp8CopyColours(bmp, palette);
    ApplyPalette();
    // The copy gets both the pitch and the screen size, as rows in the surface may be longer than
    // the visible width.
    Bmp8CopyToSurface(bmp, surface, pitch, static_cast<int32_t>(width), static_cast<int32_t>(height));
    return true;
}

// Holds a single character: a second one typed before this call replaces the first.
uint8_t DisplayContext::TakeLastChar() {
    const uint8_t c = lastChar;
    lastChar = 0;
    return c;
}

LRESULT GameWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    // Keys go straight to the controls and need no display object, so they are handled before the
    // null test below.
    case WM_KEYDOWN: ControlsKeyDown(static_cast<uint32_t>(wparam)); return 0;
    case WM_KEYUP: ControlsKeyUp(static_cast<uint32_t>(wparam)); return 0;
    default: break;
    }
    // The window exists before the display object is published.
    if (!g_display) return DefWindowProc(hwnd, msg, wparam, lparam);
    switch (msg) {
    case WM_CHAR: g_display->SetLastChar(static_cast<uint8_t>(wparam)); return 0;
    case WM_LBUTTONDOWN: g_display->SetLeftDown(1); return 0;
    case WM_LBUTTONUP: g_display->SetLeftDown(0); return 0;
    case WM_RBUTTONDOWN: g_display->SetRightDown(1); return 0;
    case WM_RBUTTONUP: g_display->SetRightDown(0); return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

int OnSuspendResume(KitDeviceContext*, int type) {
    // Type 2 is the one case that needs work here: the stored palette is handed to the kit again.
    if (type == 2 && g_display) g_display->ApplyPalette();
    return 2;
}
