/*
 * Keeps the state that outlasts single field objects in one shared record, g_player, read and
 * changed through small functions. A new game or a continue resets it from the options, and a lost
 * life clears only the equipment. PlayerReadMouse stores one step's motion, which the ship's
 * update later fetches through PlayerMouseDelta, so the read has to come first in a step.
 */
#include "player.h"

#include "graphics_kit.h"
#include "missions.h"
#include "objects.h"
#include "options.h"

PlayerState g_player = {};

namespace {

constexpr int kCursorCentreX = 320;
constexpr int kCursorCentreY = 240;
constexpr uint8_t kMaxSpareLives = 8;
// Spare lives that went below zero wrap round to a byte above this.
constexpr uint8_t kWrappedBelowZero = 200;
constexpr uint8_t kInvulnerableAfterDeath = 60;
constexpr uint8_t kCampaignEnd = 16;
constexpr uint8_t kMissionsPerPlanet = 5;

// The easy difficulty starts every life with one step of fire power.
uint8_t StartingFirePower() { return OptionsDifficulty() == 0 ? 1 : 0; }

// Everything a game starts with, apart from the mission and planet.
void ResetForPlay() {
    // One life of the setting is the one in play: 3 leaves 2 spare.
    g_player.spareLives = static_cast<uint8_t>(OptionsStartingLives() - 1);
    g_player.score = 0;
    g_player.specialWeapon = 0;
    g_player.wingmen = 0;
    g_player.firePower = StartingFirePower();
    g_player.ammo = 0;
    g_player.invulnerability = 0;
    g_player.shield = 0;
    g_player.mouseDx = 0;
    g_player.mouseDy = 0;
    // Centred here so that the first PlayerReadMouse does not report a jump.
    kit_cursor_move(kCursorCentreX, kCursorCentreY);
}

}  // namespace

void PlayerNewGame() {
    ResetForPlay();
    g_player.mission = 1;
    g_player.planet = 1;
}

void PlayerContinue() { ResetForPlay(); }

void PlayerAfterDeath() {
    g_player.firePower = StartingFirePower();
    g_player.wingmen = 0;
    g_player.specialWeapon = 0;
    g_player.ammo = 0;
    g_player.shield = 0;
    g_player.invulnerability = kInvulnerableAfterDeath;
    WingmenDestroyAll();
}

bool PlayerAddLives(int8_t delta) {
    // The sum wraps in a byte: 0 spare and -1 give 255, above 200, so the game is over. The
    // largest gain, 8 + 127 = 135, stays below that mark and is capped at 8. A loss is recognised
    // down to 55 below zero.
    const uint8_t lives = static_cast<uint8_t>(g_player.spareLives + delta);
    if (lives > kWrappedBelowZero) {
        g_player.spareLives = 0;
        return true;
    }
    g_player.spareLives = lives > kMaxSpareLives ? kMaxSpareLives : lives;
    return false;
}

uint8_t PlayerLives() { return g_player.spareLives; }
void PlayerAddScore(int32_t value) { g_player.score += value; }
int32_t PlayerScore() { return g_player.score; }

void PlayerSetWeapon(uint8_t weapon, uint8_t ammo) {
    g_player.specialWeapon = weapon;
    g_player.ammo = ammo;
}

uint8_t PlayerWeapon() { return g_player.specialWeapon; }
uint8_t PlayerAmmo() { return g_player.ammo; }

// Using up the last rounds also removes the weapon: 5 left and 5 used gives weapon 0, and so does
// 3 left.
void PlayerUseAmmo(uint8_t n) {
    if (g_player.ammo > n) {
        g_player.ammo = static_cast<uint8_t>(g_player.ammo - n);
        return;
    }
    g_player.ammo = 0;
    g_player.specialWeapon = 0;
}

// Sets no limit itself; holding the range 0-2 is up to the caller.
void PlayerAddPower() { ++g_player.firePower; }
uint8_t PlayerPower() { return g_player.firePower; }
void PlayerSetWingmen(uint8_t count) { g_player.wingmen = count; }
uint8_t PlayerWingmen() { return g_player.wingmen; }
void PlayerSetShield(uint8_t on) { g_player.shield = on; }
uint8_t PlayerShield() { return g_player.shield; }
void PlayerSetInvulnerability(uint8_t steps) { g_player.invulnerability = steps; }
uint8_t PlayerInvulnerability() { return g_player.invulnerability; }

void PlayerTick() {
    if (g_player.invulnerability > 0) --g_player.invulnerability;
}

uint8_t PlayerMission() { return g_player.mission; }
uint8_t PlayerPlanet() { return g_player.planet; }

bool MissionAdvance() {
    ++g_player.mission;
    // Returning here also keeps 16 from the planet test below, where 15 % 5 is 0 and would open a
    // fourth planet.
    if (g_player.mission >= kCampaignEnd) return true;
    // Missions 6 and 11 open the next planet.
    if ((g_player.mission - 1) % kMissionsPerPlanet == 0) ++g_player.planet;
    MissionStart(g_player.mission);
    return false;
}

// Putting the cursor back to the centre every step gives motion without
// bounds in every direction.
void PlayerReadMouse() {
    int x = 0;
    int y = 0;
    kit_cursor_read(&x, &y);
    // Must follow the read, or the motion is lost. A cursor at 300 gives -20.
    kit_cursor_move(kCursorCentreX, kCursorCentreY);
    g_player.mouseDx = x - kCursorCentreX;
    g_player.mouseDy = y - kCursorCentreY;
}

void PlayerMouseDelta(int32_t* dx, int32_t* dy) {
    *dx = g_player.mouseDx;
    *dy = g_player.mouseDy;
}
