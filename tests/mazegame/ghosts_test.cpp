// The ghosts and the fruits: their decisions against a scripted random
// table, with the exact number of draws a demo depends on; their release
// from the house; what they are worth when eaten and how they come back.
#include <gtest/gtest.h>

#include "maze_play_fixture.h"
#include "mazegame/maze_directions.h"
#include "tile3d/renderer.h"

namespace {

// A corridor along row 1 with a side way down at column 3; the player and
// the house sealed in pockets below.
const std::vector<std::string> kCrossing = {
    "#########",
    "#.......#",
    "###.#####",
    "###.#####",
    "#########",
    "#P#E#####",
    "#########",
};

// A corridor along row 1 ending at column 1; the player below and to the
// right of it.
const std::vector<std::string> kDeadEnd = {
    "#########",
    "#.....###",
    "#########",
    "#######P#",
    "#E#######",
    "#########",
};

class GhostsTest : public MazePlayTest {
protected:
    // Every enemy waiting out of the way, so that a test moves only the ones
    // it sets roaming.
    void park_enemies() {
        for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
            Enemy& e = EnemyTable[i];
            e.in_house = e.waiting = 1;
            e.release_timer = 1.0e6f;
        }
    }
    // Enemy `i` roaming at (x, row's centre) toward `direction`, its last
    // decision made in `decided_column` of that row.
    Enemy& roam(s32 i, double x, int row, u8 direction, int decided_column) {
        Enemy& e = EnemyTable[i];
        e.in_house = e.waiting = 0;
        e.x = x;
        e.z = row * kMazeCell + kMazeCell / 2.0;
        e.direction = e.previous_direction = direction;
        e.decision_column = decided_column;
        e.decision_row = row;
        e.turn_slowdown = 0.0f;
        return e;
    }
    // A demo replaying `values`, started after the level's countdown.
    void start_scripted(const std::vector<u32>& values) {
        run_start();
        park_enemies();
        script_randoms(values);
        demo_step_count = PLAYER_MOVEMENT_TABLE_SIZE - 1;
        demo_step_index = 0;
    }
};

// At each new cell's middle one draw of 6: a blocked side or the way back
// keeps the direction, an open side turns the ghost.
TEST_F(GhostsTest, AtACrossingOneDrawTurnsTheGhostIntoAnOpenSideOnly) {
    play(kCrossing);
    start_scripted({0, 3, 1});  // column 5: up (a wall); column 4: back; column 3: down (open)
    Enemy& ghost = roam(0, 6 * kMazeCell + 6.5, 1, DIRECTION_LEFT, 6);
    int steps_taken = 0;
    while (ghost.direction == DIRECTION_LEFT && steps_taken < 100) {
        Maze_Step();
        ++steps_taken;
    }
    EXPECT_EQ(ghost.direction, DIRECTION_DOWN);
    EXPECT_EQ(cell_of(ghost.x), 3);
    EXPECT_EQ(rand_index, 3);
    EXPECT_EQ(ghost.turn_slowdown, 20.0f);
    EXPECT_EQ(objects[enemy_object[0]].sprite, 120 + 2);
}

