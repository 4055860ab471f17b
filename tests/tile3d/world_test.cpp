/*
 * Checks the basic helpers of the world: looking up bitmaps by name, turning doubles into 32-bit
 * integers, testing whether a cell lies in the grid, and converting cells and objects to and from
 * their file bytes. The lookups read global table pointers and counts, which a fixture aims at its
 * own vectors for the length of a test. The record tests fix the byte positions first and then
 * convert back, so an error made alike in both directions still shows.
 */
#include "tile3d/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Points the bitmap tables at local entries for one test, and back after.
class WorldLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"FLOOR", "WALL_1", "SKY"}) add(bitmaps_, name);
        for (const char* name : {"PLAYER", "GHOST"}) add(sprite_bitmaps_, name);
        sprite_bitmaps_[0].animation = -1;
        sprite_bitmaps_[1].animation = 7;
        // The pointers are taken once both vectors are full, because a later push_back could move
        // the entries and leave the globals pointing at freed memory.
        bitmap_index = bitmaps_.data();
        bitmap_count = static_cast<s32>(bitmaps_.size());
        sprite_bitmap_index = sprite_bitmaps_.data();
        sprite_bitmap_count = static_cast<s32>(sprite_bitmaps_.size());
    }
    // The vectors go away with the fixture, so the globals must not keep pointing into them.
    void TearDown() override {
        bitmap_index = nullptr;
        bitmap_count = 0;
        sprite_bitmap_index = nullptr;
        sprite_bitmap_count = 0;
    }

    template <typename Entry>
    static void add(std::vector<Entry>& table, const char* name) {
        // The entry starts zeroed, so whatever a test does not set, such as the rest of the name,
        // is 0. The copy has no length check: names given here must fit with their terminator.
        Entry entry{};
        std::strcpy(entry.name, name);
        table.push_back(entry);
    }

    std::vector<BitmapEntry> bitmaps_;
    std::vector<SpriteBitmapEntry> sprite_bitmaps_;
};

TEST_F(WorldLookupTest, NamesAreComparedUpperCasedWithoutTouchingTheCallersText) {
    struct Case {
        const char* name;
        s32 bitmap, sprite_bitmap, animation;
    };
    // NAME_SIZE letters leave no room for a terminator in a buffer of that size, so such a name
    // has to be turned down rather than copied whole.
    const std::string too_long(NAME_SIZE, 'A');
    // NULL in either case gets its own result, but only as the whole name: NULLX is just an
    // unknown one. The animation is -1 both for a name that is not found and for PLAYER, which is
    // found but has none.
    const Case cases[] = {
        {"FLOOR", 0, NAME_NOT_FOUND, -1},
        {"wall_1", 1, NAME_NOT_FOUND, -1},
        {"Sky", 2, NAME_NOT_FOUND, -1},
        {"null", NAME_IS_NULL, NAME_IS_NULL, -1},
        {"NULL", NAME_IS_NULL, NAME_IS_NULL, -1},
        {"NULLX", NAME_NOT_FOUND, NAME_NOT_FOUND, -1},
        {"player", NAME_NOT_FOUND, 0, -1},
        {"ghost", NAME_NOT_FOUND, 1, 7},
        {"", NAME_NOT_FOUND, NAME_NOT_FOUND, -1},
        {too_long.c_str(), NAME_NOT_FOUND, NAME_NOT_FOUND, -1},
    };
    for (const Case& c : cases) {
        // A copy from before the calls, since upper-casing the caller's buffer in place would
        // change c.name itself.
        const std::string before = c.name;
        EXPECT_EQ(find_bitmap(c.name), c.bitmap) << before;
        EXPECT_EQ(find_sprite_bitmap(c.name), c.sprite_bitmap) << before;
        EXPECT_EQ(find_sprite_animation(c.name), c.animation) << before;
        EXPECT_EQ(std::string(c.name), before);
    }
}

TEST_F(WorldLookupTest, OnlyEntriesInUseAreSearched) {
    // SKY is still in the vector at index 2; only the count hides it, so the search must stop at
    // the count.
    bitmap_count = 1;
    EXPECT_EQ(find_bitmap("FLOOR"), 0);
    EXPECT_EQ(find_bitmap("SKY"), NAME_NOT_FOUND);
}

