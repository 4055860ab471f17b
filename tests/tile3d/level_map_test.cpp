/*
 * Writes small levels to files, loads them through Load_Level and compares the engine's global
 * state with what was stored; other cases save a map and compare its bytes. A good load must
 * return 0 and show no message box, while a damaged file must end in a fatal error with an exact
 * text. The byte offsets rest on the map layout: 8 header bytes, 64-byte object slots with slot 0
 * unused, 4 bytes of rows and columns, then 22 bytes per cell. Loaded data is global, so repeated
 * loads free it in between, except where loading over a level is the subject.
 */
#include "tile3d/level_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tile3d/background.h"
#include "tile3d/level_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size before they index into the result.
Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's whole content. The stream is a temporary, closed at the end of the
// statement, so the bytes are on file before the next load opens it.
void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Builds the map in memory, giving reference bytes that never passed through the loader. It uses
// EXPECT because ASSERT cannot be used in a function that returns a value.
Bytes map_bytes(const LevelMapFile& map) {
    ByteWriter out;
    EXPECT_TRUE(build_map_file(map, out));
    return out.data();
}

// Cells are stored row by row, with the width taken from the loaded settings, so a level must be
// loaded. Row and column are not checked: at width 5, (1, 2) is index 7.
const WorldCell& cell_at(int row, int column) { return world[row * level_settings.world_width + column]; }

class LevelMapTest : public LevelTest {
protected:
    // The corridor fixture with two objects, written as L.DEF and L.MAP.
    FixtureLevel write_corridor() {
        // The second object gets its own height, mirror and light so that a field lost on the way
        // shows up. The writer's list counts from 0 and the loaded objects from 1, so objects[1]
        // here becomes objects[2] in the engine.
        FixtureLevel level = solid_colour_level(corridor_layout(), 32, 16, {{16, 48}, {80, 112.5}});
        level.map.objects[1].y = 3.5;
        level.map.objects[1].mirror = 1;
        level.map.objects[1].light = 6;
        write_fixture_level(level, "L");
        return level;
    }

    // Counts the message boxes before loading, so that one shown by a load that still returns 0
    // also fails the test. A `create` of 0 leaves out the definition's animated objects. The
    // assertions leave only this helper; the calling test runs on.
    void load_ok(const char* map = "L.MAP", u8 create = 1) {
        const size_t shown = boxes().size();
        ASSERT_EQ(Load_Level("L.DEF", map, create), 0);
        ASSERT_EQ(boxes().size(), shown) << last_box();
    }
};

