#include <algorithm>
#include <cmath>

#include "space_step_fixture.h"

namespace {

using ShipWeapons = SpaceStepTest;

const std::vector<std::string> kEmptyGrid = grid_level("0", {"          ", "          ", "          ", "          "});

// Steps from one shot to the next, with the step's own float arithmetic: a
// tapping player presses exactly when the weapon is ready again and has
// released fire before.
int expected_interval(float cooldown, float cap, bool tapped) {
    float c = cooldown;
    int steps = 0;
    for (;;) {
        ++steps;
        c = static_cast<float>(std::max(c - 0.3, 0.0));
        if (c == 0.0f) return steps;
        if (tapped && c > cap) c = cap;
    }
}

TEST_F(ShipWeapons, FireCadenceHeldAndTapped) {
    start_level(kEmptyGrid);
    struct Case {
        u8 weapon;
        bool tapped;
        int roughly;
    };
    for (const Case& c : {Case{0, false, 60}, Case{0, true, 24}, Case{4, false, 117}, Case{4, true, 67}}) {
        SCOPED_TRACE(testing::Message() << "weapon " << int(c.weapon) << (c.tapped ? " tapped" : " held"));
        progress.weapon = c.weapon;
        progress.ammo = 1000;
        ship.fire_cooldown = 0.0f;
        const WeaponInfo& w = WeaponTable[c.weapon];
        const int expected = expected_interval(w.cooldown, w.cap, c.tapped);
        EXPECT_NEAR(expected, c.roughly, 1);
        std::vector<int> shots_at;
        for (int step = 0; step < 4 * expected + 2; ++step) {
            Cool_Weapon();
            const bool fire = !c.tapped || ship.fire_cooldown == 0.0f;
            Fire_Weapon(fire);
            if (busy_shots() > 0) shots_at.push_back(step);
            for (u16 shot : object_pools.shots) park_object(shot);
        }
        ASSERT_GE(shots_at.size(), 3u);
        EXPECT_EQ(shots_at[0], 0);
        EXPECT_EQ(shots_at[1] - shots_at[0], expected);
        EXPECT_EQ(shots_at[2] - shots_at[1], expected);
    }
}

// What one press of each weapon puts in flight, and what it costs.
TEST_F(ShipWeapons, EachWeaponsShots) {
    start_level(kEmptyGrid);
    struct Case {
        u8 weapon;
        std::vector<double> dx;
        std::vector<s16> kinds;  // -1: the sprite's own p4
    };
    const Case cases[] = {{0, {0.0}, {-1}},
                          {1, {-1.0, 1.0}, {-1, -1}},
                          {2, {0.0}, {SHOT_RETURNING_OUT}},
                          {3, {0.0, 0.0, 0.0}, {10, 11, 12}},
                          {4, {0.0}, {SHOT_PIERCING}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        for (u16 shot : object_pools.shots) park_object(shot);
        progress.weapon = c.weapon;
        progress.ammo = 7;
        ship.fire_cooldown = 0.0f;
        Fire_Weapon(1);
        ASSERT_EQ(busy_shots(), static_cast<s32>(c.dx.size()));
        for (size_t k = 0; k < c.dx.size(); ++k) {
            const s32 shot = object_pools.shots[k];
            EXPECT_EQ(object(shot).sprite, 20 + c.weapon);
            EXPECT_DOUBLE_EQ(object(shot).x, ship.x + c.dx[k]);
            EXPECT_DOUBLE_EQ(object(shot).y, ship.height + 0.5);
            EXPECT_DOUBLE_EQ(object(shot).z, ship.z - 0.5);
            EXPECT_EQ(parameter(shot, 11), WeaponTable[c.weapon].speed);
            EXPECT_EQ(parameter(shot, 4), c.kinds[k] < 0 ? sprites[20 + c.weapon].parameters[0] : c.kinds[k]);
        }
        EXPECT_EQ(progress.ammo, c.weapon == 0 ? 7 : 6);
        EXPECT_EQ(ship.fire_cooldown, WeaponTable[c.weapon].cooldown);
    }
    // The last round falls back to the plain gun.
    progress.weapon = 2;
    progress.ammo = 1;
    ship.fire_cooldown = 0.0f;
    Fire_Weapon(1);
    EXPECT_EQ(progress.weapon, 0);
    // With every shot in flight a press fires nothing but still restarts the cooldown.
    progress.weapon = 3;
    progress.ammo = 5;
    for (int i = 0; i < SHOT_POOL; ++i) place_object(object_pools.shots[i], 400.0, -9.5, 50.0);
    ship.fire_cooldown = 0.0f;
    Fire_Weapon(1);
    EXPECT_EQ(ship.fire_cooldown, 18.0f);
    EXPECT_EQ(progress.ammo, 5);
    // Nothing fires during a jump.
    for (u16 shot : object_pools.shots) park_object(shot);
    ship.fire_cooldown = 0.0f;
    ship.jumping = 1;
    Fire_Weapon(1);
    EXPECT_EQ(busy_shots(), 0);
}

TEST_F(ShipWeapons, AJumpLastsAboutTwoHundredAndTenSteps) {
    start_level(kEmptyGrid);
    float phase = 0.0f;
    int expected = 0;
    while (phase < 3.14) {
        phase = static_cast<float>(phase + 0.3 * 0.05);
        ++expected;
    }
    EXPECT_NEAR(expected, 210, 1);
    progress.jumps_left = 1;
    Run_Jump(1);
    int steps = 1;
    float highest = ship.jump_height;
    while (ship.jumping) {
        Run_Jump(0);
        highest = std::max(highest, ship.jump_height);
        ++steps;
    }
    EXPECT_EQ(steps, expected);
    EXPECT_NE(ship.jump_height, 0.0f);  // the ending step, just past the arc's end, is not yet on the ground
    EXPECT_NEAR(highest, 7.0f, 1e-3);
    Run_Jump(0);
    EXPECT_EQ(ship.jump_height, 0.0f);
    EXPECT_EQ(progress.jumps_left, 0);
    // No jumps left: none in play, always one in the attract mode.
    Run_Jump(1);
    EXPECT_EQ(ship.jumping, 0);
    attract_mode = 1;
    Run_Jump(1);
    EXPECT_EQ(ship.jumping, 1);
    EXPECT_EQ(progress.jumps_left, -1);
}

TEST_F(ShipWeapons, TheShipBanksWithItsSpeed) {
    start_level(kEmptyGrid);
    struct Case {
        float velocity;
        s16 sprite;
    };
    for (const Case& c : {Case{0.0f, 1}, Case{-0.1f, 2}, Case{-1.7f, 2}, Case{-1.9f, 3}, Case{-9.0f, 7},
                          Case{0.1f, 8}, Case{4.0f, 10}, Case{9.0f, 13}}) {
        ship.x_velocity = c.velocity;
        Bank_Ship();
        EXPECT_EQ(object(object_pools.ship).sprite, c.sprite) << c.velocity;
    }
    // The ship is drawn where it jumps.
    ship.jump_height = 2.5f;
    Bank_Ship();
    EXPECT_EQ(object(object_pools.ship).y, -7.5);
}

TEST_F(ShipWeapons, SteeringFrictionAndLimits) {
    start_level(kEmptyGrid);
    ship.x_velocity = 0.0f;
    Steer_Ship(INPUT_RIGHT);
    EXPECT_FLOAT_EQ(ship.x_velocity, 0.3f);  // pushed by 0.6, slowed by 0.3
    for (int i = 0; i < 100; ++i) Steer_Ship(INPUT_RIGHT);
    EXPECT_EQ(ship.x_velocity, 9.0f);
    for (int i = 0; i < 1000; ++i) Steer_Ship(INPUT_RIGHT);
    EXPECT_EQ(ship.x, ship.x_max);
    for (int i = 0; i < 40; ++i) Steer_Ship(0);
    EXPECT_EQ(ship.x_velocity, 0.0f);
}

// A returning shot turns at the far end, comes back and destroys the ship
// it reaches, but not in the attract mode, and not a ship high in a jump.
TEST_F(ShipWeapons, TheReturningShotComesBack) {
    start_level(kEmptyGrid);
    progress.weapon = 2;
    progress.ammo = 5;
    ship.fire_cooldown = 0.0f;
    Fire_Weapon(1);
    const s32 shot = object_pools.shots[0];
    bool turned = false;
    for (int step = 0; step < 2000 && !ship.dying; ++step) {
        Move_Shots();
        turned |= parameter(shot, 4) == SHOT_RETURNING_IN;
    }
    EXPECT_TRUE(turned);
    EXPECT_EQ(ship.dying, 1);
    EXPECT_TRUE(is_parked(shot));
    // The attract mode's ship lets it pass on to the end of the field.
    Setup_Level(0, 0);
    camera.fly_in = 0;
    attract_mode = 1;
    place_object(shot, ship.x, -9.5, ship.z - 0.1);
    parameter(shot, 4) = SHOT_RETURNING_IN;
    parameter(shot, 11) = 75;
    for (int step = 0; step < 200 && !is_parked(shot); ++step) Move_Shots();
    EXPECT_TRUE(is_parked(shot));
    EXPECT_EQ(ship.dying, 0);
}

}  // namespace
