// The player's ship: moving by keys and mouse, sliding against obstacles,
// the gun's cadence, each special weapon, the shots, the blast and the
// wingmen.
#include "ship.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "controls.h"
#include "game_fixture.h"
#include "graphics_kit.h"
#include "objects.h"
#include "player.h"
#include "win_defs.h"

namespace {

// Drives the ship through the shared object table: a test spawns objects, sets g_player and the
// held keys, runs steps and reads positions, types and counters back. ObjectUpdate steps a single
// object, which keeps the others still for exact sums, while ObjectsUpdateAll is used where
// objects must act on each other over time. Positions are 24.8 fixed point, so 256 units make a
// pixel, and y grows downward. Table, player and keys are global, so loops over cases clear what
// the previous case left behind.
constexpr int32_t kPixel = 256;

// Fixture that starts every test with a new game, an empty object table and a fixed random seed,
// so slot numbers and random draws repeat from run to run.
class Ship : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        PlayerNewGame();
        ObjectsClear();
        ShipResetAnimCycle();
        kit_random_seed(7);
    }

    // Spawns the ship in column 15, row 28, which puts its x at 15 * 16 + 8 = 248 pixels. The
    // wingmen come with it, so PlayerSetWingmen has to be called before this.
    GameObject* MakeShip() {
        EXPECT_TRUE(ObjectSpawnInCell(TypeShip, 15, 28, 0));
        return PlayerShip;
    }

    static int32_t CountType(uint8_t type) {
        int32_t count = 0;
        for (const GameObject& o : ObjectTable) count += o.type == type ? 1 : 0;
        return count;
    }

    // Returns the match in the lowest slot, or null when there is none.
    static GameObject* FirstOfType(uint8_t type) {
        for (GameObject& o : ObjectTable) {
            if (o.type == type) return &o;
        }
        return nullptr;
    }

    // Steps the ship alone. Objects it fires get no update of their own, so they stay where they
    // appeared and can all be counted afterwards.
    void Steps(GameObject* ship, int32_t count) {
        for (int32_t i = 0; i < count; ++i) ObjectUpdate(ship);
    }
};

TEST_F(Ship, KeysOverrideTheMouseOnTheirAxisAndMovesAreClamped) {
    struct Case {
        int32_t mouseDx, mouseDy;
        uint32_t key1, key2;  // 0 = none
        int32_t movedX, movedY;  // 24.8
    };
    // The ship moves half the mouse motion: 10 mouse pixels give 5 pixels, or 5 * 256 = 1280
    // units. A key replaces the mouse on its axis and is not added to it, so left against a motion
    // of 10 gives -20 / 2 = -10 pixels, or -2560.
    const Case cases[] = {
        {10, -5, 0, 0, 1280, -640},
        {100, 100, 0, 0, 4096, 3072},     // 16 px across and 12 px down at most
        {-100, -100, 0, 0, -4096, -3072},  // 12 px up at most
        {10, 0, VK_LEFT, 0, -2560, 0},     // a key stands for 20 mouse pixels
        {0, 0, VK_UP, VK_DOWN, 0, 2560},   // down wins
        {0, 0, VK_LEFT, VK_RIGHT, 2560, 0},  // right wins
        {0, 0, VK_UP, 0, 0, -2560},
    };
    for (const Case& c : cases) {
        ObjectsClear();
        // Without this the keys held in the previous case would still be down and override the
        // mouse values of this one.
        ControlsResetForTests();
        GameObject* ship = MakeShip();
        const int32_t startX = ship->x;
        const int32_t startY = ship->y;
        // Written directly, without PlayerReadMouse, so the cursor plays no part.
        g_player.mouseDx = c.mouseDx;
        g_player.mouseDy = c.mouseDy;
        if (c.key1) ControlsKeyDown(c.key1);
        if (c.key2) ControlsKeyDown(c.key2);
        ObjectUpdate(ship);
        EXPECT_EQ(ship->x - startX, c.movedX) << c.mouseDx << "," << c.mouseDy << " keys " << c.key1 << "," << c.key2;
        EXPECT_EQ(ship->y - startY, c.movedY) << c.mouseDx << "," << c.mouseDy << " keys " << c.key1 << "," << c.key2;
    }
}

