#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maze_level/maze_level_fixture.h"
#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "tile3d/colour_tables.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"

namespace {

using LevelSetupTest = MazeLevelTest;

const std::vector<std::string> kSmallMaze = {
    "#######",
    "#P.o.o#",
    "#.#.#.#",
    "#.oEo.#",
    "#######",
};

TEST_F(LevelSetupTest, StartTilesMustBeThereOnceEach) {
    const struct {
        std::vector<std::string> layout;
        const char* box;
    } cases[] = {
        {{"#####", "#..E#", "#####"}, "Error: Player Start Tile Not Found\n"},
        {{"#####", "#P..#", "#####"}, "Error: Enemy Start Tile Not Found\n"},
        {{"#####", "#PEP#", "#####"}, "Error: ERROR!: Player Start is already defined\n"},
        {{"#####", "#EPE#", "#####"}, "Error: ERROR!: Enemy Start is already defined\n"},
    };
    for (const auto& c : cases) {
        write_maze(c.layout);
        expect_fatal([] { Setup_Level(319, 199); }, c.box);
        Unload_Level();
    }
}

// The starts are the centres of their cells; the player stands on its own.
TEST_F(LevelSetupTest, StartsAreCellCentres) {
    setup(kSmallMaze);
    EXPECT_EQ(level_loaded, 1);
    EXPECT_DOUBLE_EQ(player_start.x, 18.0);
    EXPECT_DOUBLE_EQ(player_start.z, 18.0);
    EXPECT_DOUBLE_EQ(enemy_start.x, 42.0);
    EXPECT_DOUBLE_EQ(enemy_start.z, 42.0);
    EXPECT_DOUBLE_EQ(maze_player.x, 18.0);
    EXPECT_DOUBLE_EQ(maze_player.z, 18.0);
    EXPECT_EQ(objects[player_object].sprite, SPRITE_PLAYER);
    EXPECT_EQ(level_start_timer, 50.0f);
    EXPECT_EQ(maze_player.direction, DIRECTION_LEFT);
    EXPECT_EQ(maze_player.wanted_direction, DIRECTION_LEFT);
    EXPECT_EQ(maze_camera.first_step, 1);
    EXPECT_EQ(start_banner, 1);
    EXPECT_EQ(shading.shade_objects, 1);
    EXPECT_EQ(shading.shade_cells, 1);
    EXPECT_EQ(viewport.max_x, 319);
    EXPECT_GT(colour_table_count, 4);
}

// Only sprites 1 to 9 are pellets; power pellets, keys and the game's own
// objects do not count.
TEST_F(LevelSetupTest, PelletsLeftCountsSpritesOneToNine) {
    setup(kSmallMaze, {{7, 1, 2}, {9, 5, 2}, {10, 1, 3}, {20, 5, 3}});
    EXPECT_EQ(game_progress.pellets_left, 4 + 2);
    setup({"#####", "#P.E#", "#####"}, {{10, 2, 1}});
    EXPECT_EQ(game_progress.pellets_left, 0);
}

TEST_F(LevelSetupTest, GhostsByLapAndFruitsAlwaysTwo) {
    const struct {
        s32 lap, ghosts;
    } cases[] = {{1, 4}, {2, 6}, {3, 8}, {7, 8}};
    for (const auto& c : cases) {
        game_progress.world = 1;
        game_progress.lap[1] = c.lap;
        setup(kSmallMaze);
        EXPECT_EQ(ghost_count, c.ghosts) << c.lap;
        EXPECT_EQ(fruit_count, 2);
        // The map's pellets, the player, then one object per enemy.
        EXPECT_EQ(last_object, 4 + 1 + c.ghosts + 2) << c.lap;
        for (s32 i = 0; i < c.ghosts + 2; ++i) EXPECT_EQ(enemy_object[i], 4 + 2 + i);
    }
}

// Ghosts wait hidden under the house floor and leave one by one; fruits
// stand on it and roam at once.
TEST_F(LevelSetupTest, EnemiesStartInTheHouse) {
    setup(kSmallMaze);
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        const Enemy& e = EnemyTable[i];
        const bool fruit = i >= 4;
        EXPECT_DOUBLE_EQ(e.x, 42.0);
        EXPECT_DOUBLE_EQ(e.z, 42.0);
        EXPECT_DOUBLE_EQ(e.height, fruit ? 0.0 : -55.0) << i;
        EXPECT_EQ(e.direction, i % 4);
        EXPECT_EQ(e.previous_direction, i % 4);
        EXPECT_EQ(e.is_fruit, fruit);
        EXPECT_EQ(e.in_house, !fruit);
        EXPECT_EQ(e.waiting, !fruit);
        if (!fruit) {
            EXPECT_EQ(e.release_timer, 10.0f + 50.0f * static_cast<float>(i));
        }
    }
    EXPECT_EQ(EnemyTable[3].release_timer, 160.0f);
}

