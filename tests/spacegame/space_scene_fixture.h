// A small space scene for the tests of the scene set-up and the level
// start, written with the project's writers into the test's working folder
// as level\swarmers.def and .map: 64 cells across and 13 deep of cell 12,
// tiles 1..10, and sprites for the ship, the mothership, shots, bombs,
// the enemy letters A..Z and debris, all drawn with one small picture.
#pragma once

#include <string>
#include <vector>

#include "colour_tables_writer.h"
#include "shell/data_lines.h"
#include "shell/shell_state.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "text_file_writer.h"
#include "tile3d/level_fixture.h"

constexpr int kSpaceCell = 12;
constexpr int kSpaceColumns = 64;
constexpr int kSpaceRows = 13;

struct SpaceSceneShape {
    int columns = kSpaceColumns;
    int rows = kSpaceRows;
    int last_tile = 10;       // tiles 1..last_tile are defined
    int map_objects = 0;      // objects of the map itself, before the pools
};

inline FixtureLevel space_scene(const SpaceSceneShape& shape) {
    FixtureLevel level;
    LevelDefinition& d = level.definition;
    d.settings = {shape.columns, shape.rows, kSpaceCell, 32, 32, 256, 10, 10, 100};
    d.floors = {{"FLOOR", "FLOOR.PCX"}};
    d.sprite_bitmaps = {{"BALL", "BALL.PCX"}};
    for (int tile = 1; tile <= shape.last_tile; ++tile) d.tiles.push_back({tile, "FLOOR", "NULL", {}, {}, {}, {}});
    std::vector<int> numbers;
    for (int s = 1; s <= 99; ++s) numbers.push_back(s);
    for (int s : numbers) d.sprites.push_back({s, "BALL", 4, 4, 0, {}});

    LevelMapFile& m = level.map;
    m.cell_size = kSpaceCell;
    m.rows = shape.rows;
    m.columns = shape.columns;
    m.cells.assign(static_cast<size_t>(shape.rows) * shape.columns, MapCell{});
    for (int i = 0; i < shape.map_objects; ++i) {
        MapObject object;
        object.sprite = SPRITE_SHIP;
        object.x = 100.0 + 10 * i;
        object.z = 60.0;
        m.objects.push_back(object);
    }
    return level;
}

// Every test starts with no scene loaded, the colour tables and the scene
// in place and the levels file read (the default slots unless a test writes
// its own), and gives back what it loaded.
class SpaceSceneTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        for (const char* folder : {"data", "DATA", "level"}) std::filesystem::create_directories(folder);
        const std::vector<ColourTable> tables(5, ColourTable(kColourTableBytes, 0));
        ASSERT_TRUE(save_colour_tables("data/transp.tab", tables));
        write_scene({});
        write_levels({});
        Levels_Init();
        progress = SpaceProgress{};
        attract_mode = 0;
        still_scene = 0;
        next_level = 0;
        view_max_x = 319;
        view_max_y = 199;
    }
    void TearDown() override {
        Unload_Level();
        Free_Levels();
        release_data_lines();
        LevelTest::TearDown();
    }

    void write_scene(const SpaceSceneShape& shape) {
        const FixtureLevel level = space_scene(shape);
        write_picture("FLOOR.PCX", 32, 32, {kFloorColour});
        write_picture("BALL.PCX", 4, 4, {kSpriteColour});
        ASSERT_TRUE(save_def_file("level/swarmers.def", level.definition));
        ASSERT_TRUE(save_map_file("level/swarmers.map", level.map));
    }
    void write_levels(const std::vector<std::string>& lines) {
        ASSERT_TRUE(save_text_file("DATA/LEVELS.TXT", lines));
    }
    // Reads a levels file of the given lines in place of the one read.
    void read_levels(const std::vector<std::string>& lines) {
        Free_Levels();
        write_levels(lines);
        Levels_Init();
    }
};
