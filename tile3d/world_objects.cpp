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

// Columns and rows are s16 in the record: clamp what lies beyond, which is
// outside every grid anyway.
s16 to_s16(s32 value) { return static_cast<s16>(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

}  // namespace

void apply_sprite_definition(s32 object) {
    WorldObject& o = objects[object];
    if (o.sprite < 0 || o.sprite > MAX_SPRITE_NUMBER || !sprites[o.sprite].defined)
        fatal_error(0, "Sprite is NOT defined!!! -> %d", o.sprite);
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
    const s32 previous_span = o.placed_width / cell + 2;
    const s32 row = saturating_trunc(z / cell);
    const s32 first_column = saturating_trunc((x - half) / cell);
    o.placed_width = o.width;
    if (o.first_column != NOT_LISTED) unlist(object, o.row, o.first_column, previous_span);
    o.row = to_s16(row);
    o.first_column = to_s16(first_column);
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
