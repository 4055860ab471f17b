/*
 * Keeps object records and the per-cell lists of object numbers in step. Placement is the centre:
 * it takes an object off the cells its record names, stores the new row and column, and lists it
 * there; creation and relinking mark the object unlisted first, then take the same path. Animating
 * an object is separate: it gets a private picture entry and animation copy, which
 * update_animated_bitmaps then advances.
 */
#include "tile3d/world_objects.h"

#include <cstring>

#include "tile3d/error_box.h"
#include "tile3d/world.h"

namespace {

CellObjectList* cell_list(s32 row, s32 column) {
    return cell_in_grid(row, column) ? &tiles_obj[row * level_settings.world_width + column] : nullptr;
}

void unlist(s32 object, s32 row, s32 first_column, s32 span) {
    for (s32 k = 0; k < span; ++k) {
        CellObjectList* list = cell_list(row, first_column + k);
        if (!list) continue;
        for (s32 i = 0; i < list->count; ++i) {
            if (list->objects[i] != object) continue;
            // Closes the gap so the other objects keep their order: with 5 entries and the match
            // at index 1, 3 entries move down.
            std::memmove(&list->objects[i], &list->objects[i + 1], sizeof(s16) * (list->count - i - 1));
            --list->count;
            break;
        }
    }
}

void list(s32 object, s32 row, s32 first_column, s32 span) {
    for (s32 k = 0; k < span; ++k) {
        CellObjectList* cell = cell_list(row, first_column + k);
        if (cell && cell->count < CELL_MAX_OBJECTS) cell->objects[cell->count++] = static_cast<s16>(object);
    }
}

constexpr u8 kFullBrightness = 15;  // what a created object starts with

// Columns and rows are s16 in the record: clamp what lies beyond, which is
// outside every grid anyway.
s16 to_s16(s32 value) { return static_cast<s16>(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

}  // namespace

// Leaves placed_width alone, so the next place_object still knows how many cells the old listing
// spans.
void apply_sprite_definition(s32 object) {
    WorldObject& o = objects[object];
    if (o.sprite < 0 || o.sprite > MAX_SPRITE_NUMBER || !sprites[o.sprite].defined)
        fatal_error("Sprite is NOT defined!!! -> %d", o.sprite);
    const SpriteDef& s = sprites[o.sprite];
    o.sprite_bitmap = s.bitmap;
    o.height = s.height;
    o.width = s.width;
    o.flag = s.flag;
    std::memcpy(o.parameters, s.parameters, sizeof o.parameters);
}

void place_object(s32 object, double x, double y, double z) {
    WorldObject& o = objects[object];
    o.x = x;
    o.y = y;
    o.z = z;
    const s32 cell = level_settings.cell_size;
    const s32 half = o.placed_width / 2;
    // Taken before placed_width is overwritten, because it must equal the span last listed. The
    // extra 2 allows for partly covered cells at both ends: with cells of 64, a width of 100 from
    // x 60 touches columns 0 to 2, and 100 / 64 + 2 is 3.
    const s32 previous_span = o.placed_width / cell + 2;
    const s32 row = saturating_trunc(z / cell);
    const s32 first_column = saturating_trunc((x - half) / cell);
    o.placed_width = o.width;
    if (o.first_column != NOT_LISTED) unlist(object, o.row, o.first_column, previous_span);
    o.row = to_s16(row);
    o.first_column = to_s16(first_column);
    // Uses the clamped values just stored, the same ones the next unlist reads.
    list(object, o.row, o.first_column, o.width / cell + 2);
}

void relink_objects(s32 first) {
    const s32 cells = level_settings.world_width * level_settings.world_height;
    for (s32 i = 0; i < cells; ++i) tiles_obj[i].count = 0;
    for (s32 i = first; i <= last_object; ++i) {
        WorldObject& o = objects[i];
        o.placed_width = o.width;
        o.first_column = NOT_LISTED;
        place_object(i, o.x, o.y, o.z);
    }
}

s32 create_object(s32 sprite, double x, double y, double z) {
    const s32 index = last_object + 1;
    if (index > MAX_CREATED_OBJECT) fatal_error("I cant create more objects\n\n");
    WorldObject& o = objects[index];
    o = {};
    o.sprite = static_cast<s16>(sprite);
    apply_sprite_definition(index);
    last_object = index;
    o.first_column = NOT_LISTED;
    o.brightness = kFullBrightness;
    // Set before placing, so the first column is already taken with the new sprite's width.
    o.placed_width = o.width;
    place_object(index, x, y, z);
    return index;
}

void asign_animation_to_object(s32 object, s32 animation, s32 loops, s32 start_frame) {
    if (animation < 0 || animation >= animated_bitmap_count)
        fatal_error("There is no animation %d ( asign_animation_to_object )", animation);
    const AnimatedBitmap& source = animated_bitmap_index[animation];
    if (start_frame < 0 || start_frame >= source.frame_count)
        fatal_error("Animation %d has no frame %d ( asign_animation_to_object )", animation, start_frame);
    ObjectExtra& extra = Object_EStuff[object];
    // Both limits are checked before either count is raised, so the two slots are taken together.
    if (extra.own_sprite_bitmap == -1) {
        if (sprite_bitmap_count >= MAX_SPRITE_BITMAPS)
            fatal_error("Too many Sprite Bitmaps! ( asign_animation_to_object )");
        if (animated_bitmap_count >= MAX_ANIMATED_BITMAPS)
            fatal_error("Too many animated Bitmaps! ( asign_animation_to_object )");
        extra.own_sprite_bitmap = static_cast<s16>(sprite_bitmap_count++);
        extra.own_animation = static_cast<s16>(animated_bitmap_count++);
    }
    extra.loops = static_cast<s16>(loops);

    AnimatedBitmap& own = animated_bitmap_index[extra.own_animation];
    own = source;
    own.kind = ANIMATION_OF_SPRITE_BITMAPS;
    own.current_frame = static_cast<u8>(start_frame);
    own.target = extra.own_sprite_bitmap;
    own.timer = own.delays[start_frame];
    own.active = 1;
    own.direction = 0;
    // With 2 loops, a run that does not ping-pong restarts at frame 0 after the first pass and
    // holds its last frame after the second. A negative count is never lowered, so it never ends.
    own.loops = static_cast<s16>(loops);
    own.owner = static_cast<s16>(object);

    // Borrows the frame's pixels: the level frees them with the frame's entry.
    SpriteBitmapEntry& entry = sprite_bitmap_index[extra.own_sprite_bitmap];
    const SpriteBitmapEntry& first = sprite_bitmap_index[own.frames[start_frame]];
    // Filled here because show_frame first runs only when the start frame's delay has expired.
    entry = {};
    entry.height = first.height;
    entry.width = first.width;
    entry.pixels = first.pixels;
    entry.blend = first.blend;
    entry.animation = extra.own_animation;
    objects[object].sprite_bitmap = extra.own_sprite_bitmap;
}
