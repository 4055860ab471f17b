// Maze levels for the tests of the maze game's level set-up and step,
// written with the project's writers into the test's working folder as
// LEVEL\TEST.DEF and LEVEL\TEST.MAP, and loaded by Setup_Level.
//
// A layout row is a string, one character per cell:
//   '.' floor at height 0      '#' wall (raised block)    ' ' no tile
//   'P' player start           'E' enemy start            'o' floor with a pellet
//   '0'..'4' door of kind 0..4 (kinds 0-2 50 above the floor, 3-4 50 below)
//   'W' water                  'L' lamp                   'l' light tile
//   'X' deadly                 'B' bounce                 'a'..'f' portals 150..155
#pragma once

#include <array>
#include <string>
#include <vector>

#include "colour_tables_writer.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_state.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/level_fixture.h"

constexpr int kMazeCell = 12;
constexpr int kWallHeight = 24;
constexpr int kDoorHeight = 50;

struct MazeObject {
    int sprite;
    int column, row;
};

// The tile and floor height of a layout character.
inline MapCell maze_cell(char c) {
    MapCell cell;
    int height = 0;
    switch (c) {
        case '.': case 'o': cell.tile = 1; break;
        case '#': cell.tile = 2; height = kWallHeight; break;
        case 'P': cell.tile = 198; break;
        case 'E': cell.tile = 199; break;
        case 'W': cell.tile = 180; break;
        case 'L': cell.tile = 110; break;
        case 'l': cell.tile = 80; break;
        case 'X': cell.tile = 105; break;
        case 'B': cell.tile = 135; break;
        case ' ': return cell;
        default:
            if (c >= '0' && c <= '4') {
                cell.tile = static_cast<int16_t>(140 + (c - '0'));
                height = c <= '2' ? kDoorHeight : -kDoorHeight;
            } else if (c >= 'a' && c <= 'f') {
                cell.tile = static_cast<int16_t>(150 + (c - 'a'));
            }
    }
    cell.lower.fill(static_cast<int16_t>(height));
    cell.upper.fill(static_cast<int16_t>(height + 100));
    return cell;
}

// The level of `layout` with a pellet on every 'o' and `extra` objects at
// their cells' centres.
inline FixtureLevel maze_level(const std::vector<std::string>& layout, const std::vector<MazeObject>& extra = {}) {
    FixtureLevel level;
    LevelDefinition& d = level.definition;
    const int rows = static_cast<int>(layout.size());
    const int columns = static_cast<int>(layout[0].size());
    d.settings = {columns, rows, kMazeCell, 32, 32, 256, 10, 10, 100};
    d.floors = {{"FLOOR", "FLOOR.PCX"}};
    d.sprite_bitmaps = {{"BALL", "BALL.PCX"}};
    for (int tile : {1, 2, 80, 105, 110, 135, 140, 141, 142, 143, 144, 150, 151, 152, 153, 154, 155, 180, 198, 199})
        d.tiles.push_back({tile, "FLOOR", "NULL", {}, {}, {}, {}});
    std::vector<int> numbers = {1, 7, 8, 9, 10, 20, 21, 100, SPRITE_FONT_UNKNOWN};
    for (int font = 200; font <= 258; ++font) numbers.push_back(font);
    for (int sprite : numbers) d.sprites.push_back({sprite, "BALL", 10, 8, 0, {}});

    LevelMapFile& m = level.map;
    m.cell_size = kMazeCell;
    m.rows = rows;
    m.columns = columns;
    std::vector<MazeObject> placed;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            m.cells.push_back(maze_cell(layout[r][c]));
            if (layout[r][c] == 'o') placed.push_back({1, c, r});
        }
    placed.insert(placed.end(), extra.begin(), extra.end());
    for (const MazeObject& o : placed) {
        MapObject object;
        object.sprite = static_cast<int16_t>(o.sprite);
        object.x = o.column * kMazeCell + kMazeCell / 2.0;
        object.z = o.row * kMazeCell + kMazeCell / 2.0;
        m.objects.push_back(object);
    }
    return level;
}

// Writes the level and its pictures into the working folder.
inline void save_maze(const FixtureLevel& level) {
    std::filesystem::create_directories("LEVEL");
    write_picture("FLOOR.PCX", 32, 32, {kFloorColour});
    write_picture("BALL.PCX", 8, 10, {kSpriteColour});
    ASSERT_TRUE(save_def_file("LEVEL/TEST.DEF", level.definition));
    ASSERT_TRUE(save_map_file("LEVEL/TEST.MAP", level.map));
}

inline void write_maze(const std::vector<std::string>& layout, const std::vector<MazeObject>& extra = {}) {
    save_maze(maze_level(layout, extra));
}

// Every test starts from a new game on world 1 with the colour tables in
// place, and unloads what it set up.
class MazeLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        std::filesystem::create_directories("data");
        const std::vector<ColourTable> tables(5, ColourTable(kColourTableBytes, 0));
        ASSERT_TRUE(save_colour_tables("data/transp.tab", tables));
        std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\TEST.DEF");
        std::snprintf(level_map_path, LEVEL_PATH_SIZE, "LEVEL\\TEST.MAP");
        game_progress = GameProgress{};
        maze_camera = MazeCamera{};
        maze_player = {};
        time_step = 0.3;
        demo_playback = 0;
        demo_over = 0;
    }
    void TearDown() override {
        Unload_Level();
        LevelTest::TearDown();
    }

    void setup(const std::vector<std::string>& layout, const std::vector<MazeObject>& extra = {}) {
        write_maze(layout, extra);
        Setup_Level(319, 199);
    }

    WorldCell& cell(int column, int row) { return world[row * level_settings.world_width + column]; }
};
