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

// What is under way; "showing the result" keeps the box up for a while and
// keeps new capsule missions out.
enum SpecialMissionKind : uint8_t {
    SPECIAL_NONE = 0,
    SPECIAL_DESTROY = 1,
    SPECIAL_HOLD_FIRE = 2,
    SPECIAL_SHOWING_RESULT = 3,
    SPECIAL_SCAVENGER = 4,
};

// One task a capsule can offer; each planet has its own group of them.
struct SpecialMissionRecord {
    uint8_t kind;
    char name[16];  // plural of the targets, for the destroy line
    uint8_t targetType;
    uint8_t min;  // the count is min + rand(max - min), max excluded
    uint8_t max;
    uint32_t msPerTarget;
    uint32_t allowedOnFirstMission;  // 0: never on a planet's first mission
};

// The state as it stands, for tests.
struct SpecialMissionState {
    uint8_t kind;
    uint8_t targetType;
    uint8_t countLeft;
    int32_t timer;  // logic steps
    int32_t targetSlot;  // -1: no target, the reticle is hidden
    int32_t targetX, targetY;
    int32_t boxLeft, boxRight, boxTop, boxBottom;
};

const SpecialMissionState& SpecialMissionCurrent();

// The campaign's group for a planet (1..3); the count goes to *outCount.
// An unknown planet gives planet 1's group.
const SpecialMissionRecord* SpecialMissionGroup(uint8_t planet, int32_t* outCount);

// At the start of every mission: no special mission under way.
void SpecialMissionReset();
// The ship touched a mission capsule: choose a task from the planet's group
// and show it.
void SpecialMissionStart();
// Picks a record of the group (drawing again while it is not allowed) and
// sets up its count, timer and message lines.
void SpecialMissionChoose(const SpecialMissionRecord* group, int32_t n);
// Every object event (see GameEventNotify) reaches it first.
void SpecialMissionOnEvent(uint8_t event, uint8_t objectType);
// The task failed or its time ran out.
void SpecialMissionFail();
// True while no special mission is under way.
bool SpecialMissionIdle();
// Once per logic step in play.
void SpecialMissionUpdate();
// Once per drawn frame: the reticle around the nearest target.
void SpecialMissionDrawReticle();
// Success line, points (not for the cheat) and a random award.
void SpecialMissionReward(uint8_t how);

// The random calls of this module, replaceable so tests can pin each draw;
// nullptr restores the game's generator.
struct SpecialMissionRandom {
    int (*randomInt)(int n);
    int32_t (*randomLong)(int32_t n);
};
void SpecialMissionSetRandomForTests(const SpecialMissionRandom* random);
