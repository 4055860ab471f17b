// The 3D tile engine's level map (.MAP), little-endian with no padding
// between fields:
//     u16 0xFBB4, i32 cell size       (left out in the old format)
//     i16 N                           the highest object index
//     (N + 1) x 64-byte objects       record 0 is never used as an object
//     i16 rows, i16 columns
//     rows x columns x 22-byte cells  row by row
// Object record: i16 sprite, i16 sprite bitmap, i16 height, i16 width,
// i16 width at last placement, u8 flag, u8 mirror, u8 flip, pad, i16 p4..p11,
// 2 pad bytes, f64 x, f64 y, f64 z, i16 first column, i16 row, u8 light,
// u8 brightness, 2 pad bytes. Cell record: i16 tile, 2 reserved bytes,
// i16 lower corners x 4, i16 upper corners x 4 (left-front, left-back,
// right-front, right-back), u8 light, u8 brightness.
//
// The loader overwrites an object's bitmap, size, flag, parameters and
// placement from the level definition, so a map needs only the sprite
// number, position, mirror, flip, light and brightness; the other fields are
// written as given for maps saved back from a loaded level.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"

constexpr uint16_t kMapMagic = 0xFBB4;
constexpr size_t kMapObjectBytes = 64;
constexpr size_t kMapCellBytes = 22;

struct MapObject {
    int16_t sprite = 0;
    int16_t sprite_bitmap = -1;
    int16_t height = 0;
    int16_t width = 0;
    int16_t placed_width = 0;
    uint8_t flag = 0;
    uint8_t mirror = 0;
    uint8_t flip = 0;
    std::array<int16_t, 8> params{};
    double x = 0, y = 0, z = 0;
    int16_t first_column = -9999;
    int16_t row = 0;
    uint8_t light = 0;
    uint8_t brightness = 15;
};

struct MapCell {
    int16_t tile = 0;  // 0 = empty
    std::array<int16_t, 4> lower{};
    std::array<int16_t, 4> upper{};
    uint8_t light = 0;
    uint8_t brightness = 15;
};

struct LevelMapFile {
    bool old_format = false;  // no magic and no cell size
    int32_t cell_size = 12;
    std::vector<MapObject> objects;  // records 1..N; record 0 is written blank
    int rows = 0;
    int columns = 0;
    std::vector<MapCell> cells;  // rows x columns, row by row
};

void append_map_object(const MapObject& object, ByteWriter& out);
void append_map_cell(const MapCell& cell, ByteWriter& out);

// Appends the whole file. False (nothing appended) when N, the rows or the
// columns do not fit an i16 or the cells are not rows x columns.
bool build_map_file(const LevelMapFile& map, ByteWriter& out);
bool save_map_file(const std::string& path, const LevelMapFile& map);
