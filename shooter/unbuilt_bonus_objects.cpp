// Stand-ins until the bonus stages' objects and the pickups are built: they
// stay still and harmless.
#include "objects.h"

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
