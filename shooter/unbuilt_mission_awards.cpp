// Stand-ins until the special missions are built: no special mission is
// ever offered.
#include <cstdint>

#include "mission_awards.h"

namespace {
SpecialMissionState idleState = {0, 0, 0, 0, -1, 0, 0, 0, 480, 0, 480};
}

const SpecialMissionState& SpecialMissionCurrent() { return idleState; }

// Reports an empty group: the count is 0 and the pointer null, so a caller must go by the count
// before reading a record. outCount is written unchecked and must not be null.
const SpecialMissionRecord* SpecialMissionGroup(uint8_t, int32_t* outCount) {
    *outCount = 0;
    return nullptr;
}

void SpecialMissionReset() {}

void SpecialMissionStart() {}

void SpecialMissionChoose(const SpecialMissionRecord*, int32_t) {}

void SpecialMissionOnEvent(uint8_t, uint8_t) {}

void SpecialMissionFail() {}

// Always idle, so nothing that waits for a mission's end is held up.
bool SpecialMissionIdle() { return true; }

void SpecialMissionUpdate() {}

void SpecialMissionDrawReticle() {}

void SpecialMissionReward(uint8_t) {}
