// Stand-ins until the planets' monsters and their shots are built: these
// monsters stay still and harmless.
#include "objects.h"

void SpiderUpdate(GameObject*) {}
void SnowmanUpdate(GameObject*) {}
void FlyUpdate(GameObject*) {}
void StriderUpdate(GameObject*) {}
void FrogUpdate(GameObject*) {}
void EnemyShotUpdate(GameObject*) {}
