/*
 * Gives a mission its timed side tasks (destroy a number of one kind, collect items, hold fire)
 * and hands out the awards. The state is g_mission, whose kind steers the functions:
 * SpecialMissionStart picks a record and fills it, SpecialMissionUpdate counts the time down by
 * one logic step per call, and SpecialMissionOnEvent counts kills and pick-ups. Both can end the
 * task through SpecialMissionReward or SpecialMissionFail, which switch kind to
 * SPECIAL_SHOWING_RESULT; a later update closes the message box and returns to SPECIAL_NONE.
 */
#include "mission_awards.h"

#include <cstdio>

#include "graphics.h"
#include "missions.h"
#include "objects.h"
#include "options.h"
#include "player.h"
#include "sound.h"
#include "status.h"

namespace {

constexpr int32_t kStepsPerSecond = 30;
constexpr int32_t kMillisecondsPerSecond = 1000;
constexpr int32_t kMissionsPerPlanet = 5;
constexpr int32_t kHardest = 2;
constexpr int32_t kPoints = 500;
// How long a result stays up, in logic steps: 30 is one second for a failure, and the 60 below two
// seconds for a success.
constexpr int32_t kFailureShowSteps = 30;
constexpr int32_t kSuccessShowSteps = 60;

constexpr int32_t kMessageHeading = 0;
constexpr int32_t kMessageSecond = 1;
constexpr int32_t kMessageTask = 2;
constexpr int32_t kMessageFourth = 3;
constexpr int32_t kMessageCountdown = 4;

constexpr int kSoundPriority = 1600;
constexpr int kSoundStart = 15;
constexpr int kSoundAccomplished = 16;
constexpr int kSoundTargetDone = 17;
constexpr int kSoundFailed = 18;
constexpr int kSoundPowerUp = 30;
constexpr int kSoundCheat = 31;

// The reticle: it jumps to this distance around a new target, then closes
// in by a step each logic step.
constexpr int32_t kReticleJump = 64;
// From the jump of 64, the box closes on a resting target in 64 / 8 = 8 steps.
constexpr int32_t kReticleStep = 8;
constexpr int32_t kReticleSet = 13;
constexpr int32_t kReticleCentreFrame = 21;
constexpr int32_t kReticleRightFrame = 22;
constexpr int32_t kReticleBottomFrame = 23;
constexpr int32_t kReticleLeftFrame = 24;
constexpr int32_t kReticleTopFrame = 25;

constexpr uint8_t kMaxWingmen = 2;
constexpr uint8_t kMaxFirePower = 2;
constexpr int kAwardDraws = 14;

constexpr uint32_t kNo = 0;
constexpr uint32_t kYes = 1;

constexpr SpecialMissionRecord kPlanet1Group[] = {
    {SPECIAL_DESTROY, "Mushrooms", TypeObstacle, 2, 8, 1800, kYes},
    {SPECIAL_DESTROY, "Spiders", TypeSpider, 1, 5, 3000, kNo},
    {SPECIAL_SCAVENGER, "", TypeScavengerItem, 4, 10, 500, kYes},
    {SPECIAL_HOLD_FIRE, "", 0, 0, 0, 8000, kYes},
};
constexpr SpecialMissionRecord kPlanet2Group[] = {
    {SPECIAL_DESTROY, "Icebergs", TypeObstacle, 2, 8, 1800, kYes},
    {SPECIAL_DESTROY, "Spiders", TypeSpider2, 1, 5, 3000, kYes},
    {SPECIAL_DESTROY, "Snowmen", TypeSnowman, 1, 4, 4000, kNo},
    {SPECIAL_SCAVENGER, "", TypeScavengerItem, 4, 10, 500, kYes},
    {SPECIAL_HOLD_FIRE, "", 0, 0, 0, 8000, kYes},
};
constexpr SpecialMissionRecord kPlanet3Group[] = {
    {SPECIAL_DESTROY, "Lilypads", TypeObstacle, 2, 8, 1800, kYes},
    {SPECIAL_DESTROY, "Striders", TypeStrider, 2, 5, 3000, kYes},
    {SPECIAL_DESTROY, "Frogs", TypeFrog, 2, 6, 4000, kNo},
    {SPECIAL_DESTROY, "Flies", TypeFly, 2, 5, 4000, kNo},
    {SPECIAL_SCAVENGER, "", TypeScavengerItem, 4, 10, 500, kYes},
    {SPECIAL_HOLD_FIRE, "", 0, 0, 0, 8000, kYes},
};

enum AwardKind : uint8_t { AWARD_WEAPON, AWARD_SHIELD, AWARD_LIFE, AWARD_WINGMAN, AWARD_POWER };

// The weapon and ammo fields are read for AWARD_WEAPON alone; the other kinds leave them 0.
struct Award {
    AwardKind kind;
    uint8_t weapon;
    uint8_t ammo;
    const char* text;
};

// Draws 8 to 13 all give fire power: the last entry serves them.
constexpr Award kAwards[] = {
    {AWARD_WEAPON, 1, 20, " Got Guided Missile!"},
    {AWARD_WEAPON, 3, 10, " Got Shotgun!"},
    {AWARD_WEAPON, 2, 30, " Got Autocannon!"},
    {AWARD_WEAPON, 4, 5, " Got Neutron Beam!"},
    {AWARD_WEAPON, 5, 1, " Got Nuclear Warhead!"},
    {AWARD_SHIELD, 0, 0, " Got Energy Shield!"},
    {AWARD_LIFE, 0, 0, " Got Bonus Life!"},
    {AWARD_WINGMAN, 0, 0, " Got Wingman!"},
    {AWARD_POWER, 0, 0, " Got Power Boost!"},
};
constexpr int kAwardEntries = static_cast<int>(sizeof kAwards / sizeof kAwards[0]);

struct RewardLine {
    const char* heading;
    int sound;
};
constexpr RewardLine kRewardLines[] = {
    {"  Mission Accomplished!", kSoundAccomplished},
    {"  Fully Just Cheated!", kSoundCheat},
    {"  Power-Up Obtained!", kSoundPowerUp},
};

const SpecialMissionRandom kGameRandom = {RandomInt, RandomLong};
const SpecialMissionRandom* g_random = &kGameRandom;

// SpecialMissionReset or SpecialMissionStart must come before the first draw: targetSlot starts at
// 0, which SpecialMissionDrawReticle takes for a target, and both set it to -1.
SpecialMissionState g_mission = {};

void ReticleWholeField() {
    g_mission.boxLeft = 0;
    g_mission.boxRight = kFieldSize;
    g_mission.boxTop = 0;
    g_mission.boxBottom = kFieldSize;
}

// An edge moving towards the target's coordinate by a step, never past it.
int32_t EdgeFromBelow(int32_t edge, int32_t target) {
    // An edge that the target has moved past is put on the target at once, so the target stays
    // inside the box. With the target at 200, an edge at 136 goes to 144, and one at 196 stops at
    // 200.
    if (edge >= target) return target;
    return edge + kReticleStep < target ? edge + kReticleStep : target;
}
int32_t EdgeFromAbove(int32_t edge, int32_t target) {
    if (edge <= target) return target;
    return edge - kReticleStep > target ? edge - kReticleStep : target;
}

// A target is new when its slot differs from the last one: the box then springs open around it,
// and otherwise closes in on wherever the target now is. A position of (0, 0) stands for no target
// and opens the box to the whole field.
void ReticleFollowNearest() {
    int32_t x = 0;
    int32_t y = 0;
    const int32_t slot = ObjectFindNearest(g_mission.targetType, &x, &y);
    const bool newTarget = slot != g_mission.targetSlot && slot >= 0;
    g_mission.targetSlot = slot;
    g_mission.targetX = x;
    g_mission.targetY = y;
    if (newTarget) {
        g_mission.boxLeft = x - kReticleJump;
        g_mission.boxRight = x + kReticleJump;
        g_mission.boxTop = y - kReticleJump;
        g_mission.boxBottom = y + kReticleJump;
    } else {
        g_mission.boxLeft = EdgeFromBelow(g_mission.boxLeft, x);
        g_mission.boxRight = EdgeFromAbove(g_mission.boxRight, x);
        g_mission.boxTop = EdgeFromBelow(g_mission.boxTop, y);
        g_mission.boxBottom = EdgeFromAbove(g_mission.boxBottom, y);
    }
    if (x == 0 && y == 0) ReticleWholeField();
}

void ShowCountdown() {
    char line[kStatusLineLength];
    const double seconds = g_mission.timer * (1.0 / kStepsPerSecond);
    std::snprintf(line, sizeof line, ">%d<            t-%02.1f", g_mission.countLeft, seconds);
    StatusSetMessage(kMessageCountdown, line);
}

// A max of 0 marks a task without targets. For min 2 and max 8 the draw is randomInt(6), and a 5
// gives 7 targets. The test for max <= min keeps a zero or negative range away from the random
// function.
uint8_t TargetCount(const SpecialMissionRecord& record) {
    if (record.max == 0) return 0;
    if (record.max <= record.min) return record.min;
    const int extra = g_random->randomInt(record.max - record.min);
    return static_cast<uint8_t>(record.min + extra);
}

// Milliseconds: a per-target share with a random margin, longer on easier
// settings for the tasks that need time and shorter for holding fire.
int32_t TimeBudget(const SpecialMissionRecord& record, uint8_t count) {
    // Four mushrooms at 1800 ms make a base of 7200: 8100 with the added eighth, and at difficulty
    // 0 another 2 * 1800, so 11700 plus the margin. Holding fire has no count, so the factor 1
    // keeps its base at 8000; at difficulty 0 that is 9000 - 4000 = 5000 plus the margin. At
    // difficulty 2 the easing is 0.
    const int32_t factor = count == 0 ? 1 : count;
    const int32_t base = factor * static_cast<int32_t>(record.msPerTarget);
    const int32_t margin = g_random->randomLong(base / 4);
    const int32_t easing = (kHardest - OptionsDifficulty()) * (base / 4);
    const int32_t budget = base + base / 8 + margin;
    return record.kind == SPECIAL_HOLD_FIRE ? budget - easing : budget + easing;
}

void ShowTask(const SpecialMissionRecord& record) {
    char line[kStatusLineLength];
    if (record.kind == SPECIAL_HOLD_FIRE) {
        std::snprintf(line, sizeof line, "%s", "    Hold your fire!");
    } else if (record.kind == SPECIAL_SCAVENGER) {
        std::snprintf(line, sizeof line, "%s", "    Scavenger hunt!");
    } else {
        std::snprintf(line, sizeof line, "   Destroy %d %.*s.", g_mission.countLeft,
                      static_cast<int>(sizeof record.name), record.name);
    }
    // These rows may still hold the text of an earlier result.
    StatusSetMessage(kMessageSecond, "");
    StatusSetMessage(kMessageTask, line);
    StatusSetMessage(kMessageFourth, "");
    StatusSetMessage(kMessageCountdown, "");
}

// An award that would change nothing is not given: another is drawn.
bool AwardApplies(const Award& award) {
    // Weapons and lives fall to the default and always apply, which lets the drawing loop in
    // SpecialMissionReward end even when the player already has all the rest.
    switch (award.kind) {
    case AWARD_SHIELD: return PlayerShield() == 0;
    case AWARD_WINGMAN: return PlayerWingmen() < kMaxWingmen;
    case AWARD_POWER: return PlayerPower() < kMaxFirePower;
    default: return true;
    }
}

void GiveAward(const Award& award) {
    switch (award.kind) {
    case AWARD_WEAPON: PlayerSetWeapon(award.weapon, award.ammo); break;
    case AWARD_SHIELD: PlayerSetShield(1); break;
    case AWARD_LIFE: PlayerAddLives(1); break;
    case AWARD_WINGMAN: WingmanAdd(); break;
    case AWARD_POWER: PlayerAddPower(); break;
    }
    StatusSetMessage(kMessageTask, award.text);
}

}  // namespace

