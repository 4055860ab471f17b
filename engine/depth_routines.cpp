#include "engine/depth_routines.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "engine/display.h"
#include "engine/drawn_picture.h"
#include "engine/wide_rows.h"

// The current family; set by zq_depth_select at each mode set.
ZQ_DEPTH_ROUTINES zq_depth_routines;

namespace {

using u64 = uint64_t;

// One channel of a 16-bit surface: how to move a masked 8-bit component into
// place (negative = right).
struct Channel {
    s16 shift;
    u8 bits;
};

// The current 16-bit surface's channels; set by zq_depth_select.
Channel g_red, g_green, g_blue;
// Ready-made 16-bit pixels per palette index; built by the 16-bit palette routines.
u16 g_table16[256];
// 0x00RRGGBB per palette index, shared by 24 and 32 bits, and the same as
// low and high 16-bit halves for the vector rows; built by their palette
// routines through set_pixel32.
u32 g_table32[256];
u16 g_low32[256], g_high32[256];
// Two ready-made pixels per pair of palette indices as they lie in the frame
// (the first index in the low byte), the second pixel just past the first's
// bytes, so the blits read one entry for two pixels: 16 bits in g_pairs16,
// 24 or 32 bits (as g_pair_bytes says) in g_pairs. Built by the palette
// routines of the current depth.
u32 g_pairs16[256 * 256];
u64 g_pairs[256 * 256];
// Bytes per pixel of the current 16, 24 or 32-bit surface, 0 while the
// blits read the single tables (the vector rows); set by zq_depth_select.
s32 g_pair_bytes;
// Whether zq_depth_select may choose the vector rows; see zq_depth_allow_wide_rows.
bool g_wide_rows_allowed = true;

u32 place_channel(u8 component, Channel c) {
    const u8 bits = std::min<u8>(c.bits, 8);
    const u32 kept = component & (0xFFu << (8 - bits)) & 0xFFu;
    return c.shift >= 0 ? kept << c.shift : kept >> -c.shift;
}

u16 pack16(u8 red, u8 green, u8 blue) {
    return static_cast<u16>(place_channel(red, g_red) + place_channel(green, g_green) + place_channel(blue, g_blue));
}

u32 pack32(u8 red, u8 green, u8 blue) { return static_cast<u32>(red) << 16 | static_cast<u32>(green) << 8 | blue; }

// ---------------------------------------------------------------- drawing

// Address of pixel (x, y); pitch advances in pointer-wide arithmetic, never
// in 16 bits.
u8* pixel_at(const ZQ_SURFACE_DESC* s, s32 x, s32 y, s32 bytes) {
    return s->surface + static_cast<ptrdiff_t>(y) * s->pitch + static_cast<ptrdiff_t>(x) * bytes;
}

bool inside(const ZQ_SURFACE_DESC* s, s32 x, s32 y) { return x >= 0 && y >= 0 && x < s->width && y < s->height; }

void put8(const ZQ_SURFACE_DESC* s, s32 x, s32 y, u8 index) {
    if (inside(s, x, y)) *pixel_at(s, x, y, 1) = index;
}

void put16(const ZQ_SURFACE_DESC* s, s32 x, s32 y, u8 index) {
    if (inside(s, x, y)) std::memcpy(pixel_at(s, x, y, 2), &g_table16[index], 2);
}

// Red first: unlike the blit, which writes blue first.
void put24(const ZQ_SURFACE_DESC* s, s32 x, s32 y, u8 index) {
    if (!inside(s, x, y)) return;
    u8* d = pixel_at(s, x, y, 3);
    const u32 v = g_table32[index];
    d[0] = static_cast<u8>(v >> 16);
    d[1] = static_cast<u8>(v >> 8);
    d[2] = static_cast<u8>(v);
}

void put32(const ZQ_SURFACE_DESC* s, s32 x, s32 y, u8 index) {
    if (inside(s, x, y)) std::memcpy(pixel_at(s, x, y, 4), &g_table32[index], 4);
}

// Every depth clears the same way: pitch x height bytes of the index.
void clear_bytes(const ZQ_SURFACE_DESC* s, u8 index) {
    if (s->pitch <= 0 || s->height <= 0) return;
    std::memset(s->surface, index, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->height));
}

