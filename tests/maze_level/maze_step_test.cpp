#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "maze_level/maze_level_fixture.h"
#include "mazegame/maze_step.h"
#include "mazegame/step_height.h"
#include "shell/game_data.h"

namespace {

class MazeStepTest : public MazeLevelTest {
protected:
    void steps(s32 n) {
        for (s32 i = 0; i < n; ++i) Maze_Step();
    }
    // The player stands at the centre of cell (column, row).
    void stand_at(int column, int row) {
        maze_player.x = column * kMazeCell + kMazeCell / 2.0;
        maze_player.z = row * kMazeCell + kMazeCell / 2.0;
    }
};

TEST_F(MazeStepTest, TheLevelStartTimerLasts167StepsThenRestartsTheReplay) {
    setup({"#####", "#P.E#", "#####"});
    rand_index = 7;
    demo_step_index = 9;
    steps(166);
    EXPECT_GT(level_start_timer, 0.0f);
    EXPECT_EQ(rand_index, 7);
    steps(1);
    EXPECT_EQ(level_start_timer, 0.0f);
    EXPECT_EQ(rand_index, 0);
    EXPECT_EQ(demo_step_index, 0);
    rand_index = 3;
    steps(1);  // the countdown's end resets once
    EXPECT_EQ(rand_index, 3);
    EXPECT_EQ(step_counter, 168);
}

// A key's doors sink (kinds 0-2) or rise (3-4) one unit per 1/0.3 steps and
// stop exactly 50 units from where they stood; other kinds stay.
TEST_F(MazeStepTest, DoorsMoveFiftyUnitsIn167Steps) {
    setup({"########", "#P00.3E#", "#1.....#", "########"});
    DoorTable[0].opening = 1;
    DoorTable[3].opening = 1;
    steps(12);
    EXPECT_EQ(cell(2, 1).lower[0], 47);  // 3.6 time units
    EXPECT_EQ(cell(2, 1).upper[3], 147);
    EXPECT_EQ(cell(5, 1).lower[0], -47);
    EXPECT_EQ(cell(1, 2).lower[0], 50);  // kind 1: no key
    steps(154);
    EXPECT_EQ(cell(2, 1).lower[0], 1);
    EXPECT_EQ(DoorTable[0].opening, 1);
    steps(1);
    for (const int column : {2, 3}) {
        for (s32 k = 0; k < 4; ++k) {
            EXPECT_EQ(cell(column, 1).lower[k], 0);
            EXPECT_EQ(cell(column, 1).upper[k], 100);
        }
    }
    EXPECT_EQ(cell(5, 1).lower[0], 0);
    EXPECT_EQ(DoorTable[0].opening, 0);
    EXPECT_EQ(DoorTable[3].opening, 0);
    steps(50);
    EXPECT_EQ(cell(2, 1).lower[0], 0);
}

// A second key of the same kind, early or late, only sets the flag again.
TEST_F(MazeStepTest, TwoKeysOfAKindStillOpenTheDoorsFiftyUnits) {
    setup({"######", "#P0.E#", "#....#", "######"});
    DoorTable[0].opening = 1;
    steps(40);
    DoorTable[0].opening = 1;
    steps(200);
    EXPECT_EQ(cell(2, 1).lower[0], 0);
    DoorTable[0].opening = 1;
    steps(4);  // more whole units pass, the door snaps back to its target
    EXPECT_EQ(cell(2, 1).lower[0], 0);
    EXPECT_EQ(cell(2, 1).upper[0], 100);
    EXPECT_EQ(DoorTable[0].opening, 0);
}

// Water cells follow one wave along z: a cell's front edge is its row
// edge below, its back edge its own row edge, the ceiling on the floor.
TEST_F(MazeStepTest, WaterFollowsTheWave) {
    setup({"#####", "#PWE#", "#.W.#", "#.WWW"});  // water down to the last row
    steps(25);
    const s32 counter = step_counter - 1;  // the step's own counter
    const double rate = 0.3 * 1.3;
    const double base = -8.0 - 8.0 * std::sin(counter * rate / 30.0);
    const auto altitude = [&](s32 r) {
        return static_cast<s32>(base - 5.0 * std::sin((9.0 * r + counter) * rate * 0.125) - 5.0);
    };
    for (const int row : {1, 2, 3}) {
        const WorldCell& c = cell(2, row);
        EXPECT_EQ(c.lower[CORNER_LEFT_FRONT], altitude(row + 1)) << row;
        EXPECT_EQ(c.lower[CORNER_RIGHT_FRONT], altitude(row + 1)) << row;
        EXPECT_EQ(c.lower[CORNER_LEFT_BACK], altitude(row)) << row;
        EXPECT_EQ(c.lower[CORNER_RIGHT_BACK], altitude(row)) << row;
        for (s32 k = 0; k < 4; ++k) EXPECT_EQ(c.upper[k], c.lower[k]);
    }
    // Neighbours along z share their edge; along x they are level.
    EXPECT_EQ(cell(2, 1).lower[CORNER_LEFT_FRONT], cell(2, 2).lower[CORNER_LEFT_BACK]);
    EXPECT_EQ(cell(3, 3).lower[CORNER_LEFT_FRONT], cell(2, 3).lower[CORNER_RIGHT_FRONT]);
    EXPECT_EQ(cell(4, 3).lower[CORNER_LEFT_FRONT], altitude(4));  // the edge below the last row
}

TEST_F(MazeStepTest, LampsAreLitOnlyUnderAPlayerOnTheGround) {
    setup({"#######", "#PLL.E#", "#######"});
    stand_at(2, 1);
    steps(1);
    EXPECT_EQ(cell(2, 1).brightness, CELL_LIT);
    steps(5);  // standing still keeps it lit
    EXPECT_EQ(cell(2, 1).brightness, CELL_LIT);
    maze_player.jump_height = 5.0;  // in the air over the lamp
    steps(1);
    EXPECT_EQ(cell(2, 1).brightness, CELL_DARK);
    maze_player.jump_height = 0.0;
    steps(1);
    EXPECT_EQ(cell(2, 1).brightness, CELL_LIT);
    stand_at(3, 1);  // on to the next lamp: the first goes dark
    steps(1);
    EXPECT_EQ(cell(2, 1).brightness, CELL_DARK);
    EXPECT_EQ(cell(3, 1).brightness, CELL_LIT);
    stand_at(4, 1);
    steps(1);
    EXPECT_EQ(cell(3, 1).brightness, CELL_DARK);
}

TEST_F(MazeStepTest, LightTilesStayLit) {
    setup({"######", "#Pl.E#", "######"});
    stand_at(2, 1);
    maze_player.jump_height = 3.0;
    steps(1);
    EXPECT_EQ(cell(2, 1).brightness, CELL_DARK);
    maze_player.jump_height = 0.0;
    steps(1);
    stand_at(3, 1);
    steps(1);
    EXPECT_EQ(cell(2, 1).brightness, CELL_LIT);
}

// Deadly tiles kill a player on the ground, once, and never after the level
// is complete.
TEST_F(MazeStepTest, DeadlyTilesKillOnTheGround) {
    setup({"######", "#PX.E#", "######"});
    stand_at(2, 1);
    maze_player.jump_height = 1.0;
    steps(1);
    EXPECT_EQ(maze_player.death_state, 0);
    maze_player.jump_height = 0.0;
    level_complete = 1;
    steps(1);
    EXPECT_EQ(maze_player.death_state, 0);
    level_complete = 0;
    steps(1);
    EXPECT_EQ(maze_player.death_state, 2);
    maze_player.death_state = 1;  // dying already
    steps(1);
    EXPECT_EQ(maze_player.death_state, 1);
}

TEST_F(MazeStepTest, BounceTilesStartAJumpFromTheGround) {
    setup({"######", "#PB.E#", "######"});
    stand_at(2, 1);
    maze_player.death_state = 1;
    steps(1);
    EXPECT_EQ(maze_player.jumping, 0);
    maze_player.death_state = 0;
    maze_player.jump_phase = 2.0;
    steps(1);
    EXPECT_EQ(maze_player.jumping, 1);
    EXPECT_EQ(maze_player.jump_phase, 0.0);
}

TEST_F(MazeStepTest, PortalsNameTheirWorldAndOnlyOddTilesEnter) {
    setup({"##########", "#Pabcdef.E", "##########"});
    const struct {
        int column;
        u8 world, entry;
    } cases[] = {{2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {5, 2, 2}, {6, 3, 0}, {7, 3, 3}, {8, 0, 0}};
    for (const auto& c : cases) {
        stand_at(c.column, 1);
        steps(1);
        EXPECT_EQ(portal_world, c.world) << c.column;
        EXPECT_EQ(portal_entry, c.entry) << c.column;
    }
}

// Pellets 7-9 spin: their widths follow four phases in index order.
TEST_F(MazeStepTest, SpinningPelletsTakeTheFourWidthsInTurn) {
    setup({"#######", "#P.o.E#", "#######"}, {{7, 2, 1}, {8, 3, 1}, {9, 4, 1}, {7, 4, 1}, {8, 2, 1}, {10, 4, 1}});
    step_counter = 30;
    steps(1);
    s32 next = 0;
    for (s32 i = 1; i <= 7; ++i) {
        if (objects[i].sprite < 7 || objects[i].sprite > 9) {
            EXPECT_EQ(objects[i].width, 8) << i;
            continue;
        }
        const s32 w = std::abs(static_cast<s32>(20.0 * std::sin(0.7 * (next % 4) + 30 * 0.3 * 0.1)));
        EXPECT_EQ(objects[i].width, std::max(3, w)) << i;
        ++next;
    }
    EXPECT_EQ(next, 5);
}

TEST_F(MazeStepTest, TheFrightenedTimeRunsOutAndCalmsTheGhosts) {
    setup({"#####", "#P.E#", "#####"});
    frightened_timer = 0.5;
    EnemyTable[0].frightened = EnemyTable[3].frightened = 1;
    steps(1);
    EXPECT_EQ(EnemyTable[0].frightened, 1);
    steps(1);
    EXPECT_EQ(frightened_timer, 0.0);
    EXPECT_EQ(EnemyTable[0].frightened, 0);
    EXPECT_EQ(EnemyTable[3].frightened, 0);
}

// A playing demo counts its steps after the countdown, ends at its step
// count, and no step runs after it ended.
TEST_F(MazeStepTest, ADemoEndsAtItsStepCount) {
    setup({"#####", "#P.E#", "#####"});
    demo_playback = 1;
    demo_step_count = 3;
    demo_step_index = 50;
    steps(166);
    EXPECT_EQ(demo_step_index, 50);
    steps(1);  // the countdown ends: the replay starts over and this step is its first
    EXPECT_EQ(demo_step_index, 1);
    steps(2);
    EXPECT_EQ(demo_step_index, 3);
    EXPECT_EQ(demo_over, 0);
    steps(1);
    EXPECT_EQ(demo_over, 1);
    const s32 counter = step_counter;
    steps(5);
    EXPECT_EQ(step_counter, counter);
    demo_playback = 0;
    steps(1);
    EXPECT_EQ(demo_over, 0);
}

TEST_F(MazeStepTest, ADemoPastTheTableIsFatal) {
    setup({"#####", "#P.E#", "#####"});
    demo_playback = 1;
    demo_step_count = 30000;
    level_start_timer = 0.0f;
    demo_step_index = PLAYER_MOVEMENT_TABLE_SIZE - 2;
    steps(1);
    expect_fatal([] { Maze_Step(); }, "Error: Too many demo steps...");
}

TEST_F(MazeStepTest, NothingMovesWithoutALevel) {
    step_counter = 5;
    Maze_Step();
    EXPECT_EQ(step_counter, 5);
}

}  // namespace
