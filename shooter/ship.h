// The player's side of the field: the ship (moved by keys and mouse), its
// gun, the five special weapons with their shots, the warhead's blast and
// the wingmen. The per-step behaviours (PlayerShipUpdate, ShotUpdate,
// GuidedMissileUpdate, BeamUpdate, BlastUpdate, WingmanUpdate) are declared
// with the object table's dispatch in objects.h.
#pragma once

#include "objects.h"

// Fires the player's special weapon from the ship: its objects, sound,
// reload and ammunition. Nothing for any other object or without a weapon.
void PlayerFireSpecial(GameObject* object);
// The ship's exhaust cycle back to its start, for a new game or a test.
void ShipResetAnimCycle();