// The part of a picture that lies on the surface: callers keep pictures
// inside, but a cut here costs nothing per pixel and keeps a stray position
// from writing outside the surface.
struct Span {
    const u8* src;  // first visible source pixel
    s32 x, y;       // its place on the surface
    s32 width, height;
};

bool visible_span(const ZQ_SURFACE_DESC* s, const ZQ_IMAGE* image, Span* out) {
    const s32 left = std::max<s32>(image->x, 0);
    const s32 top = std::max<s32>(image->y, 0);
    const s32 right = std::min<s32>(image->x + image->width, s->width);
    const s32 bottom = std::min<s32>(image->y + image->height, s->height);
    if (right <= left || bottom <= top) return false;
    out->src = image->pixels + static_cast<ptrdiff_t>(top - image->y) * image->width + (left - image->x);
    out->x = left;
    out->y = top;
    out->width = right - left;
    out->height = bottom - top;
    return true;
}

// One row converter per depth; `blit_rows` walks the rows.
void row8(u8* d, const u8* src, s32 n) { std::memcpy(d, src, static_cast<size_t>(n)); }

// The wide converters read one pair table entry for two pixels (the
// random-access cost of a frame is in the table reads); a pixel left at
// a row's end goes through the single tables.
static_assert(std::endian::native == std::endian::little, "pixels are assembled low byte first");

void store64(u8* p, u64 v) { std::memcpy(p, &v, 8); }

u32 pair_at(const u8* src) {
    u16 pair;
    std::memcpy(&pair, src, 2);
    return pair;
}

void row16(u8* d, const u8* src, s32 n) {
    s32 i = 0;
    for (; i + 4 <= n; i += 4, d += 8)
        store64(d, g_pairs16[pair_at(src + i)] | u64{g_pairs16[pair_at(src + i + 2)]} << 32);
    for (; i < n; ++i, d += 2) std::memcpy(d, &g_table16[src[i]], 2);
}

// Blue, green, red: the low three bytes of the table entry, low byte first.
// Each 8-byte store reaches two bytes into the next pair, which that pair's
// own store overwrites; a pixel is kept in hand so no store passes the row.
void row24(u8* d, const u8* src, s32 n) {
    s32 i = 0;
    for (; i + 3 <= n; i += 2, d += 6) store64(d, g_pairs[pair_at(src + i)]);
    for (; i < n; ++i, d += 3) std::memcpy(d, &g_table32[src[i]], 3);
}

void row32(u8* d, const u8* src, s32 n) {
    s32 i = 0;
    for (; i + 2 <= n; i += 2, d += 8) store64(d, g_pairs[pair_at(src + i)]);
    if (i < n) std::memcpy(d, &g_table32[src[i]], 4);
}

// The same rows on processors with 512-bit vectors, straight from the
// single tables.
void wide16(u8* d, const u8* src, s32 n) { zq_wide_row16(d, src, n, g_table16); }
void wide24(u8* d, const u8* src, s32 n) { zq_wide_row24(d, src, n, g_low32, g_high32); }
void wide32(u8* d, const u8* src, s32 n) { zq_wide_row32(d, src, n, g_low32, g_high32); }

template <void (*Row)(u8*, const u8*, s32), s32 Bytes>
void blit_rows(const ZQ_SURFACE_DESC* s, const ZQ_IMAGE* image) {
    Span span;
    if (!image->pixels || !visible_span(s, image, &span)) return;
    u8* d = pixel_at(s, span.x, span.y, Bytes);
    const u8* src = span.src;
    for (s32 row = 0; row < span.height; ++row) {
        Row(d, src, span.width);
        d += s->pitch;
        src += image->width;
    }
}

// ---------------------------------------------------------------- palettes

