// The planets' monsters and the enemy shots. Walkers (spiders 7 and 16,
// striders 23) come in from a side and roam the player's area; marchers
// (snowmen 17, frogs 24) cross the field downward through everything; the
// fly (21) hovers between random points and drops shots; enemy shots (22,
// 68, 75) fall until they hit the ship or a wingman or leave the field.
// The per-step behaviours (SpiderUpdate, StriderUpdate, SnowmanUpdate,
// FrogUpdate, FlyUpdate, EnemyShotUpdate) are declared with the object
// table's dispatch in objects.h.
#pragma once

#include "objects.h"

// Replaces the generator the monsters draw their choices from, so a test
// can script them; nullptr restores the game's own (RandomInt).
void MonstersSetRandomForTests(int (*randomInt)(int n));
