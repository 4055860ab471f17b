// Special missions: short tasks shown in the status panel's message box
// (destroy a number of one kind, hold your fire, a scavenger hunt), whose
// success gives points and a random award; the same award serves the
// power-up pod and the hidden cheat.
#pragma once

#include <cstdint>

enum RewardReason : uint8_t {
    REWARD_ACCOMPLISHED = 0,
    REWARD_CHEAT = 1,
    REWARD_POD = 2,
};

// At the start of every mission: no special mission under way.
void SpecialMissionReset();
// Every object event (see GameEventNotify) reaches it first.
void SpecialMissionOnEvent(uint8_t event, uint8_t objectType);
// True while no special mission is under way.
bool SpecialMissionIdle();
// Once per logic step in play.
void SpecialMissionUpdate();
// Once per drawn frame: the reticle around the nearest target.
void SpecialMissionDrawReticle();
void SpecialMissionReward(uint8_t how);
