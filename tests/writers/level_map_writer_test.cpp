/*
 * Builds a one-object, two-cell map and reads the file back at fixed offsets. Each part's start is
 * computed from the end of the one before it, in the order header, object records, grid size,
 * cells. The same map then serves the old format, by comparison with the current one, and the
 * refusals, by spoiling copies.
 */
#include "level_map_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The cast restores the sign: bytes FB FF read as 65531 and come back as -5.
int16_t i16_at(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }

// Copying the bytes avoids reading a double through a pointer that may not be aligned for one.
double f64_at(const std::vector<uint8_t>& b, size_t at) {
    double value;
    std::memcpy(&value, b.data() + at, sizeof value);  // the test host is little-endian, as the file
    return value;
}

// Most values differ from one another, so a field written in another's place shows up in the
// offset checks.
LevelMapFile small_map() {
    LevelMapFile map;
    map.cell_size = 24;
    MapObject o;
    o.sprite = 7;
    o.sprite_bitmap = 3;
    o.height = 11;
    o.width = 12;
    o.placed_width = 13;
    o.flag = 2;
    o.mirror = 1;
    o.flip = 1;
    o.params = {1, 2, 3, 4, 5, 6, 7, 8};
    o.x = 36.5;
    o.y = -2.25;
    o.z = 60;
    o.first_column = 4;
    o.row = 5;
    o.light = 6;
    o.brightness = 9;
    map.objects = {o};
    map.rows = 1;
    map.columns = 2;
    MapCell c;
    c.tile = 198;
    c.lower = {1, 2, 3, 4};
    c.upper = {-5, -6, -7, -8};
    c.light = 3;
    c.brightness = 12;
    map.cells = {MapCell{}, c};
    return map;
}

TEST(LevelMapWriter, FieldsAtTheirOffsets) {
    ByteWriter out;
    ASSERT_TRUE(build_map_file(small_map(), out));
    const std::vector<uint8_t>& b = out.data();
    // The header takes 8 bytes: a 2-byte mark, a 4-byte cell size and a 2-byte count. One object
    // needs two records because a blank record 0 comes first, and the count leaves that one out.
    ASSERT_EQ(b.size(), 2 + 4 + 2 + 2 * kMapObjectBytes + 4 + 2 * kMapCellBytes);
    EXPECT_EQ(b[0], 0xB4);
    EXPECT_EQ(b[1], 0xFB);
    EXPECT_EQ(i16_at(b, 2), 24);  // cell size, low half
    EXPECT_EQ(i16_at(b, 6), 1);   // N
    for (size_t at = 8; at < 8 + kMapObjectBytes; ++at) EXPECT_EQ(b[at], 0) << "blank record 0, byte " << at;

    const size_t o = 8 + kMapObjectBytes;
    const struct {
        // The eight parameters start at offset 14 with two bytes each, so the last is at 14 + 7 *
        // 2 = 28.
        size_t offset;
        int value;
    } shorts[] = {{0, 7}, {2, 3}, {4, 11}, {6, 12}, {8, 13}, {14, 1}, {28, 8}, {56, 4}, {58, 5}};
    for (const auto& s : shorts) EXPECT_EQ(i16_at(b, o + s.offset), s.value) << "object offset " << s.offset;
    const uint8_t bytes[] = {2, 1, 1, 0};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(b[o + 10 + i], bytes[i]) << "flag, mirror, flip, pad " << i;
    // These values have exact binary forms, so plain equality is right.
    EXPECT_EQ(f64_at(b, o + 32), 36.5);
    EXPECT_EQ(f64_at(b, o + 40), -2.25);
    EXPECT_EQ(f64_at(b, o + 48), 60.0);
    EXPECT_EQ(b[o + 60], 6);
    EXPECT_EQ(b[o + 61], 9);

    const size_t grid = o + kMapObjectBytes;
    EXPECT_EQ(i16_at(b, grid), 1);      // rows
    EXPECT_EQ(i16_at(b, grid + 2), 2);  // columns
    // Skips the grid's two counts and the first cell, which was left at its defaults, to reach the
    // filled one.
    const size_t cell = grid + 4 + kMapCellBytes;
    // The 0 after tile 198 covers bytes 2 and 3, so the lower values start at offset 4.
    const int cell_shorts[] = {198, 0, 1, 2, 3, 4, -5, -6, -7, -8};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(i16_at(b, cell + 2 * i), cell_shorts[i]) << "cell field " << i;
    EXPECT_EQ(b[cell + 20], 3);
    EXPECT_EQ(b[cell + 21], 12);
    EXPECT_EQ(b[grid + 4 + 21], 15);  // the default cell is fully bright
}

TEST(LevelMapWriter, OldFormatBeginsWithTheObjectCount) {
    LevelMapFile map = small_map();
    ByteWriter current, old;
    ASSERT_TRUE(build_map_file(map, current));
    map.old_format = true;
    ASSERT_TRUE(build_map_file(map, old));
    // The old format lacks the mark and the cell size, 2 + 4 = 6 bytes; everything after them must
    // be identical.
    EXPECT_EQ(std::vector<uint8_t>(current.data().begin() + 6, current.data().end()), old.data());
}

TEST(LevelMapWriter, RefusesWhatTheFormatCannotHold) {
    LevelMapFile short_grid = small_map();
    short_grid.cells.pop_back();
    LevelMapFile negative_rows = small_map();
    negative_rows.rows = -1;
    LevelMapFile too_many = small_map();
    // One more than 32767, the largest count a signed 16-bit field can hold.
    too_many.objects.resize(32768);
    for (const LevelMapFile& map : {short_grid, negative_rows, too_many}) {
        ByteWriter out;
        EXPECT_FALSE(build_map_file(map, out));
        EXPECT_EQ(out.size(), 0u);
    }
}

}  // namespace
