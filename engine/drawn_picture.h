// What the display's pages hold of the last 8-bit picture drawn onto the
// back surface. A picture drawn again unchanged (the same pixels at the same
// place, and the colours it uses unchanged) onto a page that holds it
// already is left out: the surface is not even locked, so the display sees
// a still picture and need not convert or compare it again.
//
// The frame buffer module notes each picture it draws onto the back surface
// and asks before drawing; the display notes flips, and forgets whenever a
// page is written otherwise (cleared, restored, drawn on directly, a new
// mode). Main thread only.
#pragma once

#include "display_adapter.h"
#include "engine/image.h"
#include "engine/types.h"

// True when `surface`, the back surface, holds `image` as it would be drawn
// now.
bool zq_drawn_picture_held(const ZQ_IMAGE* image, const IDirectDrawSurface2* surface);
// `image` was drawn onto the back surface `surface` of `bit_count` bits.
void zq_drawn_picture_note(const ZQ_IMAGE* image, const IDirectDrawSurface2* surface, u32 bit_count);
// The pages of a flip chain changed places.
void zq_drawn_picture_flipped();
// Nothing is known of what the pages hold.
void zq_drawn_picture_forget();
