// These stand in until the missions' spawners and set-ups, the special
// missions and the object table are built: a mission starts with its
// backdrop, briefing, banner and music but an empty field, so with no
// target on it every mission ends soon after its banner (a timed bonus
// stage when its time is up).
#include <cstdint>

#include "backdrop.h"
#include "briefing.h"
#include "game.h"
#include "mission_awards.h"
#include "missions.h"
#include "objects.h"
#include "particles.h"
#include "player.h"
#include "sound.h"

namespace {

constexpr int32_t kPlanets = 3;
constexpr int32_t kMissionsPerPlanet = 5;
constexpr int32_t kBonusStage = 4;
constexpr int32_t kFirstMissionTrack = 100;

struct StandInPlanet {
    const char* name;
    const char* background;  // missions 1-4
    uint8_t scrolling;       // missions 1-4
    const char* bonusTitle;
    int32_t bonusTimeLimit;
};

const StandInPlanet kStandInPlanets[kPlanets] = {
    {"Earth", "graphics\\earth1.bmp", 0, "Zorbital Horde", 0},
    {"Rigel IV", "graphics\\rigel1.bmp", 0, "Asteroid Field", 1800},
    {"Aguaworld", "graphics\\agua1.bmp", 1, "Hostile Territory", 1800},
};

}  // namespace

void MissionStart(uint8_t mission) {
    if (mission < 1 || mission > kPlanets * kMissionsPerPlanet) return;
    MusicStop();
    const int32_t p = (mission - 1) / kMissionsPerPlanet;
    const int32_t s = mission - 1 - kMissionsPerPlanet * p;
    const StandInPlanet& planet = kStandInPlanets[p];
    const bool bonus = s == kBonusStage;
    PlayerSetInvulnerability(0);
    ObjectsClear();
    // Bonus stages fly over scrolling space, where nothing falls.
    BackdropSetScrolling(bonus ? 1 : planet.scrolling);
    ParticlesSetGravity(bonus ? 0 : 1);
    ParticlesClear();
    if (s == 0) BriefingRun(p + 1);
    StageTimerStart(bonus ? planet.bonusTimeLimit : 0);
    GameShowMissionBanner(bonus ? planet.bonusTitle : planet.name, s + 1);
    BackdropLoad(bonus ? "graphics\\space.bmp" : planet.background);
    MusicPlay(kFirstMissionTrack + s);
}

void SpawnersUpdate() {}

// The object events and the bonus kind stand in until the missions'
// module is built with this issue.
uint8_t StageBonusKind() { return BONUS_NONE; }

void GameEventNotify(uint8_t, uint8_t) {}

// Behaviours: the monsters' and the bonus-stage objects' come with the
// next issue.
void SpiderUpdate(GameObject*) {}
void SnowmanUpdate(GameObject*) {}
void FlyUpdate(GameObject*) {}
void StriderUpdate(GameObject*) {}
void FrogUpdate(GameObject*) {}
void EnemyShotUpdate(GameObject*) {}
void CapsuleUpdate(GameObject*) {}
void ScavengerItemUpdate(GameObject*) {}
void PowerPodUpdate(GameObject*) {}
void AsteroidUpdate(GameObject*) {}
void LaserHeadUpdate(GameObject*) {}
void LaserSegmentUpdate(GameObject*) {}
void SwooperUpdate(GameObject*) {}
void GunshipUpdate(GameObject*) {}
void ZigzaggerUpdate(GameObject*) {}
void HordeAlienUpdate(GameObject*) {}
void BonusFlierUpdate(GameObject*) {}
void HordeGunnerUpdate(GameObject*) {}

bool SpecialMissionIdle() { return true; }

void SpecialMissionUpdate() {}

void SpecialMissionDrawReticle() {}

void SpecialMissionReward(uint8_t) {}
