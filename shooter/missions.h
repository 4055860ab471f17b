// The campaign's missions: fifteen on three planets, the fifth of each a
// bonus stage. MissionStart builds the field for a mission; the spawners
// bring monsters in during play; the stage timer ends timed missions and
// counts the short wait after the last target falls.
#pragma once

#include <cstdint>

constexpr int32_t kCampaignPlanets = 3;
constexpr int32_t kStagesPerPlanet = 5;
constexpr int32_t kCampaignMissions = kCampaignPlanets * kStagesPerPlanet;
constexpr int32_t kSpawnTimerCount = 4;
constexpr int32_t kMissionTitleLength = 32;

using StageSetup = void (*)();

struct MissionRecord {
    char background[32];  // the backdrop's picture
    uint8_t scrolling;    // 1: the backdrop scrolls one row per step
    uint8_t gravity;      // 1: particles fall and bounce
    int32_t timeLimit;    // steps; 0 = no time limit
    int8_t chain1Column, chain2Column;
    int32_t chain1Speed, chain2Speed;  // 24.8 units per step
    uint8_t chain1Length, chain2Length;  // 0 = no such crawler
    uint8_t scatterCount;
    uint8_t scatterType;  // 4 = obstacles; else an object type
    StageSetup setup;     // none on normal missions
    int32_t spawnTimers[kSpawnTimerCount];  // steps; 0 = idle
};

struct PlanetRecord {
    char name[32];
    MissionRecord missions[kStagesPerPlanet];
};

extern const PlanetRecord PlanetTable[kCampaignPlanets];

enum BonusKind : uint8_t {
    BONUS_NONE = 0,
    BONUS_ASTEROID_FIELD = 1,
    BONUS_HORDE = 2,
    BONUS_HOSTILE_TERRITORY = 3,
};

enum GameEvent : uint8_t {
    EVENT_KILLED = 0,
    EVENT_PLAYER_FIRED = 1,
    EVENT_PICKED_UP = 2,
    EVENT_LEFT_FIELD = 3,
};

// Mission 1-15. Runs the planet's briefing before its first mission, then
// shows the mission banner and starts the mission's music.
void MissionStart(uint8_t mission);
uint8_t StageBonusKind();
// Once per logic step in play.
void SpawnersUpdate();
// The objects report kills, shots, pickups and departures here.
void GameEventNotify(uint8_t event, uint8_t objectType);

void StageSetupHorde();
void StageSetupAsteroidField();
void StageSetupHostileTerritory();

// The mission's own limit at its start: running only when there is one.
void StageTimerStart(int32_t timeLimit);
void StageTimerSet(int32_t steps);
bool StageTimerRunning();
// True when the timer is at 0; else it counts down one and answers false.
bool StageTimerTick();

// What the running mission is, for tests and the objects.
struct MissionInfo {
    uint8_t mission;
    int32_t planet;  // index 0-2
    int32_t stage;   // index 0-4
    char title[kMissionTitleLength];
    uint8_t bonusKind;
    int32_t spawnTimers[kSpawnTimerCount];
    uint8_t hordeKills;  // horde members killed since the last flier
};
const MissionInfo& MissionCurrent();

// The field-building and random calls of this module, replaceable so tests
// can record them; nullptr restores the real ones.
struct MissionCalls {
    void (*objectsClear)();
    void (*objectsKeepType)(uint8_t type);
    void (*spawnInCell)(uint8_t type, int32_t column, int32_t row, int32_t parameter);
    void (*putObstacle)(int32_t column, int32_t row);
    void (*putInCell)(uint8_t type, int32_t column, int32_t row);
    void (*crawlerCreate)(int32_t column, int32_t row, int32_t speed, uint8_t length);
    int (*randomInt)(int n);
};
void MissionSetCallsForTests(const MissionCalls* calls);
