// The graphics kit the shooter was written against: a game framework that
// owns one 640x480 8-bit display, full screen or in a window, over the host.
//
// - The back buffer is a persistent 8-bit buffer: its contents survive a
//   present. Its address and pitch are read from the device context again
//   after every present and pump (the debug variable ARCADE_KIT_SWAP_BUFFERS=1
//   alternates two buffers, copying the contents, to catch code that keeps
//   an old pointer).
// - kit_present(1) shows the frame, then waits for the emulated 60 Hz retrace.
// - Full screen is the desktop-sized window showing the frame letterboxed
//   and scaled; the real video mode is never changed.
// - Window messages reach the adopted window's procedure only inside
//   kit_pump_messages. The kit swallows the close request; a program that
//   must not lose data on close registers a close handler.
#pragma once

#include <cstdint>

#include "win_defs.h"

struct KitDriverOptions {
    int32_t option[11];
};

// The mode found by kit_find_mode, handed back unchanged to kit_set_mode.
struct KitModeEntry {
    int32_t width;
    int32_t height;
    int32_t bits_per_pixel;
};

struct KitPaletteEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

// The current drawing surface.
struct KitDeviceContext {
    uint8_t* surface;  // top row first
    int32_t pitch;     // bytes per line
    int32_t width;
    int32_t height;
};

// What kit_framework_start returns; its first field leads to the current
// device context.
struct KitState {
    KitDeviceContext* dc;
};

using KitActivateCallback = void (*)(int active);
// type 1: a full-screen program is switched away; 2: it returns. Answer 2
// to keep running.
using KitSuspendCallback = int (*)(KitDeviceContext* dc, int type);
using KitCloseHandler = void (*)();

enum : int32_t {
    KIT_OK = 0,
    KIT_NO_DISPLAY = 1,       // no display to open a window on
    KIT_NO_MODE = 2,          // the display is smaller than the mode
    KIT_NOT_STARTED = 3,      // called before kit_framework_start
    KIT_NO_WINDOW = 4,        // kit_set_mode before kit_adopt_window
};

void kit_set_driver_options(const KitDriverOptions* options);
// Null on failure; kit_last_result says why.
KitState* kit_framework_start(const char* title);
// The program's main window; the kit shows it and presents into it.
void kit_adopt_window(HWND hwnd);
void kit_set_activate_callback(KitActivateCallback callback);
void kit_set_suspend_callback(KitSuspendCallback callback);
// Nonzero when the mode can exist: the kit's one mode, 640x480 with 8 bits,
// on a display at least that large.
int kit_find_mode(KitModeEntry* mode, int width, int height, int bits_per_pixel);
int kit_set_mode(const KitModeEntry* mode, int windowed, int pages, int system_memory_back_buffer);
void kit_take_static_colours(int take);
void kit_cursor_hide();
// Shows the back buffer; with wait_retrace != 0 then waits for the retrace.
void kit_present(int wait_retrace);
// Dispatches every pending window message.
void kit_pump_messages();
void kit_clear();
// Entries {B, G, R, x}; they take effect at the next present.
void kit_set_palette(const KitPaletteEntry* entries, int count, int first);
void kit_realize_palette(int count, int first, int wait_retrace);
// 0 only while a full-screen program is switched away or minimised.
int kit_is_active();
// A virtual pointer clamped to the mode, moved by the mouse's relative
// motion (a compositor may refuse to warp the real one).
void kit_cursor_move(int x, int y);
void kit_cursor_read(int* x, int* y);
int32_t kit_last_result();
const char* kit_result_text(int32_t code);
// Restores the display, shows `text` in a box captioned "MGL Fatal Error!"
// and ends the program with exit code 1.
[[noreturn]] void kit_fatal_error(const char* text);
void kit_shutdown();

// Called instead of closing when the user closes the window; without one the
// close request is swallowed.
void kit_set_close_handler(KitCloseHandler handler);

// The kit's seeded generator: PCG32 (XSH RR, multiplier 6364136223846793005,
// increment 1442695040888963407); the seed is the initial state, advanced
// once (unseeded, it runs as if seeded with 0). A bound n gives
// (next32 * n) >> 32 for kit_random32 and ((next32 >> 16) * n) >> 16 for
// kit_random16: 0..n-1, and 0 for n = 0.
void kit_random_seed(uint32_t seed);
uint16_t kit_random16(uint16_t n);
uint32_t kit_random32(uint32_t n);
