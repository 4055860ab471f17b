// Levels for the 3D engine's tests, written with the project's writers into
// the test's working folder.
//
// The fixture levels are 5 cells across and 20 deep, every face kind in one
// solid colour of its own, so that a test can tell from a pixel which face
// (or sprite) it belongs to. A layout row is a string of 5 characters:
// '.' a floor cell, '#' a block, ' ' an empty cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "level_def_writer.h"
#include "level_map_writer.h"
#include "pcx_writer.h"
#include "tile3d/level_map.h"
#include "tile3d/tile3d_fixture.h"

// The solid colours of the fixture's faces.
enum FixtureColour : uint8_t {
    kFloorColour = 20,   // lower surface of an open cell
    kTopColour = 30,     // a block's top (its lower surface)
    kUnderColour = 35,   // a block's underside (its upper surface)
    kLeftColour = 40,
    kRightColour = 41,
    kFrontColour = 42,
    kBackColour = 43,
    kSpriteColour = 50,
};

constexpr int kFixtureColumns = 5;
constexpr int kFixtureRows = 20;
constexpr int kFloorTile = 1;
constexpr int kBlockTile = 2;
constexpr int kFixtureSprite = 1;

// A grey ramp: every index its own colour.
inline std::array<RgbColor, 256> fixture_palette() {
    std::array<RgbColor, 256> palette;
    for (int i = 0; i < 256; ++i) palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    return palette;
}

// Writes a width x height PCX picture of `pixels` (one colour when a single
// value is given).
inline void write_picture(const std::string& path, int width, int height, std::vector<uint8_t> pixels) {
    if (pixels.size() == 1) pixels.assign(static_cast<size_t>(width) * height, pixels[0]);
    const auto palette = fixture_palette();
    ASSERT_TRUE(save_pcx8(path, {width, height, pixels, palette})) << path;
}

struct FixtureLevel {
    LevelDefinition definition;
    LevelMapFile map;
};

// The solid-colour level over `layout` (kFixtureRows rows, nearest row last),
// blocks `block_height` high, floors at 0 and open cells' ceilings at 256,
// with one sprite object at each (x, z) of `objects`.
inline FixtureLevel solid_colour_level(const std::vector<std::string>& layout, int cell = 32, int block_height = 16,
                                       const std::vector<std::array<double, 2>>& objects = {}) {
    FixtureLevel level;
    LevelDefinition& d = level.definition;
    d.settings = {kFixtureColumns, kFixtureRows, cell, 32, 32, 256, 10, 10, 100};
    d.floors = {{"FLOOR", "FLOOR.PCX"}, {"TOP", "TOP.PCX"}, {"UNDER", "UNDER.PCX"}};
    d.walls = {{"LEFT", "LEFT.PCX"}, {"RIGHT", "RIGHT.PCX"}, {"FRONT", "FRONT.PCX"}, {"BACK", "BACK.PCX"}};
    d.sprite_bitmaps = {{"BALL", "BALL.PCX"}};
    d.tiles = {{kFloorTile, "FLOOR", "NULL", {}, {}, {}, {}},
               {kBlockTile, "TOP", "UNDER", {"LEFT"}, {"FRONT"}, {"RIGHT"}, {"BACK"}}};
    d.sprites = {{kFixtureSprite, "BALL", 10, 8, 0, {}}};

    LevelMapFile& m = level.map;
    m.cell_size = cell;
    m.rows = kFixtureRows;
    m.columns = kFixtureColumns;
    for (const std::string& row : layout) {
        for (char c : row) {
            MapCell cell_record;
            if (c == '.') {
                cell_record.tile = kFloorTile;
                cell_record.upper = {256, 256, 256, 256};
            } else if (c == '#') {
                cell_record.tile = kBlockTile;
                cell_record.lower = {static_cast<int16_t>(block_height), static_cast<int16_t>(block_height),
                                     static_cast<int16_t>(block_height), static_cast<int16_t>(block_height)};
            }
            m.cells.push_back(cell_record);
        }
    }
    for (const auto& [x, z] : objects) {
        MapObject o;
        o.sprite = kFixtureSprite;
        o.x = x;
        o.z = z;
        m.objects.push_back(o);
    }
    return level;
}

// An open corridor: floor everywhere but a block in the middle of every
// fourth row.
inline std::vector<std::string> corridor_layout() {
    std::vector<std::string> rows;
    for (int r = 0; r < kFixtureRows; ++r) rows.push_back(r % 4 == 1 ? "..#.." : ".....");
    return rows;
}

// Writes the level's pictures, `stem`.DEF and `stem`.MAP into the working folder.
inline void write_fixture_level(const FixtureLevel& level, const std::string& stem) {
    const struct {
        const char* file;
        int width, height;
        uint8_t colour;
    } pictures[] = {
        {"FLOOR.PCX", 32, 32, kFloorColour}, {"TOP.PCX", 32, 32, kTopColour},     {"UNDER.PCX", 32, 32, kUnderColour},
        {"LEFT.PCX", 32, 256, kLeftColour},  {"RIGHT.PCX", 32, 256, kRightColour}, {"FRONT.PCX", 32, 256, kFrontColour},
        {"BACK.PCX", 32, 256, kBackColour},  {"BALL.PCX", 8, 10, kSpriteColour},
    };
    for (const auto& p : pictures) write_picture(p.file, p.width, p.height, {p.colour});
    ASSERT_TRUE(save_def_file(stem + ".DEF", level.definition));
    ASSERT_TRUE(save_map_file(stem + ".MAP", level.map));
}

// A Tile3dTest that starts every test from the default settings with no
// level loaded, and releases what a test loaded (a fatal end included).
class LevelTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        level_settings = LevelSettings{};
    }
    void TearDown() override {
        free_level_data();
        Tile3dTest::TearDown();
    }
};
