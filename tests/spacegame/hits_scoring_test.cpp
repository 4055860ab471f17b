#include "space_step_fixture.h"

namespace {

using HitsScoring = SpaceStepTest;

const std::string kBlank(10, ' ');
const std::vector<std::string> kOneLine = grid_level("0", {"AAAAAAAAAA", kBlank, kBlank, kBlank});
constexpr int kBaseRow = kSpaceRows - 5;

const WorldCell& cell(int row, int column) { return world[row * kSpaceColumns + column]; }

// The bases' row after a map reset: bases and gaps standing in it, every
// other cell blank.
TEST_F(HitsScoring, TheMapResetBuildsTheBasesRow) {
    start_level(kOneLine);
    EXPECT_EQ(formation.map_reset, 0);
    struct Case {
        int column;
        s16 tile, height;
    };
    const Case cases[] = {{30, 0, -11}, {31, 3, -6}, {32, 8, -6}, {33, 1, -10}, {34, 6, -10},
                          {43, 3, -6},  {44, 8, -6}, {45, 0, -11}, {46, 0, -11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(cell(kBaseRow, c.column).tile, c.tile);
        for (s16 h : cell(kBaseRow, c.column).lower) EXPECT_EQ(h, c.height);
        EXPECT_EQ(cell(kBaseRow, c.column).upper[0], -11);
        EXPECT_EQ(cell(kBaseRow, c.column).brightness, 15);
        EXPECT_EQ(cell(kBaseRow, c.column).light, 0);
    }
    EXPECT_EQ(cell(0, 0).tile, 0);
    EXPECT_EQ(cell(kSpaceRows - 1, kSpaceColumns - 1).lower[3], -11);
}

// A base takes 8 hits per stage through its damaged tiles to its ruin, and
// a ruin lets its gap on the right show.
TEST_F(HitsScoring, ABaseErodesThroughItsTiles) {
    start_level(kOneLine);
    const double x = 35.5 * kSpaceCell;  // base 1 on columns 35 and 36
    struct Stage {
        s16 left, right, height;
    };
    const Stage stages[] = {{4, 9, -7}, {5, 10, -8}, {2, 7, -10}};
    for (int stage = 0; stage < 3; ++stage) {
        for (int hit = 0; hit < 8; ++hit) {
            EXPECT_EQ(cell(kBaseRow, 35).tile, stage == 0 ? 3 : stages[stage - 1].left);
            Damage_Base(1, x, -10.0, kBaseRow * kSpaceCell);
        }
        SCOPED_TRACE(stage + 1);
        EXPECT_EQ(bases[1].stage, stage + 1);
        EXPECT_EQ(cell(kBaseRow, 35).tile, stages[stage].left);
        EXPECT_EQ(cell(kBaseRow, 36).tile, stages[stage].right);
        for (int column : {35, 36})
            for (s16 h : cell(kBaseRow, column).lower) EXPECT_EQ(h, stages[stage].height);
    }
    EXPECT_EQ(cell(kBaseRow, 37).tile, 6);
    EXPECT_EQ(cell(kBaseRow, 33).tile, 1);  // the gap on its left keeps its tile
    // A ruin takes no more hits; the last base has no gap to show.
    Damage_Base(1, x, -10.0, kBaseRow * kSpaceCell);
    EXPECT_EQ(bases[1].hit_points, 0);
    EXPECT_EQ(bases[1].stage, 3);
    for (int hit = 0; hit < 24; ++hit) Damage_Base(0, 43.5 * kSpaceCell, -10.0, 0.0);
    EXPECT_EQ(cell(kBaseRow, 44).tile, 7);
    EXPECT_EQ(cell(kBaseRow, 45).tile, 0);
}

// During an invasion every base is hit at once and then every 2.0 time
// units (each 7th step): 24 erosions bring them all down.
TEST_F(HitsScoring, AnInvasionErodesEveryBase) {
    start_level(kOneLine);
    formation.invasion = 1;
    formation.erosion_timer = 0.0f;
    std::vector<int> hits_at;
    for (int step = 0; step < 300; ++step) {
        const u8 before = bases[0].hit_points;
        Erode_Bases();
        if (bases[0].hit_points != before) hits_at.push_back(step);
        if (bases[0].stage == 3) break;
    }
    ASSERT_EQ(hits_at.size(), 24u);
    for (size_t i = 1; i < hits_at.size(); ++i) EXPECT_EQ(hits_at[i] - hits_at[i - 1], 7) << i;
    for (const BaseState& base : bases) EXPECT_EQ(base.stage, 3);
}

// Points per kill, doubled from the second pass on.
TEST_F(HitsScoring, TheScoreTable) {
    struct Case {
        const char* what;
        s16 sprite;  // 0: a shootable bomb
        bool mothership;
        s32 points;
    };
    const Case cases[] = {{"falling enemy", 40, false, 200}, {"low enemy", 49, false, 100},
                          {"high enemy", 50, false, 150},    {"mothership", 15, true, 1000},
                          {"bomb", 0, false, 10}};
    for (int loop : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " on pass " << loop);
            start_level(kOneLine);
            progress.loop = loop;
            progress.score = 500;
            const s32 shot = object_pools.shots[0];
            objects[shot].sprite = 20;
            apply_sprite_definition(shot);
            place_object(shot, 400.0, -9.5, 60.0);
            s32 target;
            if (c.sprite == 0) {
                target = put_bomb(5, BOMB_HOMING, 400.3, 60.3);
            } else {
                target = enemy(c.mothership ? formation.mothership_slot : 4);
                objects[target].sprite = c.sprite;
                apply_sprite_definition(target);
                place_object(target, 401.4, -10.0, 60.9);
            }
            Shot_Hits(shot);
            EXPECT_EQ(progress.score, 500 + c.points * (loop + 1));
            EXPECT_TRUE(is_parked(target));
            EXPECT_TRUE(is_parked(shot));
            const bool enemy_down = c.sprite != 0 && !c.mothership;
            EXPECT_EQ(formation.alive, enemy_down ? 9 : 10);
            // What falls from it: a body from 'A', a weapon from the mothership.
            const s32 falling = object_pools.bombs[0];
            if (c.sprite == 40) {
                EXPECT_EQ(parameter(falling, 4), BOMB_FALLING_BODY);
                EXPECT_EQ(object(falling).sprite, 39);
                EXPECT_EQ(parameter(falling, 5), 85);
                EXPECT_EQ(parameter(falling, 7), 45);
            } else if (c.mothership) {
                EXPECT_GE(parameter(falling, 4), 51);
                EXPECT_LE(parameter(falling, 4), 54);
                EXPECT_EQ(object(falling).sprite, 73 + 2 * (parameter(falling, 4) - 51));
                EXPECT_EQ(object(falling).y, -10.0);
            } else {
                EXPECT_TRUE(is_parked(falling));
            }
        }
    }
}

