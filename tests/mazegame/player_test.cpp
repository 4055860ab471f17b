// The player's share of the maze step: speeds, turning, eating, extra lives,
// jumps, arrows, death and completion, on small generated mazes.
#include <gtest/gtest.h>

#include "maze_play_fixture.h"
#include "mazegame/maze_directions.h"
#include "mazegame/game_tables.h"
#include "mazegame/world_list.h"
#include "tile3d/viewport.h"

namespace {

// An open room of 7 x 5 cells; the enemies sealed in a pocket below it.
const std::vector<std::string> kRoom = {
    "#########",
    "#.......#",
    "#.......#",
    "#...P...#",
    "#.......#",
    "#.......#",
    "#########",
    "#E#######",
    "#########",
};

constexpr int kColumn = 4, kRow = 3;  // the player's start
constexpr int kSpotColumn = 6, kSpotRow = 1;  // a cell the player does not reach before a test puts it there

class PlayerTest : public MazePlayTest {
protected:
    // One step of the player's share alone, at this step's speeds.
    void player_step() {
        Step_Speeds();
        Step_Player();
    }
    void hold(u8 scan_code) { keys_[scan_code] = 1; }
    void release_all() { keys_.fill(0); }
    void raise(int column, int row, int by) {
        for (auto& corner : cell(column, row).lower) corner = static_cast<s16>(corner + by);
    }
    double centre(int n) const { return n * kMazeCell + kMazeCell / 2.0; }
};

TEST(PlayerSpeeds, FollowTheLevelsEnemySpeedOnTheFirstWorldsLap) {
    const WorldInfo saved = WorldList[0];
    const GameProgress saved_progress = game_progress;
    time_step = 0.3;
    WorldList[0].level_count = 1;
    WorldList[0].level[0].speed[0] = 100;
    WorldList[0].level[0].speed[1] = 40;
    WorldList[0].level[0].speed[2] = 200;
    WorldList[0].level[0].speed[4] = 120;
    const struct {
        int lap, level;
        double ghost, player;
    } cases[] = {
        {1, 1, 0.75, 1.2},        // 100: the player's least speed is 1.2
        {2, 1, 0.3, 1.2},         // 40
        {3, 1, 1.5, 1.35},        // 200: the player keeps at 0.9 of the ghosts
        {5, 1, 0.9, 1.2},         // 120
        {9, 1, 0.9, 1.2},         // laps past the fifth keep its speed
        {1, 2, 0.75, 1.2},        // a level the world does not list: the default 100
    };
    for (const auto& c : cases) {
        game_progress.world = 0;
        game_progress.lap[0] = c.lap;
        game_progress.level[0] = c.level;
        Step_Speeds();
        EXPECT_NEAR(ghost_speed, c.ghost, 1e-12) << "lap " << c.lap << " level " << c.level;
        EXPECT_NEAR(maze_player.speed, c.player, 1e-12) << "lap " << c.lap << " level " << c.level;
    }
    WorldList[0] = saved;
    game_progress = saved_progress;
}

TEST_F(PlayerTest, TurnsInTheTurningWindowOfItsCellOrStraightBack) {
    play(kRoom);
    run_start();
    const struct {
        u8 direction;
        int offset;      // whole units into the cell along the direction's axis
        u8 key, wanted;
        bool turns;
    } cases[] = {
        {DIRECTION_UP, 8, SCAN_LEFT, DIRECTION_LEFT, true},     // the last two thirds toward smaller z
        {DIRECTION_UP, 0, SCAN_LEFT, DIRECTION_LEFT, true},
        {DIRECTION_UP, 9, SCAN_LEFT, DIRECTION_LEFT, false},
        {DIRECTION_DOWN, 6, SCAN_RIGHT, DIRECTION_RIGHT, true},  // the half beyond the middle
        {DIRECTION_DOWN, 5, SCAN_RIGHT, DIRECTION_RIGHT, false},
        {DIRECTION_LEFT, 6, SCAN_UP, DIRECTION_UP, true},
        {DIRECTION_LEFT, 7, SCAN_UP, DIRECTION_UP, false},
        {DIRECTION_RIGHT, 6, SCAN_DOWN, DIRECTION_DOWN, true},
        {DIRECTION_RIGHT, 5, SCAN_DOWN, DIRECTION_DOWN, false},
        {DIRECTION_UP, 10, SCAN_DOWN, DIRECTION_DOWN, true},    // back, anywhere in the cell
        {DIRECTION_RIGHT, 2, SCAN_LEFT, DIRECTION_LEFT, true},
    };
    for (const auto& c : cases) {
        put_player(kColumn, kRow, c.direction);
        const double into = kMazeCell * (along_z(c.direction) ? kRow : kColumn) + c.offset + 0.5;
        (along_z(c.direction) ? maze_player.z : maze_player.x) = into;
        release_all();
        hold(c.key);
        player_step();
        EXPECT_EQ(maze_player.direction, c.turns ? c.wanted : c.direction)
            << "direction " << int(c.direction) << " offset " << c.offset;
    }
}

TEST_F(PlayerTest, TurnsIntoASideOnlyAtItsHeightUnlessOnAFreeTurnTile) {
    play(kRoom);
    run_start();
    raise(kColumn, kRow - 1, 4);
    for (s16 tile : {1, 190}) {
        cell(kColumn, kRow).tile = tile;
        put_player(kColumn, kRow, DIRECTION_LEFT);
        hold(SCAN_UP);
        player_step();
        EXPECT_EQ(maze_player.direction, tile == 190 ? DIRECTION_UP : DIRECTION_LEFT) << tile;
    }
}

TEST_F(PlayerTest, TwoDirectionKeysAtOnceChangeNothing) {
    play(kRoom);
    run_start();
    put_player(kColumn, kRow, DIRECTION_LEFT);
    hold(SCAN_UP);
    hold(SCAN_DOWN);
    player_step();
    EXPECT_EQ(maze_player.wanted_direction, DIRECTION_LEFT);
    EXPECT_EQ(maze_player.direction, DIRECTION_LEFT);
}

TEST_F(PlayerTest, EatsWhatLiesLessThanTwentyUnitsAboveOrBelowIt) {
    const struct {
        double above;
        bool eaten;
    } cases[] = {{0.0, true}, {19.0, true}, {19.9, true}, {20.0, false}, {-19.9, true}, {-20.0, false}};
    for (const auto& c : cases) {
        play(kRoom, {{1, kSpotColumn, kSpotRow}});
        run_start();
        const s32 pellets = game_progress.pellets_left;
        put_player(kSpotColumn, kSpotRow, DIRECTION_LEFT);
        maze_player.height = objects[1].y + c.above;
        player_step();
        EXPECT_EQ(objects[1].x == -999.0, c.eaten) << c.above;
        EXPECT_EQ(game_progress.pellets_left, c.eaten ? pellets - 1 : pellets) << c.above;
        Unload_Level();
    }
}

TEST_F(PlayerTest, PelletsScoreTenPowerPelletsFrightenAndKeysOpenTheirDoors) {
    play(kRoom, {{1, 3, kSpotRow}, {1, 2, kSpotRow}, {10, kSpotColumn, kSpotRow}, {22, kSpotColumn, kSpotRow + 1}});
    run_start();
    game_progress.score = 0;
    put_player(kSpotColumn, kSpotRow, DIRECTION_LEFT);
    player_step();
    EXPECT_EQ(game_progress.score, 50);
    EXPECT_EQ(frightened_timer, 200.0);
    EXPECT_NEAR(maze_player.grow_timer, 1.0 + 0.3, 1e-9);  // grown by its first step already
    EXPECT_EQ(objects[player_object].height, 10 + 1);
    for (s32 i = 0; i < ghost_count; ++i) EXPECT_EQ(EnemyTable[i].frightened, 1) << i;

    put_player(3, kSpotRow, DIRECTION_LEFT);
    player_step();
    EXPECT_EQ(game_progress.score, 60);
    EXPECT_EQ(game_progress.pellets_left, 1);

    put_player(kSpotColumn, kSpotRow + 1, DIRECTION_LEFT);
    player_step();
    EXPECT_EQ(DoorTable[2].opening, 1);
    EXPECT_EQ(DoorTable[1].opening, 0);
}

TEST_F(PlayerTest, APowerPelletWhileFrightenedRenewsTheTimeButNotTheGrowth) {
    play(kRoom, {{10, kSpotColumn, kSpotRow}});
    run_start();
    frightened_timer = 150.0;
    maze_player.grow_timer = 0.0;
    put_player(kSpotColumn, kSpotRow, DIRECTION_LEFT);
    player_step();
    EXPECT_EQ(frightened_timer, 200.0);
    EXPECT_EQ(maze_player.grow_timer, 0.0);
    EXPECT_EQ(objects[player_object].height, 10 + 20);  // drawn 20 larger, not growing again
}

// The check runs before the eating, so the pellet that reaches 10,000 gives
// its life in the next step; the threshold then moves to 30,000 at once, and
// a second gain right after gives nothing more.
TEST_F(PlayerTest, TheExtraLifeComesTheStepAfterTheThresholdAndOnlyOnce) {
    const s32 thresholds[EXTRA_LIFE_COUNT] = {10000, 30000, 50000, 75000, 100000, 200000, 300000, 400000, 500000, 1000000};
    std::copy(std::begin(thresholds), std::end(thresholds), ExtraLifeTable);
    play(kRoom, {{1, 3, kSpotRow}, {1, 2, kSpotRow}});
    run_start();
    game_progress.score = 9990;
    const s32 lives = game_progress.lives;
    put_player(6, kRow, DIRECTION_LEFT);
    player_step();  // a gain below the threshold
    player_step();  // no gain: the threshold above the score
    EXPECT_EQ(next_extra_life, 10000);

    put_player(3, kSpotRow, DIRECTION_LEFT);
    player_step();
    EXPECT_EQ(game_progress.score, 10000);
    EXPECT_EQ(game_progress.lives, lives);

    put_player(6, kRow, DIRECTION_LEFT);
    game_progress.score += 200;  // a ghost eaten right after
    player_step();
    EXPECT_EQ(game_progress.lives, lives + 1);
    EXPECT_EQ(extra_life_banner_timer, 80.0);
    EXPECT_EQ(next_extra_life, 30000);

    game_progress.score += 200;
    player_step();
    EXPECT_EQ(game_progress.lives, lives + 1);
    player_step();
    EXPECT_EQ(next_extra_life, 30000);

    game_progress.score = 1000000;  // one life for a gain past several thresholds
    player_step();
    EXPECT_EQ(game_progress.lives, lives + 2);
    player_step();
    EXPECT_EQ(next_extra_life, NO_EXTRA_LIFE);
}

TEST_F(PlayerTest, AJumpLasts105StepsExceptOnGlue) {
    play(kRoom);
    run_start();
    hold(SCAN_JUMP);
    Maze_Step();
    release_all();
    ASSERT_EQ(maze_player.jumping, 1);
    int steps = 1;
    double highest = 0.0;
    while (maze_player.jumping) {
        Maze_Step();
        highest = std::max(highest, maze_player.jump_height);
        ++steps;
    }
    EXPECT_EQ(steps, 105);
    EXPECT_NEAR(highest, 60.0, 0.05);
    Maze_Step();
    EXPECT_EQ(maze_player.jump_height, 0.0);

    cell(cell_of(maze_player.x), cell_of(maze_player.z)).tile = 100;
    hold(SCAN_JUMP);
    Maze_Step();
    EXPECT_EQ(maze_player.jumping, 0);
}

TEST_F(PlayerTest, EveryLevelStartBeginsWithAJump) {
    play(kRoom);
    Maze_Step();
    EXPECT_EQ(maze_player.jumping, 1);
    EXPECT_EQ(maze_player.x, player_start.x);  // it does not move before the countdown ends
}

// Arrows push even during the level-start time, when the player cannot move.
TEST_F(PlayerTest, ArrowsPushAndSteer) {
    play(kRoom);
    const struct {
        s16 tile;
        u8 facing;
        double dx, dz;
        u8 direction, wanted;
    } cases[] = {
        {125, DIRECTION_UP, -0.6, 0.0, DIRECTION_UP, DIRECTION_LEFT},        // soft: half speed, steers
        {120, DIRECTION_LEFT, 0.0, 0.6, DIRECTION_LEFT, DIRECTION_DOWN},
        {125, DIRECTION_RIGHT, -0.6, 0.0, DIRECTION_RIGHT, DIRECTION_RIGHT}, // against a soft arrow: no steering
        {133, DIRECTION_UP, 1.2, 0.0, DIRECTION_RIGHT, DIRECTION_RIGHT},     // hard: full speed, turns
        {118, DIRECTION_DOWN, 0.0, -1.2, DIRECTION_UP, DIRECTION_UP},
    };
    for (const auto& c : cases) {
        cell(kColumn, kRow).tile = c.tile;
        put_player(kColumn, kRow, c.facing);
        player_step();
        EXPECT_NEAR(maze_player.x, centre(kColumn) + c.dx, 1e-9) << c.tile;
        EXPECT_NEAR(maze_player.z, centre(kRow) + c.dz, 1e-9) << c.tile;
        EXPECT_EQ(maze_player.direction, c.direction) << c.tile;
        EXPECT_EQ(maze_player.wanted_direction, c.wanted) << c.tile;
    }
}

TEST_F(PlayerTest, AnArrowCannotPushOntoAnotherHeightNorBeWalkedAgainst) {
    play(kRoom);
    cell(kColumn, kRow).tile = 128;  // hard, toward smaller x
    raise(kColumn - 1, kRow, 4);
    put_player(kColumn, kRow, DIRECTION_LEFT);
    maze_player.x = kColumn * kMazeCell + 0.5;
    player_step();
    EXPECT_EQ(maze_player.x, kColumn * kMazeCell + 0.5);

    run_start();
    cell(kColumn, kRow).tile = 1;
    cell(kColumn - 1, kRow).tile = 133;  // hard, toward larger x
    raise(kColumn - 1, kRow, -4);
    put_player(kColumn, kRow, DIRECTION_LEFT);
    maze_player.x = kColumn * kMazeCell + 0.5;
    player_step();
    EXPECT_EQ(maze_player.x, kColumn * kMazeCell + 0.5);
}

TEST_F(PlayerTest, WallsStopThePlayerAtTheMiddleOfItsCell) {
    play(kRoom);
    run_start();
    put_player(1, kRow, DIRECTION_LEFT);
    for (int i = 0; i < 10; ++i) player_step();
    EXPECT_EQ(maze_player.x, centre(1));
    EXPECT_EQ(maze_player.z, kRow * kMazeCell + 7);  // drawn toward 7 of 12 while moving across
}

// A deadly tile kills a player on the ground: the death animation plays,
// then the player rises 1.0 to past 210 by 0.9 a step, and the life is lost.
TEST_F(PlayerTest, DeathOnADeadlyTileTakesTheAnimationThenTheRise) {
    play(kRoom);
    run_start();
    cell(2, 1).tile = 105;
    put_player(2, 1, DIRECTION_LEFT);
    Maze_Step();
    ASSERT_EQ(maze_player.death_state, 1);
    EXPECT_EQ(maze_camera.distance_offset, -185);
    int animation_steps = 0;
    while (Object_EStuff[player_object].loops != 0) {
        EXPECT_EQ(maze_player.death_rise, 0.0f);
        Maze_Step();
        ++animation_steps;
    }
    EXPECT_EQ(animation_steps, 10);  // 9 units of animation time at 0.9 a step
    int rise_steps = maze_player.death_rise > 0.0f ? 1 : 0;
    while (!life_lost) {
        Maze_Step();
        ++rise_steps;
    }
    EXPECT_EQ(rise_steps, 233);
    EXPECT_EQ(objects[player_object].sprite, 103);
    EXPECT_EQ(maze_camera.distance_offset, -50);
}

TEST_F(PlayerTest, ADeathInADemoEndsTheDemo) {
    play(kRoom);
    run_start();
    demo_playback = 1;
    demo_step_count = PLAYER_MOVEMENT_TABLE_SIZE - 1;
    cell(2, 1).tile = 105;
    put_player(2, 1, DIRECTION_LEFT);
    for (int i = 0; i < 400 && !demo_over; ++i) Maze_Step();
    EXPECT_EQ(demo_over, 1);
    EXPECT_EQ(life_lost, 0);
    const s32 step = step_counter;
    Maze_Step();
    EXPECT_EQ(step_counter, step);  // no step runs after the demo is over
}

TEST_F(PlayerTest, TheLastPelletCompletesTheLevelEvenWhenAGhostTouchesThePlayer) {
    for (bool last_pellet : {true, false}) {
        std::vector<MazeObject> pellets = {{1, kSpotColumn, kSpotRow}};
        if (!last_pellet) pellets.push_back({1, 1, 5});
        play(kRoom, pellets);
        run_start();
        put_player(kSpotColumn, kSpotRow, DIRECTION_LEFT);
        Enemy& ghost = EnemyTable[0];
        ghost.in_house = ghost.waiting = 0;
        ghost.x = maze_player.x;
        ghost.z = maze_player.z;
        Maze_Step();
        EXPECT_EQ(level_complete, last_pellet);
        EXPECT_EQ(maze_player.death_state, last_pellet ? 0 : 1);
        if (last_pellet) {
            EXPECT_EQ(maze_player.won, 1);
            EXPECT_EQ(level_start_timer, 130.0f);
            EXPECT_EQ(maze_camera.distance_offset, -150);
            EXPECT_EQ(maze_camera.height_offset, (-22 + 10) * 24 / 22);
            EXPECT_FLOAT_EQ(maze_camera.distance_factor, 350.0f / 30.0f);
        }
        Unload_Level();
    }
}

TEST_F(PlayerTest, ADemoNeverCompletesTheLevel) {
    play(kRoom, {{1, kSpotColumn, kSpotRow}});
    run_start();
    demo_playback = 1;
    demo_step_count = PLAYER_MOVEMENT_TABLE_SIZE - 1;
    put_player(kSpotColumn, kSpotRow, DIRECTION_LEFT);
    Maze_Step();
    EXPECT_EQ(game_progress.pellets_left, 0);
    EXPECT_EQ(level_complete, 0);
}

TEST_F(PlayerTest, ALevelWithoutItsAnimationsEndsAtTheWinOrTheDeath) {
    play(kRoom, {{1, kSpotColumn, kSpotRow}}, false);
    run_start();
    put_player(kSpotColumn, kSpotRow, DIRECTION_LEFT);
    expect_fatal([] { Maze_Step(); }, "Error: Cant find animated sprite bitmap 'spr_animated_player_win'");
}

TEST_F(PlayerTest, ThePauseKeyTogglesOncePerGuardAndTheCheatLeavesOnePellet) {
    play(kRoom, {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}});
    hold(SCAN_PAUSE);
    hold(SCAN_CHEAT);
    Step_Pause_Keys();
    EXPECT_EQ(game_paused, 1);
    EXPECT_EQ(key_repeat_guard, 24.0f);
    EXPECT_EQ(game_progress.pellets_left, 1);
    Step_Pause_Keys();
    EXPECT_EQ(game_paused, 1);
    key_repeat_guard = 0.0f;
    demo_playback = 1;
    Step_Pause_Keys();
    EXPECT_EQ(game_paused, 1);
}

// The camera comes in from 60 units behind the player to 200 after a level
// start, closes in during the death animation and keeps 150 behind the rise.
TEST_F(PlayerTest, TheCameraPullsBackAfterTheStartAndClosesInAtADeath) {
    play(kRoom);
    Maze_Step();
    EXPECT_NEAR(maze_camera.distance, 60.0 + 0.9, 1e-9);
    EXPECT_NEAR(maze_camera.height, -43.0 + 0.3, 1e-9);  // from the horizon's raise, back to 0
    steps(200);
    EXPECT_EQ(maze_camera.distance, 200.0);
    EXPECT_EQ(maze_camera.height, 0.0);
    cell(2, 1).tile = 105;
    put_player(2, 1, DIRECTION_LEFT);
    steps(10);
    EXPECT_LT(maze_camera.distance, 170.0);
    steps(50);
    EXPECT_EQ(maze_camera.distance, 150.0);
}

}  // namespace
