// The bonus stages' cast and the pickups. The per-step behaviours
// (CapsuleUpdate, PowerPodUpdate, ScavengerItemUpdate, AsteroidUpdate,
// HordeAlienUpdate, HordeGunnerUpdate, BonusFlierUpdate, SwooperUpdate,
// GunshipUpdate, LaserHeadUpdate, LaserSegmentUpdate, ZigzaggerUpdate) are
// declared with the object table's dispatch in objects.h.
//
// The horde (aliens and gunners) moves as one: every member shares one
// horizontal velocity and one turning bound, and the member that passes
// the bound turns them all.
#pragma once

#include <cstdint>

#include "objects.h"

// Turns the whole horde: members in slots after callerSlot, which have not
// moved yet this step, first move on by twice their dx (so the formation
// keeps its shape once they move the other way); then every member takes
// dx and the new bound (aux1).
void FormationTurn(int32_t dx, int32_t bound, int32_t callerSlot);

// A pickup touches the ship only when the boxes overlap strictly: boxes
// that merely share an edge do not. An invulnerable ship still collects.
bool PickupTouchesShip(const GameObject* pickup);
