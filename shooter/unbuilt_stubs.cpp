// These stand in until the special missions, the planets' monsters and the
// bonus stages' objects are built: those monsters stay still and harmless,
// and no special mission is ever offered.
#include <cstdint>

#include "mission_awards.h"
#include "objects.h"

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

void SpecialMissionReset() {}

void SpecialMissionOnEvent(uint8_t, uint8_t) {}

bool SpecialMissionIdle() { return true; }

void SpecialMissionUpdate() {}

void SpecialMissionDrawReticle() {}

void SpecialMissionReward(uint8_t) {}
