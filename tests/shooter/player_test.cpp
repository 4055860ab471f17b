// Player state: lives, ammunition, the campaign's counters, the resets of a
// new game, a continue and a lost life, and the relative mouse.
#include "player.h"

#include <gtest/gtest.h>

#include "game.h"
#include "game_fixture.h"
#include "graphics_kit.h"
#include "options.h"

namespace {

using Player = ShooterGame;

// Sets up the global player state by setters or by direct writes to g_player, makes one call and
// reads the result back through the getters. Tables of cases put the values on both sides of a
// limit next to each other, so a limit moved by one fails. The state is global and carries over
// from case to case, so loops write the fields they depend on before each call. Lives here are
// spare ones: going from 1 to 0 still leaves the game running, and only a loss below 0 ends it.
TEST_F(Player, AddLivesWrapsBelowZeroToGameOverAndCapsAtEight) {
    struct Case {
        uint8_t lives;
        int8_t delta;
        uint8_t after;
        bool gameOver;
    };
    const Case cases[] = {
        {2, 1, 3, false}, {8, 1, 8, false}, {7, 3, 8, false},
        {1, -1, 0, false}, {0, -1, 0, true}, {2, -5, 0, true},
    };
    for (const Case& c : cases) {
        g_player.spareLives = c.lives;
        EXPECT_EQ(PlayerAddLives(c.delta), c.gameOver) << int(c.lives) << " " << int(c.delta);
        EXPECT_EQ(PlayerLives(), c.after) << int(c.lives) << " " << int(c.delta);
    }
}

TEST_F(Player, UsingTheLastShotsRemovesTheWeapon) {
    struct Case {
        uint8_t ammo, used, ammoAfter, weaponAfter;
    };
    // Taking 5 from an ammo of 1 must stop at 0; plain uint8_t arithmetic would wrap to 252 and
    // leave the weapon loaded. Taking 3 from 4 leaves 1, so weapon 2 stays.
    const Case cases[] = {{3, 3, 0, 0}, {4, 3, 1, 2}, {1, 5, 0, 0}, {20, 1, 19, 2}};
    for (const Case& c : cases) {
        PlayerSetWeapon(2, c.ammo);
        PlayerUseAmmo(c.used);
        EXPECT_EQ(PlayerAmmo(), c.ammoAfter) << int(c.ammo) << " - " << int(c.used);
        EXPECT_EQ(PlayerWeapon(), c.weaponAfter) << int(c.ammo) << " - " << int(c.used);
    }
}

TEST_F(Player, NewGameContinueAndDeathFollowTheOptions) {
    for (uint8_t difficulty = 0; difficulty <= 2; ++difficulty) {
        g_options.difficulty = difficulty;
        g_options.startingLives = 3;
        // Only difficulty 0 starts with fire power 1, and the same value is expected again after a
        // lost life.
        const uint8_t power = difficulty == 0 ? 1 : 0;

        // Everything a continue must reset is first given another value, so a reset that was
        // skipped shows up below.
        PlayerSetWeapon(3, 7);
        PlayerAddScore(1234);
        PlayerSetShield(1);
        PlayerSetWingmen(2);
        g_player.mission = 8;
        g_player.planet = 2;
        PlayerContinue();
        // Three starting lives leave two spares, as one is already in play.
        EXPECT_EQ(PlayerLives(), 2);
        EXPECT_EQ(PlayerScore(), 0);
        EXPECT_EQ(PlayerPower(), power);
        EXPECT_EQ(PlayerWeapon(), 0);
        EXPECT_EQ(PlayerShield(), 0);
        EXPECT_EQ(PlayerWingmen(), 0);
        // A continue keeps the place in the campaign; only PlayerNewGame below goes back to
        // mission 1 on planet 1.
        EXPECT_EQ(PlayerMission(), 8);
        EXPECT_EQ(PlayerPlanet(), 2);

        PlayerNewGame();
        EXPECT_EQ(PlayerMission(), 1);
        EXPECT_EQ(PlayerPlanet(), 1);

        PlayerAddPower();
        PlayerAddPower();
        PlayerSetWeapon(5, 1);
        PlayerSetShield(1);
        PlayerSetWingmen(2);
        PlayerAddScore(700);
        PlayerAfterDeath();
        EXPECT_EQ(PlayerPower(), power) << int(difficulty);
        EXPECT_EQ(PlayerWeapon(), 0);
        EXPECT_EQ(PlayerAmmo(), 0);
        EXPECT_EQ(PlayerShield(), 0);
        EXPECT_EQ(PlayerWingmen(), 0);
        EXPECT_EQ(PlayerInvulnerability(), 60);
        EXPECT_EQ(PlayerScore(), 700);  // a lost life keeps the score
    }
    // Nine starting lives give 9 - 1 = 8 spares, which is also the most PlayerAddLives allows.
    g_options.startingLives = 9;
    PlayerNewGame();
    EXPECT_EQ(PlayerLives(), 8);
}

TEST_F(Player, InvulnerabilityCountsDownToZero) {
    PlayerSetInvulnerability(2);
    PlayerTick();
    EXPECT_EQ(PlayerInvulnerability(), 1);
    PlayerTick();
    // The third tick finds the counter already at 0 and must leave it there.
    PlayerTick();
    EXPECT_EQ(PlayerInvulnerability(), 0);
}

TEST_F(Player, MissionAdvanceMovesThroughThePlanetsAndEndsAfterFifteen) {
    struct Case {
        uint8_t from, planetBefore, mission, planet;
        bool over;
    };
    // Planets change after missions 5 and 10. After 15 the mission still counts on to 16, but the
    // planet stays 3 and the call returns true.
    const Case cases[] = {
        {1, 1, 2, 1, false}, {4, 1, 5, 1, false},  {5, 1, 6, 2, false},
        {9, 2, 10, 2, false}, {10, 2, 11, 3, false}, {15, 3, 16, 3, true},
    };
    for (const Case& c : cases) {
        g_player.mission = c.from;
        g_player.planet = c.planetBefore;
        // Emptied for each case, so text found afterwards was written by this very call.
        BannerLine1[0] = '\0';
        // The first mission of planets 2 and 3 opens with a briefing, which
        // a typed key ends at once.
        if (c.planet != c.planetBefore) Type('x');
        EXPECT_EQ(MissionAdvance(), c.over) << int(c.from);
        EXPECT_EQ(PlayerMission(), c.mission) << int(c.from);
        EXPECT_EQ(PlayerPlanet(), c.planet) << int(c.from);
        // A started mission shows its banner; the end starts nothing.
        EXPECT_EQ(BannerLine1[0] == '\0', c.over) << int(c.from);
    }
}

TEST_F(Player, TheMouseIsReadAsMotionFromTheCentre) {
    PlayerReadMouse();
    // Starting from 1 proves that PlayerMouseDelta writes zeros and does not just leave its
    // arguments alone.
    int32_t dx = 1, dy = 1;
    PlayerMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    MoveMouse(12, -7);
    PlayerReadMouse();
    PlayerMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, 12);
    EXPECT_EQ(dy, -7);
    int x = 0, y = 0;
    kit_cursor_read(&x, &y);
    // Reading puts the cursor back in the middle of the 640x480 screen, which makes the next
    // reading relative and keeps the screen's edge from stopping the motion.
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);

    // Each step sees only the motion since the one before.
    MoveMouse(-3, 0);
    PlayerReadMouse();
    PlayerMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, -3);
    EXPECT_EQ(dy, 0);
}

}  // namespace