TEST_F(LevelMapTest, FixtureLevelLoadsWithEveryFaceInItsColour) {
    write_corridor();
    load_ok();
    ASSERT_EQ(level_settings.world_width, kFixtureColumns);
    ASSERT_EQ(level_settings.world_height, kFixtureRows);
    const struct {
        const char* bitmap;
        uint8_t colour;
    } faces[] = {{"FLOOR", kFloorColour}, {"TOP", kTopColour},     {"UNDER", kUnderColour}, {"LEFT", kLeftColour},
                 {"RIGHT", kRightColour}, {"FRONT", kFrontColour}, {"BACK", kBackColour}};
    // find_bitmap may give a negative index, which has to stop the test before it is used on
    // bitmap_index. The pool's rows are 256 texels apart, so 31 + 31 * 256 is the texel at column
    // 31 of row 31, the far corner of a 32 x 32 picture.
    for (const auto& face : faces) {
        const s32 i = find_bitmap(face.bitmap);
        ASSERT_GE(i, 0) << face.bitmap;
        EXPECT_EQ(tile_buffer[bitmap_index[i].offset], face.colour) << face.bitmap;
        EXPECT_EQ(tile_buffer[bitmap_index[i].offset + 31 + 31 * 256], face.colour) << face.bitmap;
    }
    // The ball is 8 x 10, so 79 is its last pixel.
    EXPECT_EQ(sprite_bitmap_index[0].pixels[79], kSpriteColour);

    // Row 1 is the first with a block (1 % 4 == 1), in column 2. A block's top is its lower
    // surface, hence 16 there and 0 for the upper one.
    const WorldCell& block = cell_at(1, 2);
    EXPECT_EQ(block.tile, kBlockTile);
    EXPECT_EQ(block.lower[CORNER_RIGHT_BACK], 16);
    EXPECT_EQ(block.upper[CORNER_LEFT_FRONT], 0);
    EXPECT_EQ(cell_at(19, 4).tile, kFloorTile);
    EXPECT_EQ(cell_at(19, 4).upper[CORNER_LEFT_BACK], 256);
    EXPECT_EQ(cell_at(19, 4).brightness, 15);

    // The map's objects take their sprite's definition and their cells.
    ASSERT_EQ(last_object, 2);
    // z 112.5 / 32 gives row 3. Half the width of 8 to the left of x 80 is 76, which gives first
    // column 2; the object is expected in the lists of columns 2 and 3 but not in 4.
    const WorldObject& o = objects[2];
    EXPECT_EQ(o.sprite_bitmap, 0);
    EXPECT_EQ(o.height, 10);
    EXPECT_EQ(o.width, 8);
    EXPECT_EQ(o.y, 3.5);
    EXPECT_EQ(o.mirror, 1);
    EXPECT_EQ(o.light, 6);
    EXPECT_EQ(o.row, 3);
    EXPECT_EQ(o.first_column, 2);  // (80 - 4) / 32
    const CellObjectList& listed = tiles_obj[3 * kFixtureColumns + 2];
    ASSERT_EQ(listed.count, 1);
    EXPECT_EQ(listed.objects[0], 2);
    EXPECT_EQ(tiles_obj[3 * kFixtureColumns + 3].count, 1);
    EXPECT_EQ(tiles_obj[3 * kFixtureColumns + 4].count, 0);
}

TEST_F(LevelMapTest, SavedMapReloadsToTheSameBytes) {
    const FixtureLevel level = write_corridor();
    load_ok();
    // Rows and columns given wrong: the header still says H and W.
    save_level_map("S1.MAP", world, 7, 9, objects, last_object);
    const Bytes first = file_bytes("S1.MAP");
    // Slot 0 is saved too, so two objects take three slots: 8 + 192 + 4 + 2200 = 2404 bytes. The
    // size is asserted first because the indexes and the iterators counted from the end depend on
    // it.
    ASSERT_EQ(first.size(), 8 + 3 * 64 + 4 + kFixtureRows * kFixtureColumns * 22u);
    EXPECT_EQ(first[8 + 3 * 64], kFixtureRows);
    EXPECT_EQ(first[8 + 3 * 64 + 2], kFixtureColumns);
    const Bytes written = map_bytes(level.map);
    EXPECT_TRUE(std::equal(written.end() - kFixtureRows * kFixtureColumns * 22, written.end(),
                           first.end() - kFixtureRows * kFixtureColumns * 22))
        << "the cells as the generator wrote them";

    // A second load and save must reproduce the first file exactly, which also covers the header
    // and object slots that the cell comparison above leaves out.
    free_level_data();
    load_ok("S1.MAP");
    save_level_map("S2.MAP", world, level_settings.world_height, level_settings.world_width, objects, last_object);
    EXPECT_EQ(file_bytes("S2.MAP"), first);
}

