/*
 * Each campaign mission is built from a table row and then fed with monsters while it is played.
 * MissionStart turns the mission number into a planet and a stage, fills the field and copies the
 * row's spawn timers into g_mission. SpawnersUpdate counts those timers down and brings monsters
 * in, while GameEventNotify re-arms many of them when a monster dies or leaves. On a bonus stage
 * the row's setup function picks bonusKind, which selects the spawner. Random draws and object
 * creation go through g_calls, so the order of draws is part of the behaviour tests can pin.
 */
#include "missions.h"

#include <cstdio>

#include "backdrop.h"
#include "briefing.h"
#include "crawlers.h"
#include "game.h"
#include "mission_awards.h"
#include "objects.h"
#include "options.h"
#include "particles.h"
#include "player.h"
#include "sound.h"

namespace {

// Stages count from 0, so 4 is the fifth mission of a planet.
constexpr int32_t kBonusStage = 4;
constexpr int32_t kShipColumn = 15;
constexpr int32_t kShipRow = 28;
constexpr int32_t kCrawlerEntryRow = -1;
// Speeds are 24.8 fixed point, so 512 is two whole units per step.
constexpr int32_t kCrawlerSpeedStep = 512;
constexpr int32_t kScatterColumns = 30;
// Scattered things land in rows 0-22, clear of the ship's row 28 and of rows 26-28, where walkers
// come in from the sides.
constexpr int32_t kScatterRows = 23;
constexpr int32_t kFirstMissionTrack = 100;

// Columns -1 and 30 lie just outside the field's columns 0-29.
constexpr int32_t kLeftEntryColumn = -1;
constexpr int32_t kRightEntryColumn = 30;
constexpr int32_t kFieldColumns = 30;
constexpr int32_t kSideEntryBottomRow = 28;
constexpr int32_t kSideEntryRows = 3;
constexpr int32_t kSpiderParameter = 1024;
constexpr int32_t kWalkerParameter = 1536;

constexpr int32_t kHordeKillsPerFlier = 5;
// A timer set to 2 fires on the second SpawnersUpdate after the kill.
constexpr int32_t kHordeFlierDelay = 2;
constexpr int32_t kFlierLeftColumn = -3;
constexpr int32_t kFlierRightColumn = 33;
constexpr int32_t kFlierRow = 4;
constexpr int32_t kFlierParameter = 1024;
// Bonus stages bring nothing new in their last 150 steps.
constexpr int32_t kBonusQuietSteps = 150;
constexpr int32_t kPodEverySteps = 90;

// The values are used in arithmetic (asteroid odds, wave delays), so they must stay 0, 1 and 2.
enum Difficulty : uint8_t { DIFFICULTY_EASY = 0, DIFFICULTY_NORMAL = 1, DIFFICULTY_HARD = 2 };

void RealObjectsClear() { ObjectsClear(); }
void RealObjectsKeepType(uint8_t type) { ObjectsKeepType(type); }
void RealSpawnInCell(uint8_t type, int32_t column, int32_t row, int32_t parameter) {
    ObjectSpawnInCell(type, column, row, parameter);
}
void RealPutObstacle(int32_t column, int32_t row) { ObjectPutObstacle(column, row); }
void RealPutInCell(uint8_t type, int32_t column, int32_t row) { ObjectPutInCell(type, column, row); }
void RealCrawlerCreate(int32_t column, int32_t row, int32_t speed, uint8_t length) {
    CentipedeCreate(column, row, speed, length);
}

// Entries are positional and must follow the order of MissionCalls. Each pointer has a different
// signature, so a swapped pair does not compile.
const MissionCalls kRealCalls = {
    RealObjectsClear, RealObjectsKeepType, RealSpawnInCell, RealPutObstacle,
    RealPutInCell,    RealCrawlerCreate,   RandomInt,
};

// Never null: MissionSetCallsForTests puts the real table back when it is given nullptr.
const MissionCalls* g_calls = &kRealCalls;

// Counts the steps of a timed mission, and the short wait after a mission's
// last target has gone.
struct StageTimer {
    int32_t steps;
    // Kept apart from steps because a running timer may stand at 0, which means time is up, while
    // a mission without a limit also has 0 steps but is not running.
    uint8_t running;
};

StageTimer g_stageTimer = {};
// The live mission. Its spawn timers are a working copy, so the constant table keeps the starting
// values for the next time the mission is played.
MissionInfo g_mission = {};

int Random(int n) { return g_calls->randomInt(n); }

void Spawn(uint8_t type, int32_t column, int32_t row, int32_t parameter) {
    g_calls->spawnInCell(type, column, row, parameter);
}

const MissionRecord& CurrentRecord() { return PlanetTable[g_mission.planet].missions[g_mission.stage]; }

// A title longer than 31 characters is cut to fit and still ends in a zero.
void SetTitle(const char* title) { std::snprintf(g_mission.title, sizeof g_mission.title, "%s", title); }

// Length 0 in the table means no such crawler. Difficulty shifts the table speed by one step: 1024
// becomes 512 on easy and 1536 on hard.
void CreateCrawler(int32_t column, int32_t speed, uint8_t length) {
    if (length == 0) return;
    int32_t adjusted = speed;
    const uint8_t difficulty = OptionsDifficulty();
    if (difficulty == DIFFICULTY_EASY) adjusted -= kCrawlerSpeedStep;
    if (difficulty == DIFFICULTY_HARD) adjusted += kCrawlerSpeedStep;
    g_calls->crawlerCreate(column, kCrawlerEntryRow, adjusted, length);
}

void Scatter(const MissionRecord& record) {
    for (int32_t i = 0; i < record.scatterCount; ++i) {
        // Column and row are drawn in separate statements because C++ leaves the evaluation order
        // of call arguments open. Repeated cells are not filtered out, so two draws can name the
        // same one.
        const int32_t column = Random(kScatterColumns);
        const int32_t row = Random(kScatterRows);
        if (record.scatterType == TypeObstacle)
            g_calls->putObstacle(column, row);
        else
            g_calls->putInCell(record.scatterType, column, row);
    }
}

// Counts a live timer down; true on the step it reaches 0.
bool TimerFires(int32_t& timer) {
    // 0 means idle, so a timer that has fired stays quiet until a new delay is written. Without
    // this test it would run on below 0. A timer at 1 fires on the next call.
    if (timer == 0) return false;
    --timer;
    return timer == 0;
}

// Walkers come in at the bottom rows from either side, where the ship flies.
void SpawnFromSide(uint8_t type, int32_t parameter) {
    const int32_t side = Random(2);
    const int32_t rowsUp = Random(kSideEntryRows);
    const int32_t column = side == 0 ? kLeftEntryColumn : kRightEntryColumn;
    // The row is 28, 27 or 26.
    Spawn(type, column, kSideEntryBottomRow - rowsUp, parameter);
}

void SpawnFlier() {
    const int32_t side = Random(2);
    Spawn(TypeBonusFlier, side == 0 ? kFlierLeftColumn : kFlierRightColumn, kFlierRow, kFlierParameter);
}

void SpawnFromTop(uint8_t type, int32_t parameter) {
    const int32_t column = Random(kFieldColumns);
    Spawn(type, column, -1, parameter);
}

// The planet's stage index s counts the missions from 0; "stages 2-4" of a
// planet are s 1-3.
void EarthSpawner(int32_t* timers, int32_t stage) {
    // The stage test comes first, so on the planet's first mission the timer is not even counted
    // down. Once fired, it waits for PlanetHook to set it again after a spider is killed.
    if (stage >= 1 && TimerFires(timers[0])) SpawnFromSide(TypeSpider, kSpiderParameter);
}

void RigelSpawner(int32_t* timers, int32_t stage) {
    if (TimerFires(timers[0])) SpawnFromSide(TypeSpider2, kSpiderParameter);
    if (stage >= 1 && TimerFires(timers[1])) SpawnFromTop(TypeSnowman, kWalkerParameter);
}

void AguaworldSpawner(int32_t* timers, int32_t stage) {
    // The timers are checked from 3 down to 0, which fixes the order of the random draws when
    // several fire in one step.
    if (stage >= 2 && TimerFires(timers[3])) SpawnFromSide(TypeStrider, kWalkerParameter);
    if (stage >= 1 && TimerFires(timers[2])) {
        SpawnFromTop(TypeFly, 0);
        const int32_t delay = Random(240);
        // Flies re-arm their own timer, 120 to 359 steps ahead, whether or not the last one is
        // gone; the frog and strider timers wait for PlanetHook.
        timers[2] = 120 + delay;
    }
    if (TimerFires(timers[1])) {
        const int32_t column = Random(kFieldColumns);
        const int32_t rowsUp = Random(4);
        Spawn(TypeFrog, column, -rowsUp, kWalkerParameter);
    }
    if (TimerFires(timers[0])) SpawnFromSide(TypeStrider, kWalkerParameter);
}

void AsteroidFieldSpawner() {
    if (g_stageTimer.steps <= kBonusQuietSteps) return;
    // One asteroid comes in n steps on average. On the second planet (index 1) the last term is 1,
    // giving n = 15 on easy, 10 on normal and 5 on hard; n must stay above 0.
    const int32_t n = 16 - 5 * OptionsDifficulty() - (g_mission.planet + 1) / 2;
    const int32_t asteroidRoll = Random(n);
    if (asteroidRoll == 0) {
        const int32_t size = Random(3);
        const int32_t column = Random(kFieldColumns);
        const int32_t rowsUp = Random(3);
        // The size 0-2 is added to the type, so the three asteroid types must be consecutive,
        // starting at TypeAsteroidBig.
        Spawn(static_cast<uint8_t>(TypeAsteroidBig + size), column, -rowsUp, 0);
    }
    // Drawn on each step, even when the step count rules a pod out. A pod needs both a roll of 0
    // and a step count divisible by 90, so there is a one in five chance every 90 steps.
    const int32_t podRoll = Random(5);
    if (podRoll == 0 && g_stageTimer.steps % kPodEverySteps == 0) {
        const int32_t column = Random(kFieldColumns);
        const int32_t rowsUp = Random(3);
        Spawn(TypePowerPod, column, -rowsUp, 0);
    }
}

// Hostile territory's waves. A column of kDrawnColumn or a parameter of
// kDrawnParameter is drawn when the wave comes: a gunship's column, a
// flier's side, a zigzagger's turn.
constexpr int8_t kDrawnColumn = INT8_MIN;
// Marker value, far from the real parameters in the table, which also include 0 and negative
// numbers.
constexpr int16_t kDrawnParameter = INT16_MIN;
// Shorter waves leave the remaining members zeroed, and type 0 ends them. A full wave of six has
// no end mark and is stopped by the array's size.
constexpr int32_t kWaveMembers = 6;

struct WaveMember {
    uint8_t type;  // 0 ends the wave
    int8_t column;
    int8_t row;
    int16_t parameter;
};

struct Wave {
    WaveMember members[kWaveMembers];
    int32_t delay;
};

const Wave kWaves[] = {
    {{{TypeSwooper, 5, -4, 256}, {TypeSwooper, 25, -4, -256}}, 30},
    {{{TypeSwooper, 5, -4, 128}, {TypeSwooper, 15, -4, 0}, {TypeSwooper, 25, -4, -128}}, 30},
    {{{TypeSwooper, 30, -4, -128},
      {TypeSwooper, 28, -5, -128},
      {TypeSwooper, 26, -6, -128},
      {TypeSwooper, 24, -7, -128},
      {TypeSwooper, 22, -8, -128}},
     90},
    {{{TypeSwooper, 0, -4, 128},
      {TypeSwooper, 2, -5, 128},
      {TypeSwooper, 4, -6, 128},
      {TypeSwooper, 6, -7, 128},
      {TypeSwooper, 8, -8, 128}},
     90},
    {{{TypeGunship, kDrawnColumn, -4, 30}}, 120},
    {{{TypeGunship, 6, -4, 60}, {TypeGunship, 12, -4, 70}, {TypeGunship, 18, -4, 80}, {TypeGunship, 24, -4, 90}},
     140},
    {{{TypeZigzagger, 15, -2, kDrawnParameter}}, 20},
    {{{TypeZigzagger, 7, -2, 1}, {TypeZigzagger, 22, -3, 0}}, 20},
    {{{TypeZigzagger, 15, -2, 0}, {TypeZigzagger, 15, -4, 1}, {TypeZigzagger, 15, -6, 0}, {TypeZigzagger, 15, -8, 1}},
     30},
    {{{TypeZigzagger, 7, -2, 1},
      {TypeZigzagger, 9, -4, 1},
      {TypeZigzagger, 11, -6, 1},
      {TypeZigzagger, 22, -1, 0},
      {TypeZigzagger, 20, -3, 0},
      {TypeZigzagger, 18, -5, 0}},
     60},
    {{{TypeBonusFlier, kDrawnColumn, kFlierRow, kFlierParameter}}, 10},
};
constexpr int32_t kWaveCount = sizeof kWaves / sizeof kWaves[0];

// Which wave each of the 26 rolls brings.
constexpr int32_t kWaveRolls = 26;
// Repeated entries act as weights: wave 0 is listed four times and comes on 4 rolls in 26, while
// wave 10, the lone flier, comes on 1 in 26.
const uint8_t kWaveOfRoll[kWaveRolls] = {0, 0, 1, 2, 3, 4, 4, 5, 6, 6, 7, 7, 7,
                                         8, 8, 9, 10, 0, 0, 1, 1, 1, 2, 2, 3, 3};
// The roll table holds indexes into kWaves, so adding, removing or reordering waves means going
// over kWaveOfRoll as well.
static_assert(kWaveCount == 11);

void SpawnWaveMember(const WaveMember& member) {
    int32_t column = member.column;
    int32_t parameter = member.parameter;
    if (member.column == kDrawnColumn) {
        if (member.type == TypeGunship) {
            // Gives columns 1 to 28, keeping a lone gunship off the outermost columns.
            column = Random(28) + 1;
        } else {
            const int32_t side = Random(2);
            column = side == 0 ? kFlierLeftColumn : kFlierRightColumn;
        }
    }
    if (member.parameter == kDrawnParameter) parameter = Random(2);
    Spawn(member.type, column, member.row, parameter);
}

void HostileTerritorySpawner(int32_t* timers) {
    if (g_stageTimer.steps < kBonusQuietSteps) return;
    // Here 0 means a wave is due now, not idle as in TimerFires. The table starts this timer at 0,
    // so the first wave comes on the first update.
    if (timers[0] != 0) {
        --timers[0];
        return;
    }
    const int32_t roll = Random(kWaveRolls);
    const Wave& wave = kWaves[kWaveOfRoll[roll]];
    for (const WaveMember& member : wave.members) {
        if (member.type == 0) break;
        SpawnWaveMember(member);
    }
    // Easy adds 20 steps, normal 10 and hard none, so the first wave's delay of 30 becomes 50, 40
    // or 30.
    timers[0] = wave.delay + 10 * (2 - OptionsDifficulty());
}

void BonusStageHook(uint8_t event, uint8_t objectType) {
    // The horde is its aliens and gunners; nothing else counts towards a flier.
    if (event != EVENT_KILLED) return;
    if (objectType != TypeHordeAlien && objectType != TypeHordeGunner) return;
    // The fifth kill passes this test; the count then starts again from 0 and the flier timer is
    // set.
    if (++g_mission.hordeKills < kHordeKillsPerFlier) return;
    g_mission.hordeKills = 0;
    g_mission.spawnTimers[0] = kHordeFlierDelay;
}

// Sets a monster's timer again once it is gone, so its successor comes after a random delay. The
// timer numbers must match those the planet's spawner reads.
void PlanetHook(uint8_t event, uint8_t objectType) {
    int32_t* timers = g_mission.spawnTimers;
    const bool killed = event == EVENT_KILLED;
    // Snowmen and frogs march off the bottom of the field, so leaving must count as well as dying,
    // or none would follow one that got away.
    const bool killedOrGone = killed || event == EVENT_LEFT_FIELD;
    switch (g_mission.planet) {
        case 0:
            if (killed && objectType == TypeSpider) {
                // The delay is 30 to 149 steps.
                const int32_t delay = Random(120);
                timers[0] = 30 + delay;
            }
            break;
        case 1:
            if (killed && objectType == TypeSpider2) {
                const int32_t delay = Random(120);
                timers[0] = 30 + delay;
            }
            if (killedOrGone && objectType == TypeSnowman) {
                // The planet's second mission sends them more slowly.
                if (g_mission.stage == 1) {
                    // 60 to 219 steps here, against 30 to 129 on the other missions.
                    const int32_t delay = Random(160);
                    timers[1] = 60 + delay;
                } else {
                    const int32_t delay = Random(100);
                    timers[1] = 30 + delay;
                }
            }
            break;
        default:
            if (killed && objectType == TypeStrider) {
                // Missions 3 and 4 of the planet have a second strider timer.
                const bool second = (g_mission.stage == 2 || g_mission.stage == 3) && timers[0] != 0;
                const int32_t delay = Random(120);
                // If timer 0 is still counting for one strider, the delay for another goes to
                // timer 3, so the first is not overwritten and both come back.
                timers[second ? 3 : 0] = 30 + delay;
            }
            if (killedOrGone && objectType == TypeFrog) {
                const int32_t delay = Random(240);
                timers[1] = 60 + delay;
            }
            break;
    }
}

}  // namespace

