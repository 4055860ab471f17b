#include <cmath>

#include "space_step_fixture.h"

namespace {

using FormationMotion = SpaceStepTest;

const std::string kBlank(10, ' ');
const std::vector<std::string> kOneLine = grid_level("0123334555", {"AAAAAAAAAA", kBlank, kBlank, kBlank});

// The draws a drop attempt takes are what a demo replays: the chance, up
// to 30 tries for the dropper, the kind, and 30 more tries for each free
// bombs-pool object when nobody is left to drop.
TEST_F(FormationMotion, DropAttemptsAndTheirDraws) {
    struct Case {
        const char* name;
        std::vector<u32> draws;
        int parked_from, parked_to;  // enemies parked first, slots [from, to)
        int busy_bombs;              // bombs-pool objects in use first
        int drawn;
        int dropper;                 // -1: no bomb
        s16 kind;
    };
    std::vector<u32> thirty_misses(32, 0);
    thirty_misses.back() = 1;  // kind '1'
    const Case cases[] = {
        {"chance missed", {99}, 0, 0, 0, 1, -1, 0},
        {"pool full", {0}, 0, 0, BOMB_POOL, 1, -1, 0},
        {"first try", {49, 3, 4}, 0, 0, 0, 3, 3, 3},  // "0123334555"[4] = '3'
        {"thirty misses", thirty_misses, 0, 9, 0, 32, 9, 1},
        {"nobody left", {0}, 0, 10, 0, 1 + 30 * BOMB_POOL, -1, 0},
        {"nobody left, five free", {0}, 0, 10, BOMB_POOL - 5, 1 + 30 * 5, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_level(kOneLine);
        for (int slot = c.parked_from; slot < c.parked_to; ++slot) park_object(enemy(slot));
        for (int i = 0; i < c.busy_bombs; ++i) put_bomb(i, BOMB_STRAIGHT, 400.0, 10.0);
        script_rand(c.draws);
        bomb_state.countdown = 0.1f;
        Drop_Bomb();
        EXPECT_EQ(rand_index, c.drawn);
        EXPECT_EQ(bomb_state.countdown, bomb_state.interval);
        EXPECT_EQ(busy_bombs(), c.busy_bombs + (c.dropper >= 0 ? 1 : 0));
        if (c.dropper < 0) continue;
        const s32 bomb = object_pools.bombs[c.busy_bombs];
        const WorldObject& from = object(enemy(c.dropper));
        EXPECT_EQ(parameter(bomb, 4), c.kind);
        EXPECT_EQ(object(bomb).sprite, BombKind[c.kind].sprite);
        EXPECT_EQ(parameter(bomb, 7), BombKind[c.kind].speed);
        EXPECT_EQ(parameter(bomb, 5), static_cast<s16>(from.x * 10));
        EXPECT_EQ(object(bomb).x, from.x);
        EXPECT_EQ(object(bomb).y, from.y + 0.5);
        EXPECT_EQ(object(bomb).z, from.z + 0.5);
    }
    // A level without enemies searches nothing.
    start_level(grid_level("0", {kBlank, kBlank, kBlank, kBlank}));
    script_rand({0});
    bomb_state.countdown = 0.1f;
    Drop_Bomb();
    EXPECT_EQ(rand_index, 1);
    EXPECT_EQ(busy_bombs(), 0);
}

TEST_F(FormationMotion, FiveEscalationsTightenIntervalAndChance) {
    start_level(kOneLine);
    bomb_state.interval = 15.0f;
    bomb_state.chance = 85.0f;
    int escalations = 0;
    for (int step = 0; step < 7600 && escalations < 5; ++step) {
        const float before = bomb_state.interval;
        Escalate_Bombs();
        escalations += bomb_state.interval != before;
    }
    EXPECT_EQ(escalations, 5);
    EXPECT_NEAR(bomb_state.interval, 9.3138, 1e-4);
    EXPECT_EQ(bomb_state.chance, 100.0f);
}

TEST_F(FormationMotion, SplittingBombs) {
    start_level(kOneLine);
    const double split_depth = (kSpaceRows - 6) * kSpaceCell;
    // Near the ground it breaks into three fragments, its own object first.
    const s32 bomb = put_bomb(0, BOMB_SPLITTING, 380.0, split_depth - 0.01, 16);
    Move_Bombs();
    ASSERT_EQ(busy_bombs(), 3);
    for (int k = 0; k < 3; ++k) {
        const s32 fragment = object_pools.bombs[k];
        EXPECT_EQ(parameter(fragment, 4), 10 + k);
        EXPECT_EQ(object(fragment).sprite, 36 + k);
        EXPECT_EQ(parameter(fragment, 7), 16);
    }
    // The fragments after the bomb's own object fly on in the same pass.
    EXPECT_EQ(object(bomb).x, 380.0);
    EXPECT_EQ(object(object_pools.bombs[2]).x, 380.0 - 0.3 * 0.125);
    // Shot down, the middle fragment is left out; without room, fewer.
    for (u16 b : object_pools.bombs) park_object(b);
    put_bomb(0, BOMB_SPLITTING, 380.0, 50.0, 16);
    Split_Bomb(object_pools.bombs[0], 1);
    EXPECT_EQ(busy_bombs(), 2);
    EXPECT_EQ(parameter(object_pools.bombs[0], 4), 10);
    EXPECT_EQ(parameter(object_pools.bombs[1], 4), 12);
    for (u16 b : object_pools.bombs) park_object(b);
    for (int i = 1; i < BOMB_POOL - 1; ++i) put_bomb(i, BOMB_STRAIGHT, 600.0, 10.0);
    put_bomb(0, BOMB_SPLITTING, 380.0, 50.0, 16);
    Split_Bomb(object_pools.bombs[0], 0);
    EXPECT_EQ(busy_bombs(), BOMB_POOL);
    EXPECT_EQ(parameter(object_pools.bombs[0], 4), 10);
    EXPECT_EQ(parameter(object_pools.bombs[BOMB_POOL - 1], 4), 11);
}

TEST_F(FormationMotion, HomingAndSineBombs) {
    start_level(kOneLine);
    // A homing bomb right above the ship stops on its x.
    const s32 homing = put_bomb(0, BOMB_HOMING, ship.x + 0.01, 20.0);
    Move_Bombs();
    EXPECT_EQ(object(homing).x, ship.x);
    Move_Bombs();
    EXPECT_EQ(object(homing).x, ship.x);
    // A sine bomb swings 1.5 either side of where it was dropped.
    const s32 sine = put_bomb(1, BOMB_SINE, 400.0, 5.0);
    parameter(sine, 5) = 4000;
    parameter(sine, 6) = 0;
    double lowest = 400.0, highest = 400.0;
    for (int step = 0; step < 150; ++step) {
        Move_Bombs();
        lowest = std::min(lowest, object(sine).x);
        highest = std::max(highest, object(sine).x);
    }
    EXPECT_NEAR(highest, 401.5, 1e-3);
    EXPECT_NEAR(lowest, 398.5, 1e-3);
}

TEST_F(FormationMotion, TheGridSweepsDescendsAndInvades) {
    start_level(grid_level("0", {"A         ", kBlank, kBlank, kBlank}));
    // The last enemy moves at a third of the formation's speed.
    const double x = object(enemy(0)).x, z = object(enemy(0)).z;
    Move_Grid();
    EXPECT_DOUBLE_EQ(object(enemy(0)).x, x + (Level_Info(1).speed / 3.0f) * 0.3);
    // At the edge only the one that crossed is clamped, and all step down.
    start_level(grid_level("0", {"AAAAAAAAAA", kBlank, kBlank, kBlank}));
    formation.x_velocity = -0.1f;
    place_object(enemy(0), 30 * kSpaceCell + 0.001, -10.0, z);
    const double second = object(enemy(1)).x;
    Move_Grid();
    const float speed = Level_Info(1).speed / 12.0f;
    EXPECT_EQ(object(enemy(0)).x, 30.0 * kSpaceCell);
    EXPECT_DOUBLE_EQ(object(enemy(1)).x, second - speed * 0.3);
    EXPECT_EQ(formation.x_velocity, speed);
    EXPECT_EQ(object(enemy(1)).z, z + 0.25);
    // Deeper than the bases' row less nothing: the invasion, and no more descent.
    for (int slot = 0; slot < 10; ++slot) place_object(enemy(slot), object(enemy(slot)).x, -10.0, 8 * kSpaceCell);
    place_object(enemy(9), 46 * kSpaceCell - 0.001, -10.0, 8 * kSpaceCell);
    Move_Grid();
    EXPECT_EQ(formation.invasion, 1);
    EXPECT_EQ(formation.stop_descending, 1);
    EXPECT_EQ(formation.erosion_timer, 0.0f);
    place_object(enemy(0), 30 * kSpaceCell + 0.001, -10.0, 8 * kSpaceCell + 0.25);
    Move_Grid();
    EXPECT_EQ(object(enemy(1)).z, 8 * kSpaceCell + 0.25);
}

TEST_F(FormationMotion, RingsTurnAndWrap) {
    read_levels({"!2", "@38", "#20", "$50", "%0", "^A" + std::string(15, ' '), "&" + std::string(12, ' '),
                 "*" + std::string(8, ' '), "(" + std::string(4, ' ')});
    Setup_Level(0, 0);
    camera.fly_in = 0;
    ASSERT_EQ(formation.size, 1);
    parameter(enemy(0), 4) = 6279;
    Move_Rings();
    const float speed = Level_Info(1).speed / 4.0f;
    const s32 turned = static_cast<s32>(6279 + 5 * (speed * 8.0)) - 6280;
    EXPECT_EQ(parameter(enemy(0), 4), turned);
    const double sway = std::sin(static_cast<double>(static_cast<float>(speed * 0.05))) * 15.0;
    EXPECT_NEAR(object(enemy(0)).x, 38 * kSpaceCell + 24.0 * std::sin(turned * 0.001) + sway, 1e-6);
    EXPECT_NEAR(object(enemy(0)).z, 4 * kSpaceCell + 7.0 * std::cos(turned * 0.001), 1e-6);
}

// A mothership comes with two draws: its look and its side.
TEST_F(FormationMotion, TheMothershipLaunchesAndCrosses) {
    start_level(kOneLine);
    script_rand({2, 1});
    mothership.delay_timer = 0.2f;
    Move_Mothership();
    EXPECT_EQ(rand_index, 2);
    const s32 ship_object = enemy(formation.mothership_slot);
    EXPECT_EQ(object(ship_object).sprite, 17);
    EXPECT_EQ(object(ship_object).x, 50.0 * kSpaceCell);
    EXPECT_EQ(object(ship_object).z, 2.0 * kSpaceCell);
    EXPECT_EQ(mothership.left, 2);
    EXPECT_EQ(mothership.delay_timer, static_cast<float>(Level_Info(1).mothership_delay));
    EXPECT_FLOAT_EQ(mothership.x_step, -(Level_Info(1).mothership_speed * 0.3f * 0.01f));
    int steps = 0;
    while (!is_parked(ship_object) && steps < 10000) {
        Move_Mothership();
        ++steps;
    }
    EXPECT_NEAR(steps, 26 * kSpaceCell / -mothership.x_step, 1.0);  // across the far end
    EXPECT_EQ(rand_index, 2);
    // None comes while the formation is gone.
    formation.alive = 0;
    mothership.delay_timer = 0.0f;
    Move_Mothership();
    EXPECT_TRUE(is_parked(ship_object));
}

}  // namespace