TEST_F(LevelSetupTest, DoorsKeepTheirCellsAndTargetsFiftyAway) {
    setup({"########", "#P0.13E#", "#.2..4.#", "########"});
    EXPECT_EQ(DoorTable[0].count, 1);
    EXPECT_EQ(DoorTable[0].cell[0], 8 + 2);
    EXPECT_EQ(DoorTable[0].target[0], kDoorHeight - 50);
    EXPECT_EQ(DoorTable[1].count, 1);
    EXPECT_EQ(DoorTable[2].target[0], 0);
    EXPECT_EQ(DoorTable[3].cell[0], 8 + 5);
    EXPECT_EQ(DoorTable[3].target[0], -kDoorHeight + 50);
    EXPECT_EQ(DoorTable[4].target[0], 0);
    for (const DoorKind& kind : DoorTable) {
        EXPECT_EQ(kind.opening, 0);
        EXPECT_EQ(kind.accumulator, 0.0);
    }
}

TEST_F(LevelSetupTest, SixDoorsOfAKindAndNoMore) {
    setup({"##########", "#P000000E#", "##########"});
    EXPECT_EQ(DoorTable[0].count, 6);
    Unload_Level();
    write_maze({"###########", "#P0000000E#", "###########"});
    expect_fatal([] { Setup_Level(319, 199); }, "Error: TOO MUCH DOORS OF TILE\n");
}

// A door moves every corner 50 units: a corner that would leave the s16
// heights makes the level unusable.
TEST_F(LevelSetupTest, ADoorThatCannotMoveFiftyUnitsIsRefused) {
    for (const char kind : {'0', '3'}) {
        FixtureLevel level = maze_level({"#####", std::string("#P") + kind + "E#", "#####"});
        MapCell& door = level.map.cells[7];
        door.upper.fill(32767 - 10);
        save_maze(level);
        if (kind == '0') {
            Setup_Level(319, 199);  // sinks away from the limit
            EXPECT_EQ(DoorTable[0].count, 1);
            Unload_Level();
        } else {
            expect_fatal([] { Setup_Level(319, 199); }, "Error: A door at cell 7 cannot move 50 units from its height\n");
        }
    }
}

// A 200th water cell does not fit the tables.
TEST_F(LevelSetupTest, WaterCellsUpTo199) {
    std::vector<std::string> layout(9, std::string(20, 'W'));  // 180 cells
    layout.push_back(std::string(19, 'W') + ".");               // 199
    layout.push_back("PE" + std::string(18, '.'));
    setup(layout);
    EXPECT_EQ(WaterTable.count, 199);
    EXPECT_EQ(WaterTable.x[0], 0);
    EXPECT_EQ(WaterTable.z[0], 0);
    EXPECT_EQ(WaterTable.x[198], 18);
    EXPECT_EQ(WaterTable.z[198], 9);
    EXPECT_EQ(WaterTable.original_altitude[198], 0);
    Unload_Level();
    layout[9] = std::string(20, 'W');
    write_maze(layout);
    expect_fatal([] { Setup_Level(319, 199); }, "Error:  TOO MANY WATER CELLS\n");
}

TEST_F(LevelSetupTest, LevelsOverCellsTheTablesHoldAreRefused) {
    std::vector<std::string> layout(182, std::string(181, '.'));  // 32942 cells
    layout[0][0] = 'P';
    layout[0][1] = 'E';
    write_maze(layout);
    expect_fatal([] { Setup_Level(319, 199); }, "Error: Level too big for the maze: 181 x 182 cells, at most 32767\n");
    Unload_Level();
    layout.resize(181);  // 32761 cells
    setup(layout);
    EXPECT_EQ(level_loaded, 1);
}