TEST_F(GhostsTest, ABlockedEnemyTriesThePlayersSideThenDrawsWithReversesRefusedInEightOfFifteen) {
    const struct {
        const char* name;
        s32 index;      // 0 a ghost, the first fruit after the ghosts
        bool frightened;
        std::vector<u32> draws;
        u8 direction;
        bool turned;
    } cases[] = {
        // down toward the player: a wall; right toward it: back, refused (8);
        // a draw of up: a wall; a draw of right: back, kept (7)
        {"chasing ghost", 0, false, {8, 0, 3, 7}, DIRECTION_RIGHT, true},
        // up away from the player: a wall; left away: the way it goes; a
        // draw of right: back, kept (0)
        {"frightened ghost", 0, true, {3, 0}, DIRECTION_RIGHT, true},
        // a fruit draws at once
        {"fruit", 4, false, {3, 7}, DIRECTION_RIGHT, true},
        // every try fails: 29 draws for a ghost (one reverse draw, then 28
        // draws of up), and it keeps trying in the next step
        {"ghost without a way", 0, false, {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0}, DIRECTION_LEFT, false},
        // 27 draws of up for a fruit: attempts 4 to 30
        {"fruit without a way", 4, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0}, DIRECTION_LEFT, false},
    };
    for (const auto& c : cases) {
        play(kDeadEnd);
        start_scripted(c.draws);
        Enemy& e = roam(c.index, kMazeCell + 6.1, 1, DIRECTION_LEFT, 1);
        e.frightened = c.frightened;
        frightened_timer = c.frightened ? 150.0 : 0.0;
        Maze_Step();
        EXPECT_EQ(rand_index, static_cast<s32>(c.draws.size())) << c.name;
        EXPECT_EQ(e.direction, c.direction) << c.name;
        EXPECT_EQ(e.x, kMazeCell + 6.1) << c.name;  // the blocked move is taken back
        if (c.turned) {
            EXPECT_EQ(e.decision_column, 1) << c.name;
            EXPECT_EQ(e.turn_slowdown, 20.0f) << c.name;
        }
        Unload_Level();
    }
}

// A ghost never crosses an edge with any height difference: a step of one
// unit stops it like a wall.
TEST_F(GhostsTest, AnyHeightDifferenceStopsAnEnemy) {
    play(kCrossing);
    start_scripted({3});
    for (auto& corner : cell(5, 1).lower) corner = 1;
    Enemy& ghost = roam(0, 6 * kMazeCell + 6.5, 1, DIRECTION_LEFT, 6);
    Maze_Step();
    EXPECT_EQ(ghost.x, 6 * kMazeCell + 6.5);
    EXPECT_EQ(ghost.direction, DIRECTION_RIGHT);
}

TEST_F(GhostsTest, GhostsLeaveTheHouseOneAfterAnotherOnceTheCountdownIsOver) {
    play(kDeadEnd);
    no_death = 1;
    const double floor = floor_height_at(enemy_start.x, enemy_start.z);
    int left[2] = {0, 0};
    for (int step = 1; step <= 1000 && !left[1]; ++step) {
        Maze_Step();
        if (level_start_timer > 0.0f) {
            EXPECT_EQ(EnemyTable[0].release_timer, 10.0f);
            EXPECT_EQ(EnemyTable[0].height, floor - 55.0);
        }
        for (int i = 0; i < 2; ++i)
            if (!left[i] && !EnemyTable[i].in_house) left[i] = step;
    }
    // The countdown's last step already counts release time: 10 units at
    // 0.3 a step, then 55 units up at 0.1. Ghost 1's 60 units take 201
    // steps, as the float time left stays a trace above 0 after 200.
    EXPECT_EQ(left[0], 166 + 34 + 550);
    EXPECT_EQ(left[1] - left[0], 201 - 34);
    EXPECT_EQ(EnemyTable[2].in_house, 1);
}

TEST_F(GhostsTest, FrightenedGhostsScoreDoublingValuesUpTo1600) {
    game_progress.lap[0] = 2;  // six ghosts
    play(kDeadEnd);
    run_start();
    park_enemies();
    ASSERT_EQ(ghost_count, 6);
    frightened_timer = 150.0;
    game_progress.score = 0;
    for (s32 i = 0; i < ghost_count; ++i) roam(i, maze_player.x, cell_of(maze_player.z), DIRECTION_LEFT, 0).frightened = 1;
    Collide_Enemies();
    EXPECT_EQ(game_progress.score, 200 + 400 + 800 + 1600 + 1600 + 1600);
    const s16 shown[] = {200, 400, 800, 1600, 1600, 1600};
    for (s32 i = 0; i < ghost_count; ++i) {
        const Enemy& e = EnemyTable[i];
        EXPECT_EQ(e.shown_score, shown[i]) << i;
        EXPECT_EQ(e.in_house, 1) << i;
        EXPECT_EQ(e.waiting, 0) << i;
        EXPECT_EQ(e.frightened, 0) << i;
        EXPECT_EQ(e.flight_distance, 250.0) << i;
    }
    Step_Enemies();
    const s16 sprites[] = {126, 127, 128, 129, 129, 129};
    for (s32 i = 0; i < ghost_count; ++i) EXPECT_EQ(objects[enemy_object[i]].sprite, sprites[i]) << i;
}