void set_pair(u32 first, u32 second) {
    const u32 pair = first | second << 8;
    if (g_pair_bytes == 2)
        g_pairs16[pair] = g_table16[first] | u32{g_table16[second]} << 16;
    else
        g_pairs[pair] = g_table32[first] | u64{g_table32[second]} << (8 * g_pair_bytes);
}

// The pairs that hold `index`, after its pixel changed.
void refresh_pairs(u32 index) {
    if (g_pair_bytes == 0) return;
    for (u32 other = 0; other < 256; ++other) {
        set_pair(index, other);
        set_pair(other, index);
    }
}

void refresh_all_pairs() {
    if (g_pair_bytes == 0) return;
    for (u32 second = 0; second < 256; ++second)
        for (u32 first = 0; first < 256; ++first) set_pair(first, second);
}

void set_entry16(s32 index, u8 red, u8 green, u8 blue) {
    if (index < 0 || index > 255) return;
    g_table16[index] = pack16(red, green, blue);
    refresh_pairs(static_cast<u32>(index));
}

void set_palette16(const u8* palette) {
    for (s32 i = 0; i < 256; ++i) g_table16[i] = pack16(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    refresh_all_pairs();
}

void set_pixel32(s32 index, u32 pixel) {
    g_table32[index] = pixel;
    g_low32[index] = static_cast<u16>(pixel);
    g_high32[index] = static_cast<u16>(pixel >> 16);
}

void set_entry32(s32 index, u8 red, u8 green, u8 blue) {
    if (index < 0 || index > 255) return;
    set_pixel32(index, pack32(red, green, blue));
    refresh_pairs(static_cast<u32>(index));
}

void set_palette32(const u8* palette) {
    for (s32 i = 0; i < 256; ++i) set_pixel32(i, pack32(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    refresh_all_pairs();
}

// 8 bits: the palette is the display's one DirectDraw palette object,
// attached to the primary surface. It is made at the first set after a mode
// set and reused afterwards, so repeated sets leak nothing.
PALETTEENTRY entry_of(u8 red, u8 green, u8 blue) { return PALETTEENTRY{red, green, blue, PC_NOCOLLAPSE}; }

void set_entry8(s32 index, u8 red, u8 green, u8 blue) {
    IDirectDrawPalette* palette = zq_display_state.ddraw_palette;
    if (!palette || index < 0 || index > 255) return;
    const PALETTEENTRY entry = entry_of(red, green, blue);
    palette->SetEntries(0, static_cast<DWORD>(index), 1, &entry);
}

// The 256 entries into the display's palette object, made with `caps` when
// there is none yet, and the object attached to the primary.
void apply_entries8(const PALETTEENTRY* entries, DWORD caps) {
    ZQ_DISPLAY_STATE& d = zq_display_state;
    if (d.ddraw_palette) {
        d.ddraw_palette->SetEntries(0, 0, 256, entries);
    } else if (!d.ddraw || d.ddraw->CreatePalette(caps, entries, &d.ddraw_palette, nullptr) != DD_OK) {
        d.ddraw_palette = nullptr;
        return;
    }
    if (d.primary) d.primary->SetPalette(d.ddraw_palette);
}

void set_palette8(const u8* palette) {
    PALETTEENTRY entries[256];
    for (s32 i = 0; i < 256; ++i) entries[i] = entry_of(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    apply_entries8(entries, DDPCAPS_8BIT | DDPCAPS_ALLOW256);
}

constexpr ZQ_DEPTH_ROUTINES kFamily8 = {put8, nullptr, set_entry8, clear_bytes, blit_rows<row8, 1>, set_palette8};
constexpr ZQ_DEPTH_ROUTINES kFamily16 = {put16, nullptr, set_entry16, clear_bytes, blit_rows<row16, 2>, set_palette16};
constexpr ZQ_DEPTH_ROUTINES kFamily24 = {put24, nullptr, set_entry32, clear_bytes, blit_rows<row24, 3>, set_palette32};
constexpr ZQ_DEPTH_ROUTINES kFamily32 = {put32, nullptr, set_entry32, clear_bytes, blit_rows<row32, 4>, set_palette32};
constexpr ZQ_DEPTH_ROUTINES kWideFamily16 = {put16, nullptr, set_entry16, clear_bytes,
                                              blit_rows<wide16, 2>, set_palette16};
constexpr ZQ_DEPTH_ROUTINES kWideFamily24 = {put24, nullptr, set_entry32, clear_bytes,
                                              blit_rows<wide24, 3>, set_palette32};
constexpr ZQ_DEPTH_ROUTINES kWideFamily32 = {put32, nullptr, set_entry32, clear_bytes,
                                              blit_rows<wide32, 4>, set_palette32};

Channel channel_of(u32 mask) {
    Channel c;
    zq_display_mask_shift(static_cast<u16>(mask), &c.shift, &c.bits);
    return c;
}

}  // namespace

void zq_depth_allow_wide_rows(s32 allowed) { g_wide_rows_allowed = allowed != 0; }

s32 zq_depth_select(const ZQ_SURFACE_DESC* back, ZQ_PRESENT_ROUTINE present) {
    const ZQ_DEPTH_ROUTINES* family = nullptr;
    static const bool has_wide = zq_wide_rows_available(), has_wide_bytes = zq_wide_byte_rows_available();
    const bool wide = g_wide_rows_allowed && has_wide, wide_bytes = g_wide_rows_allowed && has_wide_bytes;
    switch (back->bit_count) {
        case 8: family = &kFamily8; break;
        case 16: family = wide ? &kWideFamily16 : &kFamily16; break;
        case 24: family = wide_bytes ? &kWideFamily24 : &kFamily24; break;
        case 32: family = wide_bytes ? &kWideFamily32 : &kFamily32; break;
        default: return 0;
    }
    if (back->bit_count == 16) {
        g_red = channel_of(back->red_mask);
        g_green = channel_of(back->green_mask);
        g_blue = channel_of(back->blue_mask);
    }
    if (back->bit_count != 8) {
        const bool pairs = family == &kFamily16 || family == &kFamily24 || family == &kFamily32;
        g_pair_bytes = pairs ? static_cast<s32>(back->bit_count / 8) : 0;
        refresh_all_pairs();
    }
    zq_depth_routines = *family;
    zq_depth_routines.present = present;
    zq_drawn_picture_forget();  // new surfaces
    return 1;
}

void zq_display_mask_shift(u16 mask, s16* shift, u8* bits) {
    s16 below = 0;
    while (mask != 0 && (mask >> below & 1) == 0) ++below;
    *bits = static_cast<u8>(zq_display_count_bits(mask));
    *shift = static_cast<s16>(below + *bits - 8);
}

s32 zq_display_count_bits(u16 value) {
    s32 n = 0;
    for (; value != 0; value &= static_cast<u16>(value - 1)) ++n;
    return n;
}

void zq_dsp_blit_transparent(const ZQ_SURFACE_DESC* surface, const ZQ_IMAGE* image, const RECT* clip) {
    if (!image->pixels || !zq_depth_routines.put_pixel) return;
    for (s32 row = 0; row < image->height; ++row) {
        const s32 y = image->y + row;
        if (y < clip->top || y >= clip->bottom) continue;
        for (s32 col = 0; col < image->width; ++col) {
            const s32 x = image->x + col;
            const u8 index = image->pixels[static_cast<ptrdiff_t>(row) * image->width + col];
            if (index != 0 && x >= clip->left && x < clip->right) zq_depth_routines.put_pixel(surface, x, y, index);
        }
    }
}

void zq_dsp_set_palette_static(const u8* palette) {
    if (!palette) return;
    PALETTEENTRY entries[256];
    for (s32 i = 0; i < 256; ++i) {
        const bool system = i < ZQ_FIRST_FREE_ENTRY || i > ZQ_LAST_FREE_ENTRY;
        entries[i] = system ? PALETTEENTRY{static_cast<BYTE>(i), 0, 0, PC_EXPLICIT}
                            : entry_of(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    }
    apply_entries8(entries, DDPCAPS_8BIT);
}