TEST_F(Ship, TiltsWhileMovingAndLevelsOffAtRest) {
    GameObject* ship = MakeShip();
    ControlsKeyDown(VK_LEFT);
    Steps(ship, 3);
    // Level is 128 and each step to the left takes off 8, giving 104 after three. The picture
    // follows in coarser steps, so 13, the level one, still shows.
    EXPECT_EQ(ship->pose, 128 - 3 * 8);
    EXPECT_EQ(ship->anim, 13);
    ControlsKeyUp(VK_LEFT);
    ControlsKeyDown(VK_RIGHT);
    ObjectUpdate(ship);
    EXPECT_EQ(ship->pose, 128 - 3 * 8 + 8 + 12);  // swinging back through level is faster
    ControlsKeyUp(VK_RIGHT);
    ControlsKeyDown(VK_LEFT);
    Steps(ship, 40);
    // Down by 8 while at least 8 is left: from 124 it stops at 4.
    EXPECT_EQ(ship->pose, 4);
    EXPECT_EQ(ship->anim, 10);
    ControlsKeyUp(VK_LEFT);
    Steps(ship, 40);
    EXPECT_EQ(ship->pose, 128);
    EXPECT_EQ(ship->anim, 13);
}

TEST_F(Ship, SlidesUpToAnObstacleAndStaysInItsZone) {
    // Two columns to the right puts the centres 32 pixels apart. Ten steps of 10 pixels would
    // carry the ship well past, so the last move has to be cut short.
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 17, 28, 0));
    GameObject* ship = MakeShip();
    ControlsKeyDown(VK_RIGHT);
    Steps(ship, 10);
    const GameObject* obstacle = FirstOfType(TypeObstacle);
    ASSERT_NE(obstacle, nullptr);
    // The boxes end up side by side without sharing a coordinate.
    EXPECT_EQ(ship->boxRight, obstacle->boxLeft - 1);
    ControlsKeyUp(VK_RIGHT);

    // Pushed every way for long, the box never leaves the field or rises
    // above the player zone's line.
    const uint32_t keys[] = {VK_UP, VK_LEFT, VK_DOWN, VK_RIGHT};
    for (uint32_t key : keys) {
        ControlsKeyDown(key);
        for (int32_t i = 0; i < 60; ++i) {
            ObjectUpdate(ship);
            ASSERT_GE(ship->boxLeft, 0);
            ASSERT_LE(ship->boxRight, kFieldSize);
            ASSERT_GE(ship->boxTop, kPlayerZoneTop);
            ASSERT_LE(ship->boxBottom, kFieldSize);
        }
        ControlsKeyUp(key);
    }
}

TEST_F(Ship, PassesThroughObstaclesWhileInvulnerable) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 17, 28, 0));
    GameObject* ship = MakeShip();
    // Set well above the four steps taken, so it cannot run out on the way.
    PlayerSetInvulnerability(30);
    ControlsKeyDown(VK_RIGHT);
    Steps(ship, 4);
    EXPECT_TRUE(ship->flags & ObjInactive);
    EXPECT_EQ(ship->x, (15 * 16 + 8 + 4 * 10) * kPixel);  // a key moves 10 px a step
    // The ship is now at 288 pixels and the obstacle at 17 * 16 + 8 = 280, so they overlap without
    // the ship having been stopped.
    EXPECT_TRUE(ObjectsOverlap(ship, FirstOfType(TypeObstacle)));
    PlayerSetInvulnerability(0);
    ControlsKeyUp(VK_RIGHT);
    // The flag is refreshed by the ship's own update, so clearing the counter shows only after one
    // more step.
    ObjectUpdate(ship);
    EXPECT_FALSE(ship->flags & ObjInactive);
}

TEST_F(Ship, HeldFireShootsEveryTenSevenOrFourStepsByFirePower) {
    struct Case {
        uint8_t power;
        int32_t shotsIn20Steps;
    };
    // The first shot leaves on step 1. A gap of 10 then gives steps 1 and 11, a gap of 7 gives 1,
    // 8 and 15, and a gap of 4 gives 1, 5, 9, 13 and 17.
    const Case cases[] = {{0, 2}, {1, 3}, {2, 5}};
    for (const Case& c : cases) {
        ObjectsClear();
        ControlsResetForTests();
        g_player.firePower = c.power;
        GameObject* ship = MakeShip();
        ControlsKeyDown('Z');
        Steps(ship, 20);
        EXPECT_EQ(CountType(TypeShot), c.shotsIn20Steps) << int(c.power);
        const GameObject* shot = FirstOfType(TypeShot);
        ASSERT_NE(shot, nullptr);
        // Holds because neither the ship nor the shot has moved since firing.
        EXPECT_EQ(shot->x, ship->x + 8 * kPixel);
        EXPECT_EQ(shot->y, ship->y - 8 * kPixel);
    }
}

