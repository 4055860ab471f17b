// Display modes and presentation: the mode table and the start mode, the
// DirectDraw objects of the current mode (a flip chain in full screen, an
// off-screen surface blitted to the client area in a window), mode changes
// with their fall-back, the full-screen toggle and the low-res and high-res
// commands, the Display menu's state and resolution popup, presenting and
// locking.
#pragma once

#include "engine/display.h"

// Display menu command ids.
constexpr u32 ZQ_ID_LOWRES_FULLSCREEN = 50001;
constexpr u32 ZQ_ID_HIGHRES_FULLSCREEN = 50002;
constexpr u32 ZQ_ID_TOGGLE_FULLSCREEN = 50003;   // "&Fullscreen\tF4" / "&Window\tF4"
constexpr u32 ZQ_ID_256_COLOURS = 50004;         // "256 &Colors (Faster)"
constexpr u32 ZQ_ID_DEFAULT_SIZE = 50005;        // "Default &Size"
constexpr u32 ZQ_ID_DEFAULT_RESOLUTION = 50006;  // "%dx%d (Default)"
constexpr u32 ZQ_ID_3D_NOTICE = 50007;
constexpr u32 ZQ_ID_RESOLUTION_FIRST = 50100;    // + the resolution entry
constexpr u32 ZQ_ID_MODE_FIRST = 50201;          // + the mode (the mode list)
constexpr u32 ZQ_ID_LANGUAGE_FIRST = 50300;      // + the language entry

// The smallest mode the menu bar fits in, and the smallest resolution a
// window offers.
constexpr s32 ZQ_MENU_MIN_WIDTH = 640, ZQ_MENU_MIN_HEIGHT = 480;

// started := 1, keeps the resize callback and the game's copies (zeroed),
// then sets the current mode. 1 on success.
s32 zq_display_start(ZQ_SCREEN_CONFIG* screen);
// Finds the modes, the desktop's and the start mode (the INI's Resolution,
// else the desktop's). 0 after a box when the adapter fails or either mode
// is missing.
s32 zq_display_probe_modes();
// Appends one enumerated mode; the table keeps the first 50, later ones are
// still looked at as the desktop's.
HRESULT zq_display_enum_mode(DDSURFACEDESC* mode, void* context);
// The first mode of that size and depth that is not standard VGA; -1.
s16 zq_display_find_mode(s32 width, s32 height, s32 bits);
// Builds every object of the current mode, places the window and redraws;
// the game's display_ready is 1 only once it succeeded. 1 on success.
s32 zq_display_set_mode();
// Switches to mode `index` (full screen or windowed as now), falling back to
// the desktop mode in a window, and ending the program when that fails too.
void zq_display_change_mode(s32 index);
// 1 when windowed afterwards.
s32 zq_display_toggle_fullscreen();
// Full screen in the 8-bit mode of the flagged resolution, when there is
// one. Result 1.
s32 zq_display_lowres_fullscreen();
s32 zq_display_highres_fullscreen();
// The Display menu after a mode set: the 256-colour mark, the toggle's text
// in the menu's language, the resolution items' state.
void zq_display_update_menu();
// The resolution popup (and the mode list when on) after each menu load.
void zq_display_build_resolution_menu();
// The mode list's check mark moves to mode `index`.
void zq_display_select_mode_item(s32 index);

// The present routines: a flip (always 1), the client-sized top-left of the
// off-screen surface onto the client area (0 on a failure other than a lost
// surface).
s32 zq_display_present_flip();
s32 zq_display_present_window();
// Locks the surface into `desc` for drawing within `area` (null: all of
// it, which the display then takes as all changed); `desc` describes the
// whole surface either way. A lost surface gets the primary restored and
// is tried again, a bounded number of times; any other failure gives 0 at
// once, and the caller skips that drawing. 1 on success.
s32 zq_display_lock(IDirectDrawSurface2* surface, ZQ_SURFACE_DESC* desc, RECT* area = nullptr);
void zq_display_unlock(IDirectDrawSurface2* surface);
// Restores the primary (and its chain) and redraws the frame on success.
HRESULT zq_display_restore_surfaces();
// Releases every DirectDraw object; the game's display_ready drops to 0.
void zq_display_release_objects();