const SpecialMissionState& SpecialMissionCurrent() { return g_mission; }

// Planets other than 2 and 3 get the first group, so the result is not null; outCount must point
// to a variable.
const SpecialMissionRecord* SpecialMissionGroup(uint8_t planet, int32_t* outCount) {
    if (planet == 2) {
        *outCount = static_cast<int32_t>(sizeof kPlanet2Group / sizeof kPlanet2Group[0]);
        return kPlanet2Group;
    }
    if (planet == 3) {
        *outCount = static_cast<int32_t>(sizeof kPlanet3Group / sizeof kPlanet3Group[0]);
        return kPlanet3Group;
    }
    *outCount = static_cast<int32_t>(sizeof kPlanet1Group / sizeof kPlanet1Group[0]);
    return kPlanet1Group;
}

// Ends a task without reward or failure. The remaining fields keep their old values, but updates
// and events do not act on them while kind is SPECIAL_NONE.
void SpecialMissionReset() {
    g_mission.kind = SPECIAL_NONE;
    g_mission.targetSlot = -1;
    StatusShowMessageBox(false);
}

void SpecialMissionStart() {
    SfxPlay(kSoundStart, kSoundPriority);
    StatusSetMessage(kMessageHeading, "    Special Mission");
    int32_t n = 0;
    const SpecialMissionRecord* group = SpecialMissionGroup(PlayerPlanet(), &n);
    SpecialMissionChoose(group, n);
    // Comes after the choice, because the number of items placed has to match the count to be
    // collected.
    if (g_mission.kind == SPECIAL_SCAVENGER) ScavengerItemsPlace(g_mission.countLeft);
    g_mission.targetX = 0;
    g_mission.targetY = 0;
    ReticleWholeField();
    // Hides the reticle and makes the first target found count as a new one, so that the box
    // springs open around it.
    g_mission.targetSlot = -1;
    StatusShowMessageBox(true);
}