TEST_F(Ship, EachSpecialWeaponFiresItsObjectsAndSpendsItsAmmunition) {
    struct Case {
        uint8_t weapon, ammo;
        uint8_t firedType;
        int32_t fired;
        uint8_t reload, ammoAfter, weaponAfter;
    };
    // The guided missiles cost one round each, 12 - 5 = 7, while the five shotgun pellets together
    // cost one. The reload is set even when the last round removes the weapon, as with the
    // warhead.
    const Case cases[] = {
        {1, 12, TypeGuidedMissile, 5, 15, 7, 1},
        {1, 3, TypeGuidedMissile, 5, 15, 0, 0},  // a short volley still fires five, then the weapon is gone
        {2, 9, TypeAutocannonShot, 1, 0, 8, 2},
        {3, 4, TypeShotgunPellet, 5, 15, 3, 3},
        {4, 2, TypeBeamSegment, 1, 10, 1, 4},
        {5, 1, TypeWarhead, 1, 30, 0, 0},
    };
    for (const Case& c : cases) {
        ObjectsClear();
        ControlsResetForTests();
        GameObject* ship = MakeShip();
        PlayerSetWeapon(c.weapon, c.ammo);
        ControlsKeyDown('X');
        ObjectUpdate(ship);
        EXPECT_EQ(CountType(c.firedType), c.fired) << int(c.weapon);
        // On the ship, misc holds the steps to wait before the special fires again.
        EXPECT_EQ(ship->misc, c.reload) << int(c.weapon);
        EXPECT_EQ(PlayerAmmo(), c.ammoAfter) << int(c.weapon);
        EXPECT_EQ(PlayerWeapon(), c.weaponAfter) << int(c.weapon);
    }
}

TEST_F(Ship, AutocannonFiresEveryStepAndNoWeaponFiresNothing) {
    GameObject* ship = MakeShip();
    PlayerSetWeapon(2, 50);
    ControlsKeyDown('X');
    Steps(ship, 6);
    EXPECT_EQ(CountType(TypeAutocannonShot), 6);
    EXPECT_EQ(PlayerAmmo(), 44);

    // The controls are not reset here, so X is still held and the empty weapon is tried with the
    // trigger down.
    ObjectsClear();
    ship = MakeShip();
    PlayerSetWeapon(0, 0);
    Steps(ship, 6);
    EXPECT_EQ(CountType(TypeShip), 1);
    EXPECT_EQ(ObjectTable[1].type, TypeFree);
    // Fired straight at the ship itself, the special does nothing.
    PlayerSetWeapon(5, 3);
    GameObject* shot = &ObjectTable[ObjectSpawn(TypeShot, 0, 0, 0)];
    // The object passed in is a shot, not the ship; no warhead may appear and no ammunition may be
    // spent.
    PlayerFireSpecial(shot);
    EXPECT_EQ(CountType(TypeWarhead), 0);
    EXPECT_EQ(PlayerAmmo(), 3);
}

TEST_F(Ship, AShotHitsTheFirstTargetOnlyAndIsFreedOutsideTheField) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 5, 5, 0));
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 5, 5, 0));
    // The middle of cell 5,5, where both obstacles lie, so the shot touches the two at once. Being
    // freed by the first hit is what spares the second.
    const int32_t slot = ObjectSpawn(TypeShot, 5 * kCellUnits + 2048, 5 * kCellUnits + 2048, 0);
    ASSERT_GE(slot, 0);
    ObjectUpdate(&ObjectTable[slot]);
    // Slots 0 and 1 are the two obstacles, because the table was empty and fills from the front.
    EXPECT_EQ(ObjectTable[0].hitPoints, kObstacleHitPoints - 1);
    EXPECT_EQ(ObjectTable[1].hitPoints, kObstacleHitPoints);
    EXPECT_EQ(ObjectTable[slot].type, TypeFree);

    const int32_t high = ObjectSpawn(TypeShot, 100 * kPixel, 2 * kPixel, 0);
    ASSERT_GE(high, 0);
    ObjectUpdate(&ObjectTable[high]);
    EXPECT_EQ(ObjectTable[high].type, TypeFree);
}

TEST_F(Ship, TheBlastDestroysEveryObstacleInsideItOnItsThirdStep) {
    for (int32_t col = 3; col < 8; ++col) ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, col, 10, 0));
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 25, 10, 0));  // outside the blast
    const int32_t slot = ObjectSpawn(TypeBlast, 5 * kCellUnits + 2048, 10 * kCellUnits + 2048, 0);
    ASSERT_GE(slot, 0);
    GameObject* blast = &ObjectTable[slot];
    ObjectUpdate(blast);
    ObjectUpdate(blast);
    EXPECT_EQ(CountType(TypeObstacle), 6);
    ObjectUpdate(blast);
    // ObstacleCount is kept apart from the table, so destroying an obstacle has to lower it too.
    EXPECT_EQ(ObstacleCount, 1);
    EXPECT_EQ(FirstOfType(TypeObstacle)->x, 25 * kCellUnits + 2048);
    // The limit of 30 keeps the loop from hanging if the blast never ends.
    for (int32_t i = 0; i < 30 && blast->type == TypeBlast; ++i) ObjectUpdate(blast);
    EXPECT_EQ(blast->type, TypeFree);
    // A freed slot keeps its last picture number, so it can still be read here.
    EXPECT_EQ(blast->anim, 28);
}