TEST_F(LevelSetupTest, LightsAndLampsStartDark) {
    setup({"#######", "#PlLXE#", "#######"});
    EXPECT_EQ(cell(2, 1).brightness, CELL_DARK);
    EXPECT_EQ(cell(3, 1).brightness, CELL_DARK);
    EXPECT_EQ(cell(4, 1).brightness, 15);
}

TEST_F(LevelSetupTest, AMissingLevelIsFatal) {
    std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\NONE.DEF");
    expect_fatal([] { Setup_Level(319, 199); }, "Error: Error opening LEVEL\\NONE.DEF");
}

// A lost life puts the player and the enemies back and starts the countdown
// again; what was eaten and opened stays.
TEST_F(LevelSetupTest, ALostLifeResetsTheLifeNotTheLevel) {
    setup({"#######", "#P0o.E#", "#######"});
    objects[1].x = objects[1].y = objects[1].z = -999.0;
    game_progress.pellets_left = 0;
    cell(2, 1).lower[0] = 0;
    maze_player.x = 40.0;
    maze_player.direction = DIRECTION_UP;
    level_start_timer = 0.0f;
    game_progress.score = 1234;
    EnemyTable[0].x = 70.0;
    Reset_Level_State();
    Place_Enemies();
    EXPECT_DOUBLE_EQ(maze_player.x, player_start.x);
    EXPECT_EQ(maze_player.direction, DIRECTION_LEFT);
    EXPECT_EQ(level_start_timer, 50.0f);
    EXPECT_EQ(previous_score, 1234);
    EXPECT_EQ(next_extra_life, 99999999);
    EXPECT_DOUBLE_EQ(EnemyTable[0].x, enemy_start.x);
    EXPECT_EQ(objects[1].x, -999.0);
    EXPECT_EQ(game_progress.pellets_left, 0);
    EXPECT_EQ(cell(2, 1).lower[0], 0);
}

TEST_F(LevelSetupTest, UnloadReleasesTheLevel) {
    setup(kSmallMaze);
    Unload_Level();
    EXPECT_EQ(level_loaded, 0);
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(WaterTable.x, nullptr);
    EXPECT_EQ(colour_table_count, 0);
    EXPECT_EQ(RowLengthTable, nullptr);
    Unload_Level();  // nothing left to release
}

// The world lists name the level's files; world and level numbers outside
// the lists are refused before anything is read with them.
TEST_F(LevelSetupTest, ChangeLevelLoadsTheListedLevel) {
    write_maze(kSmallMaze);
    char stem[] = "TEST", song[] = "";
    WorldInfo saved = WorldList[1];
    WorldList[1].level_count = 1;
    WorldList[1].level[0] = {stem, song, {100, 100, 100, 100, 100}};
    timer_ticks = 40;
    change_level(2, 1);
    EXPECT_EQ(level_loaded, 1);
    EXPECT_STREQ(level_definition_path, "LEVEL\\TEST.DEF");
    EXPECT_STREQ(level_map_path, "LEVEL\\TEST.MAP");
    EXPECT_EQ(timer_ticks, 1);
    expect_fatal([] { change_level(2, 2); }, "Error: Wrong xlevel number in change_level!");
    expect_fatal([] { change_level(2, 0); }, "Error: Wrong xlevel number in change_level!");
    expect_fatal([] { change_level(4, 1); }, "Error: Wrong xworld number in change_level!");
    WorldList[1] = saved;
}

// The loading text ends near the right edge at the bottom, whatever its
// length; before the first level there is no font to write it with.
TEST_F(LevelSetupTest, TheLoadingTextEndsNearTheBottomRightCorner) {
    std::vector<u8> frame(320 * 200, 0);
    frame_buffer = frame.data();
    char text[] = "LOADING";
    char* const saved = game_messages[37];
    game_messages[37] = text;
    Show_Loading();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 320 * 200);
    setup(kSmallMaze);
    Show_Loading();
    int left = 320, right = 0, top = 200;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (frame[y * 320 + x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    // HUD units of 198 / 100 pixels across and 164 / 100 down: from 155 - 6 x 7
    // to the last character's right edge at 149 + 8.
    EXPECT_NEAR(left, 113 * 1.98, 2);
    EXPECT_NEAR(right, 157 * 1.98, 2);
    EXPECT_NEAR(top, 108 * 1.64, 2);
    game_messages[37] = saved;
    frame_buffer = nullptr;
}

}  // namespace