// A piercing shot passes through every enemy in its way, one hit each, and
// a standing base stops it; over a gap a shot flies on.
TEST_F(HitsScoring, PiercingShotsAndGaps) {
    start_level(kOneLine);
    progress.weapon = 4;
    progress.ammo = 3;
    const s32 shot = object_pools.shots[0];
    ship.fire_cooldown = 0.0f;
    Fire_Weapon(1);
    ASSERT_EQ(parameter(shot, 4), SHOT_PIERCING);
    for (int slot : {0, 1}) place_object(enemy(slot), ship.x + 0.5 * slot, -10.0, ship.z - 0.5 - 0.18);
    Move_Shots();
    EXPECT_TRUE(is_parked(enemy(0)));
    EXPECT_TRUE(is_parked(enemy(1)));
    EXPECT_FALSE(is_parked(shot));
    EXPECT_EQ(formation.alive, 8);
    // Over the gap in front of the ship it flies on, over a base it stops.
    place_object(shot, 37.5 * kSpaceCell, -9.5, (kBaseRow + 1) * kSpaceCell + 0.1);
    Move_Shots();
    EXPECT_FALSE(is_parked(shot));
    place_object(shot, 35.5 * kSpaceCell, -9.5, (kBaseRow + 1) * kSpaceCell + 0.1);
    Move_Shots();
    EXPECT_TRUE(is_parked(shot));
    EXPECT_EQ(bases[1].hit_points, 7);
}

// Only homing and splitting bombs can be shot down; a splitting one leaves
// its two outer fragments.
TEST_F(HitsScoring, WhichBombsAShotDestroys) {
    struct Case {
        s16 kind;
        bool destroyed;
        int left;
    };
    for (const Case& c : {Case{0, false, 1}, Case{1, false, 1}, Case{2, true, 0}, Case{3, false, 1},
                          Case{4, true, 0}, Case{5, true, 2}, Case{BOMB_FALLING_BODY, false, 1}}) {
        SCOPED_TRACE(c.kind);
        start_level(kOneLine);
        const s32 shot = object_pools.shots[0];
        objects[shot].sprite = 20;
        apply_sprite_definition(shot);
        place_object(shot, 400.0, -9.5, 60.0);
        put_bomb(0, c.kind, 400.0, 60.0);
        Shot_Hits(shot);
        EXPECT_EQ(is_parked(shot), c.destroyed);
        EXPECT_EQ(busy_bombs(), c.left);
        if (c.kind == BOMB_SPLITTING) {
            EXPECT_EQ(parameter(object_pools.bombs[0], 4), 10);
            EXPECT_EQ(parameter(object_pools.bombs[1], 4), 12);
        }
    }
}

