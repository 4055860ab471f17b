// The display module's records and state, shared by its parts: the game's
// configuration, the current mode, the DirectDraw objects, the frame buffer
// and the engine palette (frame_buffer.h), and the per-depth routines
// (depth_routines.h).
//
// The mode-setting and window code (init, the mode table and probe, set and
// change mode, the present routines, the message hook) comes with the display
// configuration and modes module; until then the state below is set by its
// callers and tests.
#pragma once

#include "display_adapter.h"
#include "engine/depth_routines.h"
#include "engine/image.h"
#include "engine/types.h"
#include "win_defs.h"

// A resolution of the game's menu; a width of 0 ends the table.
struct ZQ_RESOLUTION {
    s16 width, height;
    u16 flags;  // bit 0: the low-res full-screen mode, bit 1: the high-res one
};
constexpr u16 ZQ_RESOLUTION_LOWRES = 1;
constexpr u16 ZQ_RESOLUTION_HIGHRES = 2;

// A language of the game's menu; a null name ends the table.
struct ZQ_LANGUAGE {
    const char* name;
    const char* code;  // used in section and key names ("%s_%s", "Messages_%s")
    s32 id;            // 1 English, 2 French, 3 Spanish
};

using ZQ_LANGUAGE_CALLBACK = void (*)();
using ZQ_RESIZE_CALLBACK = void (*)();

// How a game describes its window, menus, resolutions and languages; owned by
// the game for the whole run.
struct ZQ_DISPLAY_CONFIG {
    u32 show;                  // not read
    const char* class_name;    // window class, also the single-instance key
    const char* title;         // window title and title of fatal boxes
    const char* menu;          // menu resource (one per language) and class menu
    const char* reserved;      // not read
    const char* icon;
    const char* cursor;        // null: the system arrow
    ZQ_RESOLUTION* resolutions;
    s16 window_x, window_y;          // default window position
    s16 frame_width, frame_height;   // default frame-buffer and client size
    s16 min_width, margin_x;         // smallest frame width; horizontal margin kept free in full screen
    s16 min_height, margin_y;        // the same vertically
    s32 game_menu_position;          // popup that holds the Language popup
    s32 language_popup_position;     // the Language popup inside it
    s32 multi_language;
    s32* language;                   // current language id, read and written by the engine
    ZQ_LANGUAGE* languages;
    ZQ_LANGUAGE_CALLBACK language_callback;
    s32 display_menu_position;       // popup that holds the resolution popup
    s32 resolution_popup_position;
    s32 mode_list;                   // a menu of every mode; off in both games
    s32 mode_list_first_position;
    s32 default_fullscreen;
    s32* app_active;                 // the game's flags, written by the engine
    s32* display_ready;
    s32* fullscreen_flag;
    s32* lowres_flag;
    s32* highres_flag;
    HINSTANCE instance;
    const char* command_line;        // not read
    s32 show_command;                // used when the main window is first shown
    WNDPROC window_procedure;
    HWND main_window;                // written by the engine
};

// One display mode.
struct ZQ_VIDEO_MODE {
    s32 width, height;
    s16 bits;
    s32 refresh;  // Hz
    s32 kind;     // 0 normal, 1 Mode X, 2 standard VGA
};

// The game's side of starting the display; owned by the game.
struct ZQ_SCREEN_CONFIG {
    u32 show;                   // not read
    ZQ_VIDEO_MODE* mode;        // the game's copy of the current mode
    ZQ_IMAGE* image;            // the game's copy of the frame-buffer record
    ZQ_RESIZE_CALLBACK resize;  // called after the frame buffer moved
    s32 unused[2];
};

constexpr s32 ZQ_DISPLAY_MAX_MODES = 50;

// The display module's process-wide state. Main thread only.
struct ZQ_DISPLAY_STATE {
    ZQ_DISPLAY_CONFIG* config;                // the game's record, kept by init
    ZQ_VIDEO_MODE modes[ZQ_DISPLAY_MAX_MODES];  // the modes found by the probe
    s16 mode_count;
    s16 current_mode;                         // index into modes, -1 when unset
    s32 started;                              // set by zq_display_start, cleared by deinit
    s32 valid;                                // the last mode set succeeded
    s32 fullscreen;                           // the authoritative full-screen flag
    s32 active;                               // the engine's active flag (pause model)
    IDirectDraw2* ddraw;                      // objects of the current mode, made by the mode set
    IDirectDrawSurface2* primary;
    IDirectDrawSurface2* back;                // the flip buffer, or the windowed off-screen surface
    IDirectDrawPalette* ddraw_palette;        // 8-bit modes: the one palette object, reused
    RECT client;                              // client area, client coordinates
    RECT client_screen;                       // client area, screen coordinates
    ZQ_RESIZE_CALLBACK resize_callback;       // from ZQ_SCREEN_CONFIG, kept by zq_display_start
    ZQ_VIDEO_MODE* game_mode;                 // where the current mode is copied for the game
    ZQ_IMAGE* game_image;                     // where the frame-buffer record is copied for the game
    ZQ_IMAGE frame;                           // the frame buffer (frame_buffer.h)
    u8 palette[768];                          // the engine palette, 256 x red, green, blue
    s32 palette_set;                          // 1 from the first zq_dsp_set_palette on
};

extern ZQ_DISPLAY_STATE zq_display_state;

// The current mode, or null while none is set.
const ZQ_VIDEO_MODE* zq_display_current_mode();

// A box with the game's title, then WM_CLOSE posted to the main window.
// Result 0.
s32 zq_display_fatal(const char* text);

// Locks the whole surface into `desc`. A lost surface gets the primary
// restored and is tried again, a bounded number of times; any other failure
// gives 0 at once, and the caller skips that drawing. 1 on success.
s32 zq_display_lock(IDirectDrawSurface2* surface, ZQ_SURFACE_DESC* desc);
void zq_display_unlock(IDirectDrawSurface2* surface);