void SpecialMissionChoose(const SpecialMissionRecord* group, int32_t n) {
    // Planet 1 starts at mission 1, planet 2 at 5 * 2 - 4 = 6 and planet 3 at 11. On these
    // missions, records without allowedOnFirstMission are passed over and another is drawn.
    const bool firstOfPlanet = PlayerMission() == kMissionsPerPlanet * PlayerPlanet() - (kMissionsPerPlanet - 1);
    // A group with nothing this mission may take would draw for ever.
    bool anyAllowed = false;
    for (int32_t i = 0; i < n; ++i) anyAllowed = anyAllowed || !firstOfPlanet || group[i].allowedOnFirstMission;
    if (!anyAllowed) return;

    const SpecialMissionRecord* record = nullptr;
    while (!record) {
        const int drawn = g_random->randomInt(n);
        if (drawn >= 0 && drawn < n && (!firstOfPlanet || group[drawn].allowedOnFirstMission)) record = &group[drawn];
    }
    g_mission.kind = record->kind;
    g_mission.targetType = record->targetType;
    g_mission.countLeft = TargetCount(*record);
    const int32_t budget = TimeBudget(*record, g_mission.countLeft);
    // Multiplying first keeps the part of a second: 11700 ms becomes 351 steps, while dividing
    // first would leave 330.
    g_mission.timer = budget * kStepsPerSecond / kMillisecondsPerSecond;
    ShowTask(*record);
}

