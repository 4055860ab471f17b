#include "tile3d/sprite_filler.h"

#include <algorithm>

#include "tile3d/pixel_rules.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

namespace {

// Nothing nearer than this is drawn: the projection would blow up.
constexpr double kNearestSprite = 5.0;
// A mirrored or flipped sprite starts this far inside its last texel.
constexpr s64 kBackwardMargin = 100;

// One axis of the sprite on the screen: where it starts, how many pixels it
// covers and how the bitmap position (16.16) steps per pixel.
struct SpriteAxis {
    s64 start, size;
    s64 position, step;

    SpriteAxis(s64 start_, s64 size_, s64 bitmap_size, bool backward) : start(start_), size(size_) {
        step = bitmap_size * 65536 / size;
        position = backward ? bitmap_size * 65536 - kBackwardMargin : 0;
        if (!backward) return;
        // Stepping back from inside the last texel can pass texel 0 when the
        // step divides evenly and is below the margin (a sprite far wider
        // than its bitmap): keep the last pixel on texel 0.
        if (size > 1) step = std::min(step, position / (size - 1));
        step = -step;
    }
    // The clipped range first..last, advancing the start position to it.
    bool clip(s64 lowest, s64 highest, s64& first, s64& last) {
        first = std::max(lowest, start);
        last = std::min(highest, start + size - 1);
        position += (first - start) * step;
        return first <= last;
    }
};

template <class Rule>
void draw_sprite_rows(const SpriteBitmapEntry& bitmap, s64 first_column, s64 last_column, s64 first_row,
                      s64 last_row, const SpriteAxis& across, const SpriteAxis& down, Rule rule) {
    const s64 pitch = static_cast<s64>(viewport.max_x) + 1;
    s64 v = down.position;
    for (s64 y = first_row; y <= last_row; ++y, v += down.step) {
        const u8* texels = bitmap.pixels + (v >> 16) * bitmap.width;
        u8* screen = frame_buffer + y * pitch + first_column;
        s64 u = across.position;
        for (s64 n = last_column - first_column + 1; n > 0; --n, u += across.step) rule.put(screen++, texels[u >> 16]);
    }
}

}  // namespace

void draw_object_sprite(s32 object, double camera_x, double camera_y, double camera_z, double clip_left,
                        double clip_right, double clip_top, double clip_bottom, const u8* shade) {
    if (!frame_buffer || !objects || !sprite_bitmap_index || object < 0 || object >= MAX_OBJECTS) return;
    const WorldObject& o = objects[object];
    if (o.sprite_bitmap < 0 || o.sprite_bitmap >= MAX_SPRITE_BITMAPS) return;
    const SpriteBitmapEntry& bitmap = sprite_bitmap_index[o.sprite_bitmap];
    if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return;
    const double dx = o.x - camera_x;
    const double dy = o.y - camera_y;
    const double dz = camera_z - o.z;
    if (!(dz >= kNearestSprite)) return;
    const double fx = viewport.focal_x;
    const double fy = viewport.focal_y;
    const s64 centre = viewport.centre_x + static_cast<s64>(saturating_trunc(dx * fx / dz));
    const s64 base = viewport.horizon - static_cast<s64>(saturating_trunc(dy * fy / dz));
    const s64 height = saturating_trunc(o.height * fy / dz);
    const s64 width = saturating_trunc(o.width * fx / dz);
    if (width < 1 || height < 1) return;  // too small to step over
    SpriteAxis across(centre - width / 2, width, bitmap.width, o.mirror);
    SpriteAxis down(base - height, height, bitmap.height, o.flip);
    const s64 lowest_row = viewport.horizon - static_cast<s64>(saturating_trunc(fy * clip_top / dz));
    const s64 highest_row = viewport.horizon - static_cast<s64>(saturating_trunc(fy * clip_bottom / dz));
    s64 first_column, last_column, first_row, last_row;
    if (!across.clip(std::max<s64>(0, saturating_trunc(clip_left)),
                     std::min<s64>(viewport.max_x, saturating_trunc(clip_right)), first_column, last_column))
        return;
    if (!down.clip(std::max<s64>(0, lowest_row), std::min<s64>(viewport.max_y, highest_row), first_row, last_row))
        return;
    with_pixel_rule(o.flag, true, shade, [&](auto rule) {
        draw_sprite_rows(bitmap, first_column, last_column, first_row, last_row, across, down, rule);
    });
}