TEST_F(GhostsTest, AnEatenGhostFliesHomeAndRisesAgain) {
    play(kDeadEnd);
    run_start();
    park_enemies();
    frightened_timer = 150.0;
    Enemy& ghost = roam(0, maze_player.x, cell_of(maze_player.z), DIRECTION_LEFT, 0);
    ghost.frightened = 1;
    Collide_Enemies();
    int flight = 0;
    while (!ghost.waiting) {
        Step_Enemies();
        ++flight;
    }
    EXPECT_EQ(flight, 209);  // 250 units at 1.2 a step
    EXPECT_EQ(ghost.release_timer, 1.0f);
    Step_Enemies();
    EXPECT_EQ(ghost.x, enemy_start.x);
    EXPECT_EQ(ghost.height, floor_height_at(enemy_start.x, enemy_start.z) - 55.0);
}

TEST_F(GhostsTest, AnUnfrightenedGhostKillsAPlayerWithinHalfACellOnOrNearTheGround) {
    const struct {
        double dx, jump;
        u8 no_death_flag;
        bool killed;
    } cases[] = {{5.9, 0.0, 0, true}, {6.0, 0.0, 0, false}, {0.0, 29.9, 0, true}, {0.0, 30.0, 0, false},
                 {0.0, 0.0, 1, false}};
    for (const auto& c : cases) {
        play(kDeadEnd);
        run_start();
        park_enemies();
        roam(0, maze_player.x + c.dx, cell_of(maze_player.z), DIRECTION_LEFT, 0);
        maze_player.jump_height = c.jump;
        no_death = c.no_death_flag;
        Collide_Enemies();
        EXPECT_EQ(maze_player.death_state, c.killed ? 2 : 0) << c.dx << " " << c.jump;
        Unload_Level();
    }
}

TEST(FruitValues, AHundredPerLevelOnTheFirstLapThenAThousand) {
    const struct {
        s32 lap, level, value;
    } cases[] = {{1, 1, 100}, {1, 3, 300}, {1, 10, 1000}, {1, 24, 1000}, {2, 1, 1000}, {5, 3, 1000}};
    for (const auto& c : cases) EXPECT_EQ(Fruit_Value(c.lap, c.level), c.value) << c.lap << " " << c.level;
}

// Each fruit eaten flies higher than the one before: 550, 733, 977.
TEST_F(GhostsTest, EatenFruitsScoreTheirValueAndFlyHigherEachTime) {
    game_progress.level[0] = 3;
    play(kDeadEnd);
    run_start();
    park_enemies();
    game_progress.score = 0;
    const s32 fruit = ghost_count;
    for (double height : {550.0, 733.0, 977.0}) {
        roam(fruit, maze_player.x, cell_of(maze_player.z), DIRECTION_LEFT, 0);
        Collide_Enemies();
        EXPECT_EQ(EnemyTable[fruit].flight_distance, height);
        EXPECT_EQ(EnemyTable[fruit].shown_score, 3);
    }
    EXPECT_EQ(game_progress.score, 900);
    Step_Enemies();
    EXPECT_EQ(objects[enemy_object[fruit]].sprite, 143 + 3);
}

