// The display module's records and state, shared by its parts: the game's
// configuration, the main window and its settings (this header), the modes
// and their DirectDraw objects (display_modes.h), the message hook
// (display_hook.h), the frame buffer and the engine palette (frame_buffer.h),
// and the per-depth routines (depth_routines.h).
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
    s16 fullscreen_mode;                      // the last full-screen mode, -1 when unset
    s16 desktop_mode;                         // the desktop's mode, -1 when unset
    s16 windowed_mode;                        // the mode used when windowed, -1 when unset
    s32 started;                              // set by zq_display_start, cleared by deinit
    s32 valid;                                // the last mode set succeeded
    s32 surfaces_ready;                       // the mode set made its surfaces
    s32 fullscreen;                           // the authoritative full-screen flag
    s32 colour256;                            // resolutions use 8-bit modes; set by an 8-bit start mode
    // Set while the menu is asked for again, at once, after a switch to a
    // larger mode (menu_in_fullscreen): that call draws the new front first.
    s32 repost_pending;
    s32 modal_loop;                           // a menu or move loop is on: set and cleared by the hook
    s32 minimised;                            // set and cleared by the hook's minimise and restore
    s32 active;                               // the engine's active flag (pause model)
    s32 resolution_count;                     // entries of the game's resolution table, counted by the menu build
    IDirectDraw2* ddraw;                      // objects of the current mode, made by the mode set
    IDirectDrawSurface2* primary;
    IDirectDrawSurface2* back;                // the flip buffer, or the windowed off-screen surface
    IDirectDrawPalette* ddraw_palette;        // 8-bit modes: the one palette object, reused
    RECT window;                              // the main window's outer rectangle, screen coordinates
    RECT client;                              // client area, client coordinates
    RECT client_screen;                       // client area, screen coordinates
    RECT view;                                // where the frame sits in full screen
    s32 ini_width, ini_height, ini_bits;      // the INI's Resolution, 0 when it did not parse
    HWND box_owner;                           // the main window, or the splash window while one exists
    HWND splash;                              // the splash window while one exists (set by the splash)
    HCURSOR cursor;                           // the game's cursor, loaded by create_window
    HMENU game_popup, language_popup;         // found by the language menu build; null when absent
    s32 language_count;                       // items of the Language popup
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

// Full screen: the frame buffer resized to width x height (held between the
// minimum and the mode less its margins) and centred on the mode, the view
// following it.
void zq_display_fit_frame(s32 width, s32 height);

// The exit code of a run that a fatal box or a failed start-up ended. A
// player's quit ends with 0, and so does a start that gave way to a running
// copy of the game.
constexpr s32 ZQ_FAILURE_EXIT_CODE = 1;

// The title of the game's error boxes: the game's title, or null (the box
// then shows "Error") before the display knows it.
const char* zq_display_box_title();
// The box of a fatal condition: `text` under `title` (null: the game's
// title, or "Error" before the display knows it), and the run marked
// failed. Posts nothing: the caller ends the program.
void zq_display_fatal_box(const char* text, const char* title = nullptr);
// zq_display_fatal_box, then WM_CLOSE posted to the main window. Result 0.
s32 zq_display_fatal(const char* text);
// Whether this run showed a fatal box.
s32 zq_display_failed();
// Whether zq_display_init gave way to a running copy of the game.
s32 zq_display_gave_way();

// Starts the display: the single-instance rule (a running instance of the
// same class is brought to the front and init gives 0), the state reset, the
// INI settings, the hidden main window, the mode probe (tried twice) and the
// menu of the current language. 1 on success.
s32 zq_display_init(ZQ_DISPLAY_CONFIG* config);
// Back to the desktop: saves the settings when a mode was set, restores the
// desktop mode windowed, releases every object and the frame buffer.
void zq_display_deinit();
// Pauses and posts WM_CLOSE to the main window.
void zq_display_quit();

// With multi_language on: [Application] Language of the user INI, stored in
// the config when nonzero (an id of no entry stores entry 0's, so it is
// never saved back). Its value, or 0 (and nothing read) when off.
s32 zq_display_read_language(ZQ_DISPLAY_CONFIG* config);
void zq_display_save_language(ZQ_DISPLAY_CONFIG* config);
// The first language entry whose id is the current language; entry 0 when
// none has it (callers build names from the entry), -1 for an empty table.
s32 zq_display_language_index(ZQ_DISPLAY_CONFIG* config);
// Loads the menu of the current language onto the main window, builds its
// resolution and Language popups and calls the language callback. An id
// outside 1..5 or a missing resource shows a box and keeps the old menu.
void zq_display_load_menu(ZQ_DISPLAY_CONFIG* config);
// The language command for entry `index`; ignored without multi_language or
// past the Language popup's items.
void zq_display_select_language(s32 index);
void zq_display_build_language_menu();

// Empties the mode table and the engine palette and makes a zeroed frame
// buffer of the config's frame size. 0 when it cannot be allocated.
s32 zq_display_reset_state();
// The [Display] keys of the user INI.
void zq_display_load_ini();
void zq_display_save_ini();
// Fullscreen=1 stays in the INI until a clean shut-down writes the real state.
void zq_display_preset_fullscreen();
// An end without the real state to write (a failed start, a fatal error):
// the INI goes back to what it was before the preset, byte for byte, or, when
// the game has saved other settings since, only Fullscreen goes back. Nothing
// once the real state is written. A crash leaves the marker, as meant.
void zq_display_restore_settings();

// The class and the hidden main window. 1 on success.
s32 zq_display_create_window(ZQ_DISPLAY_CONFIG* config);
// Places the main window for a client area of width x height at x, y
// (windowed: raised to the minimum, kept inside the work area; full screen:
// the whole mode, with the frame of the view's size centred). With `out`
// the rectangle is only stored there.
void zq_display_place_window(s32 x, s32 y, s32 width, s32 height, RECT* out);
// Reads the window back after a move or size; the frame follows the client
// area, and a client area under the minimum is placed once more.
void zq_display_on_move();
// Windowed: the frame straight onto the primary under a redrawn menu bar.
void zq_display_menu_to_gdi();

// Message boxes never show over full screen: a box first asks the display to
// leave it (1 when it did, 0 when it was not full screen with surfaces), and
// after the box, when it did, to go back.
s32 zq_display_leave_fullscreen();
void zq_display_return_fullscreen();
