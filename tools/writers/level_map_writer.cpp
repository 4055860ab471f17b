/*
 * Serialises a level map into a byte buffer and optionally saves it. The size checks in
 * build_map_file come before the first write, so a refused map leaves the output as it was. Then
 * the header, the objects and the cells follow in fixed order, each record helper emitting its own
 * padding.
 */
#include "level_map_writer.h"

#include <bit>

namespace {

constexpr size_t kMaxI16 = 32767;

void f64(double value, ByteWriter& out) {
    // Low half first: 1.0 goes out as 0x00000000, then 0x3FF00000.
    const auto bits = std::bit_cast<uint64_t>(value);
    out.u32(static_cast<uint32_t>(bits));
    out.u32(static_cast<uint32_t>(bits >> 32));
}

}  // namespace

void append_map_object(const MapObject& o, ByteWriter& out) {
    out.i16(o.sprite);
    out.i16(o.sprite_bitmap);
    out.i16(o.height);
    out.i16(o.width);
    out.i16(o.placed_width);
    out.u8(o.flag);
    out.u8(o.mirror);
    out.u8(o.flip);
    out.zeros(1);
    for (int16_t p : o.params) out.i16(p);
    out.zeros(2);
    f64(o.x, out);
    f64(o.y, out);
    f64(o.z, out);
    out.i16(o.first_column);
    out.i16(o.row);
    out.u8(o.light);
    out.u8(o.brightness);
    out.zeros(2);
}

void append_map_cell(const MapCell& c, ByteWriter& out) {
    out.i16(c.tile);
    out.zeros(2);
    for (int16_t h : c.lower) out.i16(h);
    for (int16_t h : c.upper) out.i16(h);
    out.u8(c.light);
    out.u8(c.brightness);
}

bool build_map_file(const LevelMapFile& map, ByteWriter& out) {
    if (map.objects.size() > kMaxI16) return false;
    if (map.rows < 0 || map.columns < 0 || static_cast<size_t>(map.rows) > kMaxI16 ||
        static_cast<size_t>(map.columns) > kMaxI16)
        return false;
    // With both sides capped at 32767 the product stays below 2^30, so it cannot wrap.
    if (map.cells.size() != static_cast<size_t>(map.rows) * static_cast<size_t>(map.columns)) return false;
    if (!map.old_format) {
        out.u16(kMapMagic);
        out.i32(map.cell_size);
    }
    // This count doubles as the highest index: three objects store 3 but take four records, the
    // first being the blank one below.
    out.i16(static_cast<int16_t>(map.objects.size()));
    out.zeros(kMapObjectBytes);
    for (const MapObject& object : map.objects) append_map_object(object, out);
    out.i16(static_cast<int16_t>(map.rows));
    out.i16(static_cast<int16_t>(map.columns));
    for (const MapCell& cell : map.cells) append_map_cell(cell, out);
    return true;
}

bool save_map_file(const std::string& path, const LevelMapFile& map) {
    ByteWriter out;
    return build_map_file(map, out) && out.save(path);
}