TEST_F(HitsScoring, APickupArmsTheShip) {
    start_level(kOneLine);
    struct Case {
        s16 kind;
        u8 weapon;
        s32 ammo;
    };
    for (const Case& c : {Case{51, 1, 50}, Case{52, 2, 40}, Case{53, 3, 25}, Case{54, 4, 15}}) {
        put_bomb(0, c.kind, ship.x + 1.0, ship.z - 0.5);
        Move_Bombs();
        EXPECT_EQ(progress.weapon, c.weapon);
        EXPECT_EQ(progress.ammo, c.ammo);
        EXPECT_EQ(ship.dying, 0);
    }
    // Any other falling thing destroys it, but not in the attract mode.
    attract_mode = 1;
    put_bomb(0, BOMB_STRAIGHT, ship.x, ship.z - 0.5);
    Move_Bombs();
    EXPECT_EQ(ship.dying, 0);
    attract_mode = 0;
    put_bomb(0, BOMB_STRAIGHT, ship.x, ship.z - 0.5);
    Move_Bombs();
    EXPECT_EQ(ship.dying, 1);
    EXPECT_EQ(ship.height, SHIP_DEAD_HEIGHT);
}

// After a death the life is lost only when nothing falls any more.
TEST_F(HitsScoring, DeathWaitsForTheBombsPool) {
    start_level(kOneLine);
    const s32 bomb = put_bomb(3, BOMB_STRAIGHT, 400.0, 10.0);
    Kill_Player();
    EXPECT_EQ(ship.death_timer, 100.0f);
    for (int step = 0; step < 1000; ++step) Run_Death_Sequence();
    EXPECT_EQ(ship.life_lost, 0);
    park_object(bomb);
    int steps = 0;
    while (!ship.life_lost && steps < 100) {
        Run_Death_Sequence();
        ++steps;
    }
    EXPECT_LE(steps, 17);  // within the 5.0 of the wait
    EXPECT_EQ(ship.life_lost, 1);
}

// A cleared level ends 75 time units after the last falling object left:
// the timer waits while anything falls, and for the ship to land.
TEST_F(HitsScoring, TheLevelEndWaitsForFallingObjects) {
    start_level(kOneLine);
    for (int slot = 0; slot < 10; ++slot) park_object(enemy(slot));
    formation.alive = 0;
    const s32 bomb = put_bomb(0, BOMB_STRAIGHT, 400.0, 10.0);
    for (int step = 0; step < 500; ++step) Check_Level_End();
    EXPECT_EQ(level_end_timer, LEVEL_END_OFF);
    park_object(bomb);
    float t = 75.0f;
    int expected = 0;
    while (t > 0.0f) {
        t = static_cast<float>(t - 0.3);
        ++expected;
    }
    ship.jump_height = 0.5f;
    for (int step = 0; step < expected + 5; ++step) Check_Level_End();
    EXPECT_EQ(camera.level_complete, 0);  // still in the air
    ship.jump_height = 0.0f;
    Check_Level_End();
    EXPECT_EQ(camera.level_complete, 1);
    EXPECT_EQ(camera.fly_target, 58.0 * kSpaceCell);
    // Counted from the start, the flight begins on the expected step.
    start_level(kOneLine);
    for (int slot = 0; slot < 10; ++slot) park_object(enemy(slot));
    formation.alive = 0;
    int steps = 0;
    while (!camera.level_complete && steps < 1000) {
        Check_Level_End();
        ++steps;
    }
    EXPECT_EQ(steps, expected);
}

// One life per threshold, also when the score rises in steps in a row; none
// in the attract mode.
TEST_F(HitsScoring, ExtraLives) {
    start_level(kOneLine);
    // A step without a gain looks the next threshold up.
    progress.score = progress.previous_score = 14990;
    Check_Extra_Life();
    EXPECT_EQ(progress.next_extra_life, 15000);
    for (s32 score : {15010, 15100, 15200}) {
        progress.score = score;
        Check_Extra_Life();
    }
    EXPECT_EQ(progress.lives, 4);
    EXPECT_EQ(progress.extra_life_banner, 80.0);
    EXPECT_EQ(progress.next_extra_life, 30000);
    attract_mode = 1;
    progress.score = 31000;
    Check_Extra_Life();
    EXPECT_EQ(progress.lives, 4);
    EXPECT_EQ(progress.next_extra_life, 50000);
    attract_mode = 0;
    progress.score = 6000000;
    Check_Extra_Life();
    EXPECT_EQ(progress.lives, 5);
    EXPECT_EQ(progress.next_extra_life, NO_EXTRA_LIFE);  // the 11th threshold is never searched
}

}  // namespace
