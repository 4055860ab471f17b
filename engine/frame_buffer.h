// The frame buffer and the engine palette.
//
// The games draw every frame as 8-bit palette indices into one engine-owned
// picture, the frame buffer (zq_display_state.frame). This module resizes it,
// draws it (or any other 8-bit picture) onto the display's surfaces through
// the per-depth routines, presents, and keeps the engine palette: palette
// files, whole sets, single entries and a fade step. It also holds the switch
// the games use to pause around help.
#pragma once

#include "engine/image.h"
#include "engine/types.h"
#include "win_defs.h"

// zq_dsp_draw_image flags
constexpr u32 ZQ_DRAW_CENTRE = 1;  // centre the picture on the mode (full screen) or the client area first

// Changes the frame buffer's size by (dw, dh), each dimension on its own: a
// new size is taken only between the configuration's minimum and the current
// mode less its margin (with no mode set, the screen's size). Windowed,
// the frame sits at 0, 0; in full screen an accepted change moves it by half
// the change the other way (keeping it centred), `view` follows, and the
// frame is kept inside the mode less its margins. After a change the pixels
// are cleared, the record copied to the game's copy, the resize callback
// called once the display is started, and the frame redrawn while a mode is
// set. When the pixels cannot be allocated: a fatal box and WM_CLOSE, and the
// frame keeps its old record.
void zq_dsp_resize(ZQ_IMAGE* frame, s16 dw, s16 dh, RECT* view);

// Redraws the frame buffer onto the surfaces. Windowed: onto the off-screen
// surface (re-applying the engine palette once one was set), no present.
// Full screen: onto both pages on a black surround, with a flip between.
// Result 1.
s32 zq_dsp_redraw();
// Draws the frame buffer straight onto the primary surface (windowed: at the
// client area's screen position). Result 1.
s32 zq_dsp_draw_front();
// Draws `image` at its x, y onto the back (full screen) or off-screen
// (windowed) surface, cut to that surface; ZQ_DRAW_CENTRE first centres it.
// No present.
void zq_dsp_draw_image(ZQ_IMAGE* image, u32 flags);
// The current present routine: a flip in full screen, a blit to the client
// area when windowed. 0 when none is set or it fails.
s32 zq_dsp_present();

// Reads a palette file (ZQ_PALETTE_FILE): the last 768 bytes of any file, 256 x red, green,
// blue. Null when the block cannot be allocated, and after a fatal box
// saying so when the file cannot be opened or is shorter than 768 bytes (or
// reads short): the game cannot start without it.
u8* zq_dsp_load_palette(const char* name);
void zq_dsp_free_palette(u8* palette);
// Copies 768 bytes into the engine palette and applies them.
void zq_dsp_set_palette(const u8* palette);
// One entry, for an index 0..255; others are ignored. Shown with the next
// frame drawn.
void zq_dsp_set_color(s32 index, u8 red, u8 green, u8 blue);
// Moves each component of entries first..first+count-1 (those within 0..255)
// of the 768-byte `palette` by `step` towards target {red, green, blue},
// landing on it when within `step`. Returns the number of components that
// still differed (0 once the range has arrived). A step below 1 moves
// nothing.
s32 zq_dsp_fade_step(u8* palette, s32 first, s32 count, const u8* target, s32 step);
// 1: active (high priority, the engine's and the game's active flags set);
// any other value: paused (normal priority, both flags cleared).
void zq_dsp_activate(s32 state);