void SpecialMissionUpdate() {
    if (g_mission.kind == SPECIAL_NONE) return;
    if (g_mission.kind == SPECIAL_DESTROY) {
        ReticleFollowNearest();
    } else {
        ReticleWholeField();
    }

    // One timer serves the task and then its result, since SpecialMissionReward and
    // SpecialMissionFail load it anew. Running out is a success when holding fire and a failure
    // for the tasks with targets.
    --g_mission.timer;
    if (g_mission.timer > 0) {
        // A failure's last row, with its t-00.0, has to stay while the result shows, so the
        // countdown is not written then.
        if (g_mission.kind != SPECIAL_SHOWING_RESULT) ShowCountdown();
        return;
    }
    switch (g_mission.kind) {
    case SPECIAL_HOLD_FIRE: SpecialMissionReward(REWARD_ACCOMPLISHED); break;
    case SPECIAL_SHOWING_RESULT:
        StatusShowMessageBox(false);
        g_mission.kind = SPECIAL_NONE;
        break;
    default: SpecialMissionFail(); break;
    }
}

void SpecialMissionOnEvent(uint8_t event, uint8_t objectType) {
    if (g_mission.kind == SPECIAL_HOLD_FIRE && event == EVENT_PLAYER_FIRED) {
        SpecialMissionFail();
        return;
    }
    // Once a result is showing, kind matches neither test, so late kills and pick-ups do not count
    // and cannot bring a second reward.
    const bool counts = (g_mission.kind == SPECIAL_DESTROY && event == EVENT_KILLED) ||
                        (g_mission.kind == SPECIAL_SCAVENGER && event == EVENT_PICKED_UP);
    if (!counts || objectType != g_mission.targetType) return;
    SfxPlay(kSoundTargetDone, kSoundPriority);
    if (g_mission.countLeft > 0) --g_mission.countLeft;
    if (g_mission.countLeft == 0) SpecialMissionReward(REWARD_ACCOMPLISHED);
}

