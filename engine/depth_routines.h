// Per-depth pixel routines: the games draw 8-bit palette indices, the display
// surface may have 8, 16, 24 or 32 bits per pixel. After each mode set the
// display selects the family for the back surface's depth into
// zq_depth_routines; every palette change and every frame goes through it.
// For 16, 24 and 32 bits the palette becomes a 256-entry table of ready-made
// pixel values, so converting a frame is one table look-up per pixel.
#pragma once

#include "engine/image.h"
#include "engine/types.h"
#include "win_defs.h"

// A locked surface as the display's lock gives it. Routines draw only into
// a surface the caller has locked, and never assume pitch = width x bytes.
struct ZQ_SURFACE_DESC {
    u8* surface;                         // first byte of the top row
    s32 pitch;                           // bytes from one row to the next
    s32 width, height;                   // in pixels
    u32 bit_count;                       // 8, 16, 24 or 32
    u32 red_mask, green_mask, blue_mask; // channel masks of 16-bit surfaces
};

using ZQ_PUT_PIXEL_ROUTINE = void (*)(const ZQ_SURFACE_DESC* surface, s32 x, s32 y, u8 index);
using ZQ_PRESENT_ROUTINE = s32 (*)();
using ZQ_SET_ENTRY_ROUTINE = void (*)(s32 index, u8 red, u8 green, u8 blue);
using ZQ_CLEAR_ROUTINE = void (*)(const ZQ_SURFACE_DESC* surface, u8 index);
using ZQ_BLIT_ROUTINE = void (*)(const ZQ_SURFACE_DESC* surface, const ZQ_IMAGE* image);
using ZQ_SET_PALETTE_ROUTINE = void (*)(const u8* palette);  // 256 x red, green, blue

struct ZQ_DEPTH_ROUTINES {
    ZQ_PUT_PIXEL_ROUTINE put_pixel;      // one pixel; only the transparent blit uses it
    ZQ_PRESENT_ROUTINE present;          // flip in full screen, window blit when windowed; 1/0
    ZQ_SET_ENTRY_ROUTINE set_entry;      // one palette entry
    ZQ_CLEAR_ROUTINE clear;              // pitch x height bytes of one index
    ZQ_BLIT_ROUTINE blit;                // a picture at its x, y, cut to the surface
    ZQ_SET_PALETTE_ROUTINE set_palette;  // the whole palette
};

// The current family, chosen by zq_depth_select at each mode set. All slots
// are null before the first successful selection.
extern ZQ_DEPTH_ROUTINES zq_depth_routines;

// Chooses the family for `back`'s bit count (16 bits: channel shifts from its
// masks) and puts `present` in the present slot. Any other depth returns 0
// and leaves the table as it was; 1 on success.
s32 zq_depth_select(const ZQ_SURFACE_DESC* back, ZQ_PRESENT_ROUTINE present);
// Whether the 16, 24 and 32-bit blits may use the vector rows where the
// processor has them (engine/wide_rows.h; allowed at start). Not allowed,
// they read the pair tables, as on other processors. Taken up at the next
// zq_depth_select.
void zq_depth_allow_wide_rows(s32 allowed);

// A 16-bit channel: `bits` = set bits of the mask, `shift` = zero bits below
// the mask + bits - 8, negative for a right shift (5-6-5: red 8, green 3,
// blue -3).
void zq_display_mask_shift(u16 mask, s16* shift, u8* bits);
// Number of set bits of a 16-bit value.
s32 zq_display_count_bits(u16 value);

// The palette entries a windowed 8-bit display may change; the system keeps
// its twenty static colours below and above them.
constexpr s32 ZQ_FIRST_FREE_ENTRY = 10;
constexpr s32 ZQ_LAST_FREE_ENTRY = 245;
// An 8-bit windowed palette that leaves the system's static colours alone:
// entries 0-9 and 246-255 refer to the system palette's own entries, the
// others come from `palette` (256 x red, green, blue). Into the display's
// palette object (made when there is none), attached to the primary.
void zq_dsp_set_palette_static(const u8* palette);

// Draws `image` through the put-pixel routine at its x, y, skipping index 0
// and every pixel outside `clip` (right and bottom exclusive).
void zq_dsp_blit_transparent(const ZQ_SURFACE_DESC* surface, const ZQ_IMAGE* image, const RECT* clip);