TEST_F(LevelMapTest, ObjectsScaleByTheCellSizeTheMapWasSavedWith) {
    // Positions are multiplied by 32 / stored size: 48 becomes 24 for a map saved at 64, and 96
    // becomes 192 for one saved at 16. Zero, a negative size and the old format give no size to
    // scale by, so positions stay as stored.
    const struct {
        const char* what;
        bool old_format;
        int32_t stored_cell;
        double x, z;  // of an object stored at (48, 96) under a cell of 32
    } cases[] = {
        {"saved at 64", false, 64, 24, 48},
        {"saved at 32", false, 32, 48, 96},
        {"saved at 16", false, 16, 96, 192},
        {"size unknown", false, 0, 48, 96},
        {"negative size", false, -5, 48, 96},
        {"old format", true, 0, 48, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureLevel level = solid_colour_level(corridor_layout(), 32, 16, {{48, 96}});
        level.map.objects[0].y = 7;
        level.map.old_format = c.old_format;
        // Changes the size in the map alone; the definition keeps its cell of 32, and the
        // difference between the two is what causes scaling.
        level.map.cell_size = c.stored_cell;
        write_fixture_level(level, "L");
        load_ok();
        EXPECT_DOUBLE_EQ(objects[1].x, c.x);
        EXPECT_DOUBLE_EQ(objects[1].z, c.z);
        EXPECT_EQ(objects[1].y, 7.0) << "heights are never scaled";
        free_level_data();
    }
}

TEST_F(LevelMapTest, MapSavedAtThisCellSizeKeepsItsPositionsBitForBit) {
    // Scaling by 32/32 would make the first object's x infinite (a fault)
    // and quiet the unused slot's signalling NaN (a map that no longer
    // saves back to its own bytes).
    FixtureLevel level = solid_colour_level(corridor_layout(), 32, 16, {{1e308, 96}});
    level.map.cell_size = 32;
    write_fixture_level(level, "L");
    Bytes map = file_bytes("L.MAP");
    const double nan = std::numeric_limits<double>::signaling_NaN();
    // Slot 0 starts right after the 8 header bytes. Copying raw bytes keeps the NaN signalling,
    // which arithmetic on it would not.
    std::memcpy(&map[8 + 52], &nan, sizeof nan);  // the unused slot's z
    write_bytes("L.MAP", map);
    load_ok();
    EXPECT_EQ(objects[1].x, 1e308);
    save_level_map("S.MAP", world, level_settings.world_height, level_settings.world_width, objects, last_object);
    const Bytes saved = file_bytes("S.MAP");
    ASSERT_GE(saved.size(), 8 + 64u);
    EXPECT_TRUE(std::equal(map.begin(), map.begin() + 8 + 64, saved.begin())) << "header and unused slot";
}

TEST_F(LevelMapTest, MapOfAnotherSizeIsCutOrPadded) {
    const struct {
        const char* what;
        int rows, columns;
    } cases[] = {{"larger", kFixtureRows + 3, kFixtureColumns + 2}, {"smaller", 3, 2}, {"empty", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureLevel level = solid_colour_level(corridor_layout());
        level.map.rows = c.rows;
        level.map.columns = c.columns;
        level.map.cells.assign(static_cast<size_t>(c.rows) * c.columns, MapCell{});
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.columns; ++col) {
                MapCell& cell = level.map.cells[static_cast<size_t>(r) * c.columns + col];
                cell.tile = kBlockTile;
                // Each cell carries its own position, such as 102 for row 1, column 2, so a loader
                // that stepped through the rows with the wrong width would put visibly wrong
                // values in place. The largest, 2206, fits in 16 bits.
                cell.lower[0] = static_cast<int16_t>(r * 100 + col);
            }
        write_fixture_level(level, "L");
        load_ok();
        for (int r = 0; r < kFixtureRows; ++r)
            for (int col = 0; col < kFixtureColumns; ++col) {
                // Cells beyond the stored map must come out as zero, and stored cells beyond the
                // level's 20 x 5 must not shift the others.
                const bool stored = r < c.rows && col < c.columns;
                EXPECT_EQ(cell_at(r, col).tile, stored ? kBlockTile : 0) << r << "," << col;
                EXPECT_EQ(cell_at(r, col).lower[0], stored ? r * 100 + col : 0) << r << "," << col;
            }
        free_level_data();
    }
}

TEST_F(LevelMapTest, LightAndBrightnessAreClamped) {
    FixtureLevel level = solid_colour_level(corridor_layout());
    const uint8_t stored[][2] = {{20, 30}, {15, 15}, {16, 16}, {3, 4}};
    for (int i = 0; i < 4; ++i) {
        level.map.cells[i].light = stored[i][0];
        level.map.cells[i].brightness = stored[i][1];
    }
    write_fixture_level(level, "L");
    load_ok();
    // The two limits act differently: a light above 15 falls to 0, while a brightness above 15 is
    // held at 15. The pairs with 15 and 16 pin the exact border.
    const uint8_t loaded[][2] = {{0, 15}, {15, 15}, {0, 15}, {3, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(world[i].light, loaded[i][0]) << i;
        EXPECT_EQ(world[i].brightness, loaded[i][1]) << i;
    }
}

// A map that does not exist is no fault: the load succeeds without a message, and the cells are
// empty but fully bright.
TEST_F(LevelMapTest, MissingMapLeavesAnEmptyWorld) {
    write_corridor();
    load_ok("NONE.MAP");
    EXPECT_EQ(last_object, 0);
    for (int i = 0; i < kFixtureRows * kFixtureColumns; ++i) {
        EXPECT_EQ(world[i].tile, 0);
        EXPECT_EQ(world[i].brightness, 15);
        EXPECT_EQ(tiles_obj[i].count, 0);
    }
}

TEST_F(LevelMapTest, AnimatedObjectsFollowTheMapsObjectsWhenAsked) {
    FixtureLevel level = solid_colour_level(corridor_layout(), 32, 16, {{16, 48}});
    // Two positions for one animated object create a single world object, placed at the first: z
    // 300 / 32 gives row 9. It takes index 2, after the map's own object.
    level.definition.animated_objects = {{kFixtureSprite, {{40, 2, 300, 4, 0}, {40, 2, 500, 4, 0}}}};
    write_fixture_level(level, "L");
    load_ok("L.MAP", 1);
    ASSERT_EQ(last_object, 2);
    EXPECT_EQ(Ani_Objects_Index[0].object, 2);
    EXPECT_EQ(Ani_Objects_Index[0].sprite, kFixtureSprite);
    const WorldObject& o = objects[2];
    EXPECT_EQ(o.x, 40.0);
    EXPECT_EQ(o.y, 2.0);
    EXPECT_EQ(o.z, 300.0);
    EXPECT_EQ(o.brightness, 15);
    EXPECT_EQ(o.width, 8);
    EXPECT_EQ(o.row, 9);

    free_level_data();
    load_ok("L.MAP", 0);
    EXPECT_EQ(last_object, 1);
    // Without creation the entry must hold -1, since 0 or above could be taken for an object's
    // index.
    EXPECT_EQ(Ani_Objects_Index[0].object, -1);
}

TEST_F(LevelMapTest, MapFaults) {
    const FixtureLevel good = solid_colour_level(corridor_layout(), 32, 16, {{16, 48}});
    write_fixture_level(good, "L");
    const Bytes bytes = map_bytes(good.map);
    // Two slots, the unused one and object 1, put the first cell at byte 140.
    const size_t cells_at = 8 + 2 * 64 + 4;
    // Overwrites bytes in a copy, so each case starts from the good map. The length stays the
    // same, and `at` plus the values must fit within it.
    const auto patched = [&](size_t at, std::vector<uint8_t> values) {
        Bytes b = bytes;
        std::copy(values.begin(), values.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Slot 1 starts at byte 72 and holds x 32 bytes in. Header byte 2 is the stored cell size:
    // with 1, x is scaled by 32 and 1e308 overflows, though the stored value is finite.
    const auto with_x = [&](double x, uint8_t stored_cell = 32) {
        uint8_t raw[8];
        std::memcpy(raw, &x, 8);
        Bytes b = patched(8 + 64 + 32, std::vector<uint8_t>(raw, raw + 8));
        b[2] = stored_cell;
        return b;
    };
    // Numbers are signed 16-bit, low byte first: {0x2C, 1} is 300, {0xFE, 0xFF} is -2, {0xE6, 3}
    // is 998 and {0xF1, 0xCA} is -13583. The cut at 100 bytes ends inside object 1, whose slot
    // covers bytes 72 to 135.
    const struct {
        const char* what;
        Bytes map;
        std::string message;
    } cases[] = {
        {"undefined tile", patched(cells_at, {3, 0}), "A tile number used in the map is not defined in the def file! -> 3"},
        {"tile past 200", patched(cells_at + 22, {0x2C, 1}), "A tile number used in the map is not defined in the def file! -> 300"},
        {"negative tile", patched(cells_at, {0xFE, 0xFF}), "A tile number used in the map is not defined in the def file! -> -2"},
        {"998 objects", patched(6, {0xE6, 3}), "Too many objects in the map -> 998 (at most 997) : L.MAP"},
        {"negative count", patched(6, {0xF1, 0xCA}),
         "The map file is damaged : L.MAP (its last object index is -13583)"},
        {"cut in the cells", Bytes(bytes.begin(), bytes.end() - 1), "The map file is damaged : L.MAP"},
        {"cut in the objects", Bytes(bytes.begin(), bytes.begin() + 100), "The map file is damaged : L.MAP"},
        {"cut in the header", Bytes(bytes.begin(), bytes.begin() + 4), "The map file is damaged : L.MAP"},
        {"one byte", Bytes(1, 0xB4), "The map file is damaged : L.MAP"},
        {"NaN position", with_x(std::nan("")), "Wrong position of object 1 in the map"},
        {"infinite position", with_x(-std::numeric_limits<double>::infinity()), "Wrong position of object 1 in the map"},
        {"infinite once scaled", with_x(1e308, 1), "Wrong position of object 1 in the map"},
        {"undefined sprite", patched(8 + 64, {7, 0}), "Sprite is NOT defined!!! -> 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes("L.MAP", c.map);
        expect_fatal([&] { Load_Level("L.DEF", "L.MAP", 1); }, "Error: " + c.message);
        // The fatal error breaks off the load partway, so whatever it had loaded is released
        // before the next case.
        free_level_data();
    }
}

TEST_F(LevelMapTest, ObjectsAndAnimatedObjectsStayWithinTheCreatedRange) {
    FixtureLevel level = solid_colour_level(corridor_layout());
    level.map.objects.assign(997, MapObject{});
    for (MapObject& o : level.map.objects) o.sprite = kFixtureSprite;
    write_fixture_level(level, "L");
    load_ok();
    EXPECT_EQ(last_object, 997);
    free_level_data();

    // One animated object on top of 997 from the map makes 998, over the limit. The same files
    // load again below once creation is turned off, so the limit applies to the sum.
    level.definition.animated_objects = {{kFixtureSprite, {{1, 2, 3, 4, 5}}}};
    write_fixture_level(level, "L");
    expect_fatal([&] { Load_Level("L.DEF", "L.MAP", 1); },
                 "Error: Too many objects in the map -> 998 (at most 997) : L.MAP");
    free_level_data();
    load_ok("L.MAP", 0);
}

TEST_F(LevelMapTest, LoadingOverALoadedLevelReleasesItFirst) {
    FixtureLevel level = solid_colour_level(corridor_layout());
    level.definition.background = DefBackground{"SKY.PCX", 150, 150};
    write_fixture_level(level, "L");
    write_picture("SKY.PCX", 20, 10, {1});
    load_ok();
    // The picture's width changes from 20 to 30 between the loads, with no free_level_data in
    // between, so the width tells which load the panorama comes from.
    write_picture("SKY.PCX", 30, 10, {2});
    load_ok();
    EXPECT_EQ(panorama.picture.width, 30) << "the level's own picture";
    // The memory check at the end of the test finds nothing of the first load.
}

TEST_F(LevelMapTest, SaveFaults) {
    write_corridor();
    load_ok();
    // The load before this supplies the world and objects passed here, so the missing folder is
    // the only thing wrong in this call, and the count of 1000 in the next.
    expect_fatal([&] { save_level_map("NO/SUCH/FOLDER/S.MAP", world, 20, 5, objects, last_object); },
                 "Error: Cant create map file!");
    expect_fatal([&] { save_level_map("S.MAP", world, 20, 5, objects, 1000); },
                 "Error: Wrong object count for the map -> 1000");
}

}  // namespace
