// What belongs to the player rather than to the field: spare lives, score,
// the special weapon and its ammunition, wingmen, fire power, shield, the
// mission and planet counters, the invulnerability after a lost life, and
// the mouse motion of the last logic step (the cursor is read and put back
// to the screen's centre every step, which makes it relative).
#pragma once

#include <cstdint>

struct PlayerState {
    int32_t mouseDx;
    int32_t mouseDy;
    uint8_t spareLives;      // 0-8
    int32_t score;
    uint8_t specialWeapon;   // 0 none, 1 guided missile, 2 autocannon, 3 shotgun, 4 neutron beam, 5 nuclear warhead
    uint8_t wingmen;         // 0-2
    uint8_t firePower;       // 0-2
    uint8_t shield;
    uint8_t ammo;
    uint8_t mission;         // 1-15; 16 marks the campaign's end
    uint8_t planet;          // 1-3
    uint8_t invulnerability; // logic steps left
};

extern PlayerState g_player;

void PlayerNewGame();
// As a new game, but on the same mission and planet.
void PlayerContinue();
void PlayerAfterDeath();
// True when the lives went below zero: game over, lives left at 0.
bool PlayerAddLives(int8_t delta);
uint8_t PlayerLives();
void PlayerAddScore(int32_t value);
int32_t PlayerScore();
void PlayerSetWeapon(uint8_t weapon, uint8_t ammo);
uint8_t PlayerWeapon();
uint8_t PlayerAmmo();
void PlayerUseAmmo(uint8_t n);
void PlayerAddPower();
uint8_t PlayerPower();
void PlayerSetWingmen(uint8_t count);
uint8_t PlayerWingmen();
void PlayerSetShield(uint8_t on);
uint8_t PlayerShield();
void PlayerSetInvulnerability(uint8_t steps);
uint8_t PlayerInvulnerability();
void PlayerTick();
uint8_t PlayerMission();
uint8_t PlayerPlanet();
// The next mission, started; true (and nothing started) when the fifteenth
// was the last.
bool MissionAdvance();
void PlayerReadMouse();
void PlayerMouseDelta(int32_t* dx, int32_t* dy);