// A landing fruit draws ghosts until one is out of its house and waits 5000
// units above that ghost's spot; with every ghost at home, after 30 draws,
// above the house.
TEST_F(GhostsTest, ALandingFruitWaitsAboveARoamingGhost) {
    for (bool ghost_out : {true, false}) {
        play(kCrossing);
        start_scripted(std::vector<u32>(30, 0));
        if (ghost_out) {
            randoms_[0] = 0;
            randoms_[1] = 1;
            randoms_[2] = 6;  // 6 mod 4: ghost 2
            roam(2, 2 * kMazeCell + 6.5, 1, DIRECTION_LEFT, 2).height = 0.0;
        }
        const s32 fruit = ghost_count;
        Enemy& e = EnemyTable[fruit];
        e.in_house = 1;
        e.waiting = 0;
        e.flight_distance = 0.5;
        Step_Enemies();
        EXPECT_EQ(rand_index, ghost_out ? 3 : 30);
        EXPECT_EQ(e.waiting, 1);
        EXPECT_EQ(e.release_timer, 140.0f);
        EXPECT_EQ(e.x, ghost_out ? EnemyTable[2].x : enemy_start.x);  // where the ghost has just moved
        EXPECT_EQ(e.height, floor_height_at(e.x, e.z) + 5000.0);
        Unload_Level();
    }
}

TEST_F(GhostsTest, AWaitingFruitComesBackWithItsAnimationThenRoams) {
    play(kCrossing);
    start_scripted({});
    const s32 fruit = ghost_count;
    Enemy& e = EnemyTable[fruit];
    e.release_timer = 0.5f;
    e.height = 5000.0;
    Step_Enemies();
    Step_Enemies();
    EXPECT_EQ(e.release_timer, 0.0f);
    EXPECT_EQ(e.height, floor_height_at(e.x, e.z));
    EXPECT_NE(Object_EStuff[enemy_object[fruit]].loops, 0);
    EXPECT_EQ(e.waiting, 1);
    steps(12);
    EXPECT_EQ(e.waiting, 0);
    EXPECT_EQ(e.in_house, 0);
}

TEST_F(GhostsTest, APowerPelletFrightensAndTurnsRoamingAndWaitingGhostsButNotFlyingOnes) {
    play(kCrossing);
    run_start();
    park_enemies();
    roam(0, 2 * kMazeCell + 6.5, 1, DIRECTION_LEFT, 2);
    EnemyTable[1].waiting = 0;  // flying
    const u8 before[] = {EnemyTable[0].direction, EnemyTable[1].direction, EnemyTable[2].direction};
    Frighten_Ghosts();
    EXPECT_EQ(EnemyTable[0].frightened, 1);
    EXPECT_EQ(EnemyTable[0].direction, DIRECTION_RIGHT);
    EXPECT_EQ(EnemyTable[1].frightened, 0);
    EXPECT_EQ(EnemyTable[1].direction, before[1]);
    EXPECT_EQ(EnemyTable[2].frightened, 1);
    EXPECT_EQ(EnemyTable[2].direction, reverse_direction(before[2]));
    EXPECT_EQ(EnemyTable[ghost_count].frightened, 0);  // fruits are never frightened
}

// Frightened ghosts blink back to their own body in their last 80 units.
TEST_F(GhostsTest, FrightenedGhostsBlinkAtTheEnd) {
    play(kCrossing);
    park_enemies();
    const struct {
        double time;
        s16 sprite;
    } cases[] = {{150.0, 123}, {81.0, 123}, {80.0, 136}, {75.0, 136}, {70.0, 123}, {67.9, 136}};
    for (const auto& c : cases) {
        roam(3, 2 * kMazeCell + 6.5, 1, DIRECTION_LEFT, 2).frightened = 1;
        frightened_timer = c.time;
        Step_Enemies();  // during the countdown: no move, no draw
        EXPECT_EQ(objects[enemy_object[3]].sprite, c.sprite) << c.time;
    }
}

}  // namespace
