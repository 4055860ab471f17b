// Stand-ins until the special missions are built: no special mission is
// ever offered.
#include <cstdint>

#include "mission_awards.h"

void SpecialMissionReset() {}

void SpecialMissionOnEvent(uint8_t, uint8_t) {}

bool SpecialMissionIdle() { return true; }

void SpecialMissionUpdate() {}

void SpecialMissionDrawReticle() {}

void SpecialMissionReward(uint8_t) {}