TEST_F(Ship, TheBeamClimbsToTheTopOfTheField) {
    GameObject* ship = MakeShip();
    PlayerSetWeapon(4, 1);
    ControlsKeyDown('X');
    ObjectUpdate(ship);
    // One step of firing is enough: the beam has to go on climbing with the key up and its only
    // round spent.
    ControlsKeyUp('X');
    int32_t highest = kFieldSize * kPixel;
    for (int32_t step = 0; step < 60; ++step) {
        // Every object must be stepped here, since the segments climb by their own updates.
        ObjectsUpdateAll();
        for (const GameObject& o : ObjectTable) {
            if (o.type == TypeBeamSegment && o.y < highest) highest = o.y;
        }
    }
    EXPECT_LT(highest, 32 * kPixel);
    EXPECT_EQ(CountType(TypeBeamSegment), 0);
}

TEST_F(Ship, WingmenTakeTheirPostsAndALoneOneTakesTheLeft) {
    PlayerSetWingmen(2);
    GameObject* ship = MakeShip();
    ASSERT_EQ(CountType(TypeWingman), 2);
    for (int32_t step = 0; step < 120; ++step) ObjectsUpdateAll();
    for (const GameObject& o : ObjectTable) {
        if (o.type != TypeWingman) continue;
        // A wingman's misc names its post: 1 is 32 pixels to the right of the ship, 0 the same
        // distance to the left.
        const int32_t post = ship->x + (o.misc == 1 ? 32 : -32) * kPixel;
        EXPECT_NEAR(o.x, post, 2 * kPixel) << int(o.misc);
        EXPECT_NEAR(o.y, ship->y, 2 * kPixel) << int(o.misc);
    }

    // The left one is lost: the right one moves over.
    for (GameObject& o : ObjectTable) {
        if (o.type == TypeWingman && o.misc == 0) ObjectHit(&o);
    }
    ASSERT_EQ(PlayerWingmen(), 1);
    for (int32_t step = 0; step < 120; ++step) ObjectsUpdateAll();
    const GameObject* lone = FirstOfType(TypeWingman);
    ASSERT_NE(lone, nullptr);
    // The survivor was spawned with misc 1, so its post was reassigned during the updates and not
    // just its position.
    EXPECT_EQ(lone->misc, 0);
    EXPECT_NEAR(lone->x, ship->x - 32 * kPixel, 2 * kPixel);
}

TEST_F(Ship, AWingmanFiresAfterTheShipsShotAtMostEveryTenSteps) {
    PlayerSetWingmen(1);
    g_player.firePower = 2;
    MakeShip();
    const GameObject* wingman = FirstOfType(TypeWingman);
    ASSERT_NE(wingman, nullptr);
    ControlsKeyDown('Z');
    int32_t wingmanShots = 0;
    for (int32_t step = 0; step < 40; ++step) {
        ObjectsUpdateAll();
        // The timer is set to 10 on firing and then counts down, so each step that shows 10 is one
        // shot.
        if (wingman->timer == 10) ++wingmanShots;
    }
    // The ship fires every 4 steps; the wingman follows every 10 steps or more.
    EXPECT_GE(wingmanShots, 3);
    EXPECT_LE(wingmanShots, 4);
}

TEST_F(Ship, GuidedMissilesSteerTowardTheShipsColumnAndClimbFaster) {
    GameObject* ship = MakeShip();
    // Far to the right of the ship, which is never stepped, so the column to steer for stays
    // fixed.
    const int32_t slot = ObjectSpawn(TypeGuidedMissile, ship->x + 200 * kPixel, ship->y - 20 * kPixel, 0);
    ASSERT_GE(slot, 0);
    GameObject* missile = &ObjectTable[slot];
    missile->dx = 0;
    missile->dy = 0;
    for (int32_t step = 0; step < 10; ++step) ObjectUpdate(missile);
    EXPECT_LT(missile->dx, 0);
    // Sideways speed is limited to 2048 units, or 8 pixels a step.
    EXPECT_GE(missile->dx, -2048);
    // Each step adds 128 units of climb from the standstill set above, so ten steps give 1280, or
    // 5 pixels a step.
    EXPECT_EQ(missile->dy, -10 * 128);
    for (int32_t step = 0; step < 100 && missile->type == TypeGuidedMissile; ++step) ObjectUpdate(missile);
    EXPECT_EQ(missile->type, TypeFree);
}

}  // namespace
