/*
 * Holds the storage of the loaded level's tables, looks entries up by name and converts cells and
 * objects to and from their file bytes. The bitmap and sprite bitmap lookups share one linear
 * search, and the animation lookup builds on the latter. The encoders and decoders pass a cursor
 * through small helpers that move it on, so the order of the calls is the file layout, and each
 * pair must keep the same order.
 */
#include "tile3d/world.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

LevelSettings level_settings;
WorldCell* world = nullptr;
TileDef* tiles = nullptr;
SpriteDef* sprites = nullptr;
BitmapEntry* bitmap_index = nullptr;
s32 bitmap_count = 0;
SpriteBitmapEntry* sprite_bitmap_index = nullptr;
s32 sprite_bitmap_count = 0;
u8* tile_buffer = nullptr;
u32 tile_buffer_size = 0;
AnimatedBitmap* animated_bitmap_index = nullptr;
s32 animated_bitmap_count = 0;
MovingCell* mov_cell_index = nullptr;
s32 mov_cell_count = 0;
AnimatedObject* Ani_Objects_Index = nullptr;
s32 ani_objects_count = 0;
WorldObject* objects = nullptr;
s32 last_object = 0;
ObjectExtra* Object_EStuff = nullptr;
CellObjectList* tiles_obj = nullptr;

namespace {

// `name` upper-cased into `out`; false when it is longer than any stored name.
bool upper_copy(const char* name, char (&out)[NAME_SIZE]) {
    size_t length = 0;
    for (; name[length]; ++length) {
        if (length + 1 >= NAME_SIZE) return false;
        const char c = name[length];
        out[length] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out[length] = '\0';
    return true;
}

// Linear search over `count` entries of a table with a `name` field.
template <typename Entry>
s32 find_name(const char* name, const Entry* table, s32 count) {
    char key[NAME_SIZE];
    if (!upper_copy(name, key)) return NAME_NOT_FOUND;
    // Tested before the table, so "NULL" gives NAME_IS_NULL even while no table is loaded.
    if (std::strcmp(key, "NULL") == 0) return NAME_IS_NULL;
    for (s32 i = 0; table && i < count; ++i)
        if (std::strcmp(table[i].name, key) == 0) return i;
    return NAME_NOT_FOUND;
}

// Low byte first whatever the host's order: 0x1234 is stored as 34 12, and `out` ends two bytes
// on.
void put16(u8*& out, u16 value) {
    *out++ = static_cast<u8>(value);
    *out++ = static_cast<u8>(value >> 8);
}

u16 get16(const u8*& in) {
    const u16 value = static_cast<u16>(in[0] | (in[1] << 8));
    in += 2;
    return value;
}

// The double's bits are copied to an integer so that shifts, not the host's memory order, decide
// the byte order.
void put_double(u8*& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) *out++ = static_cast<u8>(bits >> (8 * i));
}

double get_double(const u8*& in) {
    uint64_t bits = 0;
    // Each byte is widened before the shift, since shifting an int by 32 or more is undefined.
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
    in += 8;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

s32 find_bitmap(const char* name) { return find_name(name, bitmap_index, bitmap_count); }

s32 find_sprite_bitmap(const char* name) { return find_name(name, sprite_bitmap_index, sprite_bitmap_count); }

// Both negative lookup results become -1, the same value an entry without an animation holds.
s32 find_sprite_animation(const char* name) {
    const s32 entry = find_sprite_bitmap(name);
    return entry >= 0 ? sprite_bitmap_index[entry].animation : -1;
}

s32 cell_in_grid(s32 row, s32 column) {
    return row >= 0 && row < level_settings.world_height && column >= 0 && column < level_settings.world_width;
}

// Takes 2 + 2 + 8 + 8 + 2 = 22 bytes. Negative heights keep their bit pattern through u16: -1 is
// written as FF FF and decodes to -1 again.
void encode_world_cell(const WorldCell& cell, u8 out[WORLD_CELL_FILE_SIZE]) {
    put16(out, static_cast<u16>(cell.tile));
    *out++ = cell.reserved[0];
    *out++ = cell.reserved[1];
    for (s16 height : cell.lower) put16(out, static_cast<u16>(height));
    for (s16 height : cell.upper) put16(out, static_cast<u16>(height));
    *out++ = cell.light;
    *out++ = cell.brightness;
}

WorldCell decode_world_cell(const u8 in[WORLD_CELL_FILE_SIZE]) {
    WorldCell cell{};
    cell.tile = static_cast<s16>(get16(in));
    cell.reserved[0] = *in++;
    cell.reserved[1] = *in++;
    for (s16& height : cell.lower) height = static_cast<s16>(get16(in));
    for (s16& height : cell.upper) height = static_cast<s16>(get16(in));
    cell.light = *in++;
    cell.brightness = *in++;
    return cell;
}

// The parameters start at byte 14, the doubles at 32 and first_column at 56, matching the struct's
// offsets. The pad bytes are written too, as leaving one out would shift all that follows.
void encode_world_object(const WorldObject& object, u8 out[WORLD_OBJECT_FILE_SIZE]) {
    for (s16 value : {object.sprite, object.sprite_bitmap, object.height, object.width, object.placed_width})
        put16(out, static_cast<u16>(value));
    for (u8 value : {object.flag, object.mirror, object.flip, object.pad0}) *out++ = value;
    for (s16 value : object.parameters) put16(out, static_cast<u16>(value));
    *out++ = object.pad1[0];
    *out++ = object.pad1[1];
    put_double(out, object.x);
    put_double(out, object.y);
    put_double(out, object.z);
    put16(out, static_cast<u16>(object.first_column));
    put16(out, static_cast<u16>(object.row));
    for (u8 value : {object.light, object.brightness, object.pad2[0], object.pad2[1]}) *out++ = value;
}

WorldObject decode_world_object(const u8 in[WORLD_OBJECT_FILE_SIZE]) {
    WorldObject object{};
    // The list holds pointers so that the loop fills the object's own fields, in the order the
    // encoder wrote them.
    for (s16* field : {&object.sprite, &object.sprite_bitmap, &object.height, &object.width, &object.placed_width})
        *field = static_cast<s16>(get16(in));
    for (u8* field : {&object.flag, &object.mirror, &object.flip, &object.pad0}) *field = *in++;
    for (s16& value : object.parameters) value = static_cast<s16>(get16(in));
    object.pad1[0] = *in++;
    object.pad1[1] = *in++;
    object.x = get_double(in);
    object.y = get_double(in);
    object.z = get_double(in);
    object.first_column = static_cast<s16>(get16(in));
    object.row = static_cast<s16>(get16(in));
    for (u8* field : {&object.light, &object.brightness, &object.pad2[0], &object.pad2[1]}) *field = *in++;
    return object;
}