void SpecialMissionFail() {
    char line[kStatusLineLength];
    std::snprintf(line, sizeof line, ">%d<            t-00.0", g_mission.countLeft);
    StatusSetMessage(kMessageCountdown, line);
    StatusSetMessage(kMessageHeading, "    Mission Failed!");
    g_mission.kind = SPECIAL_SHOWING_RESULT;
    SfxPlay(kSoundFailed, kSoundPriority);
    g_mission.timer = kFailureShowSteps;
    g_mission.targetSlot = -1;
}

// The argument indexes kRewardLines, so values past REWARD_POD return before anything changes. A
// task still running is ended by this call, whatever the reward is for, because kind and timer are
// overwritten.
void SpecialMissionReward(uint8_t how) {
    if (how > REWARD_POD) return;
    g_mission.targetSlot = -1;
    StatusSetMessage(kMessageHeading, kRewardLines[how].heading);
    SfxPlay(kRewardLines[how].sound, kSoundPriority);
    StatusSetMessage(kMessageSecond, "");
    g_mission.kind = SPECIAL_SHOWING_RESULT;
    g_mission.timer = kSuccessShowSteps;
    // The cheat brings an award but no points.
    if (how != REWARD_CHEAT) PlayerAddScore(kPoints);
    StatusSetMessage(kMessageCountdown, "");
    for (;;) {
        // Just the upper end is clamped below, so the random function must not return a negative
        // number here.
        const int drawn = g_random->randomInt(kAwardDraws);
        const Award& award = kAwards[drawn < kAwardEntries ? drawn : kAwardEntries - 1];
        if (!AwardApplies(award)) continue;
        GiveAward(award);
        return;
    }
}

bool SpecialMissionIdle() { return g_mission.kind == SPECIAL_NONE; }

void SpecialMissionDrawReticle() {
    // Only a destroy task sets a slot of 0 or more while it runs, so the other tasks show no
    // reticle. Position and edges are those of the last SpecialMissionUpdate: the left and right
    // sprites share the target's y, the top and bottom ones its x.
    if (g_mission.targetSlot < 0) return;
    const int32_t x = g_mission.targetX;
    const int32_t y = g_mission.targetY;
    GfxDrawSpriteTint(kReticleSet, kReticleCentreFrame, x, y, 0);
    GfxDrawSpriteTint(kReticleSet, kReticleRightFrame, g_mission.boxRight, y, 0);
    GfxDrawSpriteTint(kReticleSet, kReticleBottomFrame, x, g_mission.boxBottom, 0);
    GfxDrawSpriteTint(kReticleSet, kReticleLeftFrame, g_mission.boxLeft, y, 0);
    GfxDrawSpriteTint(kReticleSet, kReticleTopFrame, x, g_mission.boxTop, 0);
}

// The pointer is kept, not a copy of the struct, so the struct must outlive its use. Null brings
// the game's own functions back.
void SpecialMissionSetRandomForTests(const SpecialMissionRandom* random) {
    g_random = random ? random : &kGameRandom;
}