// Rows are positional, so they must follow the field order of MissionRecord. The fourth mission of
// each planet has two crawlers of 12 in place of a single one, and the bonus rows leave crawlers
// and scatter at 0 because their setup function or spawner supplies the contents.
const PlanetRecord PlanetTable[kCampaignPlanets] = {
    {"Earth",
     {
         {"graphics\\earth1.bmp", 0, 1, 0, 15, 0, 1024, 0, 16, 0, 20, 4, nullptr, {0, 0, 0, 0}},
         {"graphics\\earth1.bmp", 0, 1, 0, 15, 0, 1536, 0, 16, 0, 20, 4, nullptr, {120, 0, 0, 0}},
         {"graphics\\earth1.bmp", 0, 1, 0, 15, 0, 1536, 0, 20, 0, 20, 4, nullptr, {30, 0, 0, 0}},
         {"graphics\\earth1.bmp", 0, 1, 0, 10, 20, 1024, 1024, 12, 12, 20, 4, nullptr, {30, 0, 0, 0}},
         {"graphics\\space.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, StageSetupHorde, {0, 0, 0, 0}},
     }},
    {"Rigel IV",
     {
         {"graphics\\rigel1.bmp", 0, 1, 0, 15, 0, 1536, 0, 16, 0, 20, 4, nullptr, {60, 0, 0, 0}},
         {"graphics\\rigel1.bmp", 0, 1, 0, 15, 0, 1536, 0, 16, 0, 20, 4, nullptr, {60, 120, 0, 0}},
         {"graphics\\rigel1.bmp", 0, 1, 0, 15, 0, 2048, 0, 20, 0, 20, 4, nullptr, {30, 120, 0, 0}},
         {"graphics\\rigel1.bmp", 0, 1, 0, 10, 20, 1536, 1024, 12, 12, 20, 4, nullptr, {1, 60, 0, 0}},
         {"graphics\\space.bmp", 1, 0, 1800, 0, 0, 0, 0, 0, 0, 0, 0, StageSetupAsteroidField, {0, 0, 0, 0}},
     }},
    {"Aguaworld",
     {
         {"graphics\\agua1.bmp", 1, 1, 0, 15, 0, 1536, 0, 16, 0, 20, 4, nullptr, {60, 30, 0, 0}},
         {"graphics\\agua1.bmp", 1, 1, 0, 15, 0, 2048, 0, 16, 0, 20, 4, nullptr, {10, 30, 120, 0}},
         {"graphics\\agua1.bmp", 1, 1, 0, 15, 0, 2048, 0, 20, 0, 20, 4, nullptr, {1, 5, 20, 120}},
         {"graphics\\agua1.bmp", 1, 1, 0, 10, 20, 2048, 1536, 12, 12, 20, 4, nullptr, {1, 10, 20, 60}},
         {"graphics\\space.bmp", 1, 0, 1800, 0, 0, 0, 0, 0, 0, 0, 0, StageSetupHostileTerritory, {0, 0, 0, 0}},
     }},
};

// The order matters: the field is cleared before anything is placed, setup runs after the default
// title and bonus kind so that it can replace them, and the banner comes after setup so that it
// shows the final title. A number outside 1-15 is ignored and the running mission stays as it is.
void MissionStart(uint8_t mission) {
    if (mission < 1 || mission > kCampaignMissions) return;
    MusicStop();
    MissionInfo& m = g_mission;
    m.mission = mission;
    m.planet = (mission - 1) / kStagesPerPlanet;
    // Mission 8 gives planet 7 / 5 = 1 and stage 7 - 5 = 2, the third mission of the second
    // planet.
    m.stage = mission - 1 - kStagesPerPlanet * m.planet;
    const int32_t planetNumber = m.planet + 1;
    PlayerSetInvulnerability(0);
    const MissionRecord& record = CurrentRecord();

    const bool freshField = OptionsFreshField() != 0;
    // Missions 2 to 4 of a planet inherit the obstacles left from the mission before, unless the
    // fresh field option is on.
    const bool keepObstacles =
        m.stage > 0 && m.stage < kBonusStage && !freshField && record.scatterType == TypeObstacle;
    if (keepObstacles)
        g_calls->objectsKeepType(TypeObstacle);
    else
        g_calls->objectsClear();

    SpecialMissionReset();
    BackdropSetScrolling(record.scrolling);
    ParticlesSetGravity(record.gravity);

    // Only a default for the bonus stage; the row's setup function replaces it.
    m.bonusKind = m.stage == kBonusStage ? BONUS_ASTEROID_FIELD : BONUS_NONE;
    m.hordeKills = 0;
    SetTitle(PlanetTable[m.planet].name);

    g_calls->spawnInCell(TypeShip, kShipColumn, kShipRow, 0);
    ParticlesClear();

    CreateCrawler(record.chain1Column, record.chain1Speed, record.chain1Length);
    CreateCrawler(record.chain2Column, record.chain2Speed, record.chain2Length);

    if (record.setup) record.setup();

    // The counterpart of keepObstacles: obstacles carried over are not topped up with new ones.
    // Bonus rows pass this test too, but their scatter count is 0.
    if (freshField || m.stage == 0 || record.scatterType != TypeObstacle) Scatter(record);

    // Runs after setup, so a spawn timer written by a setup function would be lost here.
    for (int32_t i = 0; i < kSpawnTimerCount; ++i) m.spawnTimers[i] = record.spawnTimers[i];

    if (m.stage == 0) BriefingRun(planetNumber);

    StageTimerStart(record.timeLimit);
    GameShowMissionBanner(m.title, m.stage + 1);
    BackdropLoad(record.background);
    // Tracks 100 to 104 go by stage, so the same stage has the same track on each planet.
    MusicPlay(kFirstMissionTrack + m.stage);
}

uint8_t StageBonusKind() { return g_mission.bonusKind; }

void SpawnersUpdate() {
    int32_t* timers = g_mission.spawnTimers;
    // The horde's flier timer is armed by BonusStageHook, while the other two bonus stages pace
    // themselves.
    switch (g_mission.bonusKind) {
        case BONUS_NONE:
            if (g_mission.planet == 0) EarthSpawner(timers, g_mission.stage);
            if (g_mission.planet == 1) RigelSpawner(timers, g_mission.stage);
            if (g_mission.planet == 2) AguaworldSpawner(timers, g_mission.stage);
            break;
        case BONUS_HORDE:
            if (TimerFires(timers[0])) SpawnFlier();
            break;
        case BONUS_ASTEROID_FIELD:
            AsteroidFieldSpawner();
            break;
        default:
            HostileTerritorySpawner(timers);
            break;
    }
}

void GameEventNotify(uint8_t event, uint8_t objectType) {
    SpecialMissionOnEvent(event, objectType);
    if (g_mission.stage == kBonusStage)
        BonusStageHook(event, objectType);
    else
        PlanetHook(event, objectType);
}

void StageSetupHorde() {
    // Two rows of six, aliens and gunners alternating, offset by one.
    constexpr int32_t kColumns[] = {6, 9, 12, 15, 18, 21};
    // The row at 14 swaps the two types, so each column holds one alien and one gunner.
    for (int32_t i = 0; i < 6; ++i) Spawn(i % 2 == 0 ? TypeHordeAlien : TypeHordeGunner, kColumns[i], 10, 0);
    for (int32_t i = 0; i < 6; ++i) Spawn(i % 2 == 0 ? TypeHordeGunner : TypeHordeAlien, kColumns[i], 14, 0);
    g_mission.bonusKind = BONUS_HORDE;
    SetTitle("Zorbital Horde");
}

void StageSetupAsteroidField() {
    g_mission.bonusKind = BONUS_ASTEROID_FIELD;
    SetTitle("Asteroid Field");
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t size = Random(3);
        const int32_t column = Random(kFieldColumns);
        const int32_t rowsUp = Random(18);
        // Rows run from 15 up to -2, so some asteroids start just above the field.
        Spawn(static_cast<uint8_t>(TypeAsteroidBig + size), column, 15 - rowsUp, 0);
    }
}