TEST(SaturatingTrunc, TruncatesTowardZeroAndSaturates) {
    constexpr s32 kMin = std::numeric_limits<s32>::min();
    constexpr s32 kMax = std::numeric_limits<s32>::max();
    // A plain cast of NaN or of a double outside the 32-bit range is undefined in C++, hence the
    // fixed results: the nearest limit, and 0 for NaN. -0.5 giving 0 tells truncation from
    // rounding down, and the values next to the limits must come through unsaturated.
    const struct {
        double value;
        s32 expected;
    } cases[] = {
        {0.0, 0}, {2.9, 2}, {-2.9, -2}, {-0.5, 0}, {2147483646.7, 2147483646}, {-2147483648.0, kMin},
        {3e9, kMax}, {-3e9, kMin}, {INFINITY, kMax}, {-INFINITY, kMin}, {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(saturating_trunc(c.value), c.expected) << c.value;
}

TEST(WorldGrid, CellsInsideTheLevelsSize) {
    const LevelSettings saved = level_settings;
    // The sides differ so that a mix-up shows: row 19 is valid only against the height of 20, and
    // column 5 is already outside the width of 5.
    level_settings.world_width = 5;
    level_settings.world_height = 20;
    const struct {
        s32 row, column, inside;
    } cases[] = {{0, 0, 1}, {19, 4, 1}, {20, 0, 0}, {0, 5, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const auto& c : cases) EXPECT_EQ(cell_in_grid(c.row, c.column), c.inside) << c.row << "," << c.column;
    level_settings = saved;
}

TEST(WorldRecords, CellsKeepTheirFileLayout) {
    WorldCell cell{};
    cell.tile = 198;
    cell.lower[CORNER_LEFT_FRONT] = -2;
    cell.lower[CORNER_RIGHT_BACK] = 0x1234;
    cell.upper[CORNER_LEFT_BACK] = 256;
    cell.light = 7;
    cell.brightness = 15;
    u8 bytes[WORLD_CELL_FILE_SIZE];
    encode_world_cell(cell, bytes);
    // Values are little-endian, low byte first: -2 is FE FF and 256 is 00 01. The four lower
    // corners fill bytes 4 to 11, the four upper ones bytes 12 to 19, and light and brightness
    // close the 22 bytes.
    const std::vector<u8> expected = {198, 0,    0,    0, 0xFE, 0xFF, 0, 0, 0, 0, 0x34,
                                      0x12, 0, 0, 0, 1, 0, 0, 0, 0, 7, 15};
    EXPECT_EQ(std::vector<u8>(bytes, bytes + WORLD_CELL_FILE_SIZE), expected);
    u8 again[WORLD_CELL_FILE_SIZE];
    encode_world_cell(decode_world_cell(bytes), again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
}

TEST(WorldRecords, ObjectsKeepTheirFileLayout) {
    WorldObject object{};
    object.sprite = 120;
    object.sprite_bitmap = -1;
    object.placed_width = 0x0102;
    object.mirror = 1;
    object.parameters[7] = 0x0A0B;
    object.x = 1.5;
    object.y = -2.0;
    // Far beyond the range of a float, so it survives only if the position is stored as a full
    // double.
    object.z = 1e300;
    object.first_column = NOT_LISTED;
    object.row = 3;
    object.light = 4;
    object.brightness = 15;
    u8 bytes[WORLD_OBJECT_FILE_SIZE];
    encode_world_object(object, bytes);
    EXPECT_EQ(bytes[0], 120);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[8], 0x02);
    EXPECT_EQ(bytes[11], 1);
    EXPECT_EQ(bytes[28], 0x0B);
    EXPECT_EQ(bytes[29], 0x0A);
    // 1.5 as a little-endian IEEE double, 0x3FF8000000000000. It starts at byte 32, two bytes
    // after the last parameter ends.
    const u8 one_and_a_half[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    EXPECT_EQ(std::memcmp(bytes + 32, one_and_a_half, 8), 0);
    // The two bytes are joined without a sign: 65536 - 9999 = 55537, which is 0xD8F1.
    EXPECT_EQ(bytes[56] | bytes[57] << 8, 0xD8F1);  // -9999
    EXPECT_EQ(bytes[58], 3);
    EXPECT_EQ(bytes[60], 4);
    EXPECT_EQ(bytes[61], 15);
    const WorldObject back = decode_world_object(bytes);
    // This compares the whole struct, so fields left at zero above must also come back as zero.
    EXPECT_EQ(std::memcmp(&back, &object, sizeof object), 0);
}

}  // namespace
