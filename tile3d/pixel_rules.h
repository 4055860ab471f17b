// How the fillers write one texel over a screen pixel: copied, looked up in
// a shade row, or mixed with the screen through a blend table, with or
// without colour 0 as a hole. The rule is chosen once per face, span or
// sprite, and the pixel loops are instantiated per rule, so no loop tests
// the rule per pixel.
#pragma once

#include "engine/types.h"
#include "tile3d/colour_tables.h"

// The fillers step screen positions in 64 bits (16.16 in 32 bits overflows
// beyond 32767 rows or columns).
using s64 = int64_t;

enum class PixelTint { copy, shade, blend };

template <PixelTint Tint, bool SkipZero>
struct PixelRule {
    const u8* table;  // the shade row or the blend table; unused for copy

    void put(u8* screen, u8 texel) const {
        if constexpr (SkipZero) {
            if (texel == 0) return;
        }
        if constexpr (Tint == PixelTint::copy) {
            *screen = texel;
        } else if constexpr (Tint == PixelTint::shade) {
            *screen = table[texel];
        } else {
            *screen = table[(static_cast<u32>(texel) << 8) | *screen];
        }
    }
};

template <PixelTint Tint, class Draw>
void with_hole_rule(const u8* table, bool skip_zero, Draw&& draw) {
    if (skip_zero) {
        draw(PixelRule<Tint, true>{table});
    } else {
        draw(PixelRule<Tint, false>{table});
    }
}

// Calls draw(rule) with the rule for a picture of blend value `blend`
// (1..4: blend table blend-1, unshaded), colour-0 holes when `skip_zero`,
// and shade row `shade` (null or the identity row: texels copied). A blend
// value whose table is not loaded draws opaque, so a bad value never reads
// a table that is not there.
template <class Draw>
void with_pixel_rule(u8 blend, bool skip_zero, const u8* shade, Draw&& draw) {
    if (const u8* table = BlendTable(blend)) {
        with_hole_rule<PixelTint::blend>(table, skip_zero, draw);
    } else if (shade && shade != shade_identity_row) {
        with_hole_rule<PixelTint::shade>(shade, skip_zero, draw);
    } else {
        with_hole_rule<PixelTint::copy>(nullptr, skip_zero, draw);
    }
}

// The rule for floors and ceilings: opaque, colour 0 drawn, shaded by
// `shade` unless it is null or the identity row.
template <class Draw>
void with_surface_rule(const u8* shade, Draw&& draw) {
    if (shade && shade != shade_identity_row) {
        draw(PixelRule<PixelTint::shade, false>{shade});
    } else {
        draw(PixelRule<PixelTint::copy, false>{nullptr});
    }
}