// Places nothing itself: the waves come from HostileTerritorySpawner, which this bonus kind
// selects.
void StageSetupHostileTerritory() {
    g_mission.bonusKind = BONUS_HOSTILE_TERRITORY;
    SetTitle("Hostile Territory");
}

void StageTimerStart(int32_t timeLimit) {
    g_stageTimer.steps = timeLimit;
    g_stageTimer.running = timeLimit != 0;
}

// Unlike StageTimerStart, this runs the timer even for 0 steps, so the next tick reports the end
// at once.
void StageTimerSet(int32_t steps) {
    g_stageTimer.steps = steps;
    g_stageTimer.running = 1;
}

bool StageTimerRunning() { return g_stageTimer.running != 0; }

// Neither reads nor clears the running flag. A mission without a limit also stands at 0 and would
// answer true, so StageTimerRunning has to be asked first. Set to 3, it answers false three times
// and true on the fourth call.
bool StageTimerTick() {
    if (g_stageTimer.steps == 0) return true;
    --g_stageTimer.steps;
    return false;
}

// Refers to the live state, so its values change as the mission goes on.
const MissionInfo& MissionCurrent() { return g_mission; }

// Keeps the pointer and not a copy, so the caller's table must outlive its use here.
void MissionSetCallsForTests(const MissionCalls* calls) { g_calls = calls ? calls : &kRealCalls; }
