// Special missions: which task a capsule offers and with what count and
// time, the countdown line, the reticle closing in on the nearest target,
// success, failure and the awards, against a scripted random source.
#include "mission_awards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "missions.h"
#include "objects.h"
#include "options.h"
#include "panel_display.h"
#include "player.h"
#include "status.h"

namespace {

// Drives the special mission code with scripted draws and checks the live mission state, the
// status box lines and the player's gains. Both random functions take from one queue and log their
// bounds, so a test fixes the choice of record, count, time margin and award by the order of its
// rolls. A test chooses a mission, sends it events and steps it with updates, then reads the
// result. The last fixture puts the same scripted missions on a display to see the reticle's
// pieces. The script and the game state are globals, so each fixture sets them up and clears them
// around a test.
constexpr int32_t kPixel = 256;

std::vector<std::string> g_draws;
std::deque<int> g_rolls;  // the next results of either kind of draw
bool g_pinAtMaximum = false;  // once the rolls run out: n - 1, else 0

// Gives the end of the range 0 to n - 1 picked by the flag, and 0 for a bound of zero or less, so
// an empty range never yields -1.
int Pinned(int n) { return g_pinAtMaximum && n > 0 ? n - 1 : 0; }

// The bound is logged before the queue is looked at, so draws answered by the pinned value leave a
// trace too. A scripted roll comes back as it stands, without a check against n.
int ScriptedInt(int n) {
    g_draws.push_back("int " + std::to_string(n));
    if (g_rolls.empty()) return Pinned(n);
    const int roll = g_rolls.front();
    g_rolls.pop_front();
    return roll;
}
// Takes from the same queue as ScriptedInt, so rolls must be listed in the order of the calls,
// whichever kind they are. The log tells the two apart by the word before the bound.
int32_t ScriptedLong(int32_t n) {
    g_draws.push_back("long " + std::to_string(n));
    if (g_rolls.empty()) return Pinned(n);
    const int roll = g_rolls.front();
    g_rolls.pop_front();
    return roll;
}
const SpecialMissionRandom kScripted = {ScriptedInt, ScriptedLong};

// The length is capped at 32 characters, so a line that fills its buffer without a terminating
// zero is still read within bounds.
std::string Line(int32_t line) { return std::string(g_status.lines[line], strnlen(g_status.lines[line], 32)); }

// Each test starts from a new game on normal difficulty with an empty object table but for the
// ship, and no mission running. Tests that need easy or hard set g_options.difficulty before
// choosing, as the time budget is worked out then.
class MissionAwards : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        PlayerNewGame();
        ObjectsClear();
        StatusReset();
        g_options.difficulty = 1;
        SpecialMissionSetRandomForTests(&kScripted);
        SpecialMissionReset();
        // The ship has to stand in the field because the reticle seeks the target nearest to it,
        // and one test reads its position through PlayerShip.
        EXPECT_TRUE(ObjectSpawnInCell(TypeShip, 15, 28, 0));
    }
    // A null source gives the draws back to the real generator. The script is emptied as well,
    // since leftover rolls or a set pin would steer the next test.
    void TearDown() override {
        SpecialMissionSetRandomForTests(nullptr);
        g_draws.clear();
        g_rolls.clear();
        g_pinAtMaximum = false;
        ShooterGame::TearDown();
    }
    // The planet's group chosen from on the given mission, with these rolls.
    static void Choose(uint8_t planet, uint8_t mission, std::deque<int> rolls) {
        // The rolls are used up in order: first the record, again for each one refused, then the
        // count if the task has one, then the time margin. Anything left over stays queued for the
        // award. The log is emptied so that its first entry is the draw of the record.
        g_player.planet = planet;
        g_player.mission = mission;
        g_rolls = std::move(rolls);
        g_draws.clear();
        int32_t n = 0;
        const SpecialMissionRecord* group = SpecialMissionGroup(planet, &n);
        SpecialMissionChoose(group, n);
    }
    // Takes whole pixels and scales them to the table's units. The pointer goes into ObjectTable
    // itself, so a test can move the object or free its slot through it.
    static GameObject* At(uint8_t type, int32_t px, int32_t py) {
        const int32_t slot = ObjectSpawn(type, px * kPixel, py * kPixel, 0);
        EXPECT_GE(slot, 0);
        return &ObjectTable[slot];
    }
    static void Updates(int32_t count) {
        for (int32_t i = 0; i < count; ++i) SpecialMissionUpdate();
    }
};

// The count is the record's minimum plus the roll: for the first case 2 + 5 = 7 mushrooms. The
// bound of the long draw is a quarter of the task's base time, so 7 mushrooms at 1800 ms make
// 12600 ms and a draw of 3150.
TEST_F(MissionAwards, TheChoiceTakesKindTargetAndCountFromTheDrawnRecord) {
    struct Case {
        uint8_t planet, mission;
        std::deque<int> rolls;
        uint8_t kind, targetType, count;
        std::string task;
        std::vector<std::string> draws;  // the first draws, in order
    };
    const Case cases[] = {
        // The count's draw leaves max out: 2 + rand(6) is at most 7.
        {1, 2, {0, 5}, SPECIAL_DESTROY, TypeObstacle, 7, "   Destroy 7 Mushrooms.", {"int 4", "int 6", "long 3150"}},
        {1, 2, {1, 0}, SPECIAL_DESTROY, TypeSpider, 1, "   Destroy 1 Spiders.", {"int 4", "int 4", "long 750"}},
        {1, 3, {2, 0}, SPECIAL_SCAVENGER, TypeScavengerItem, 4, "    Scavenger hunt!", {"int 4", "int 6", "long 500"}},
        // Holding fire has no count, so no draw for it; its budget counts one.
        {1, 2, {3}, SPECIAL_HOLD_FIRE, 0, 0, "    Hold your fire!", {"int 4", "long 2000"}},
        // A planet's first mission draws again past what it may not offer.
        {1, 1, {1, 1, 0, 0}, SPECIAL_DESTROY, TypeObstacle, 2, "   Destroy 2 Mushrooms.",
         {"int 4", "int 4", "int 4", "int 6", "long 900"}},
        {2, 6, {2, 1, 0}, SPECIAL_DESTROY, TypeSpider2, 1, "   Destroy 1 Spiders.", {"int 5", "int 5", "int 4"}},
        {2, 7, {2, 3}, SPECIAL_DESTROY, TypeSnowman, 4, "   Destroy 4 Snowmen.", {"int 5", "int 3"}},
        {3, 11, {2, 3, 1, 2}, SPECIAL_DESTROY, TypeStrider, 4, "   Destroy 4 Striders.",
         {"int 6", "int 6", "int 6", "int 3"}},
        {3, 12, {3, 2}, SPECIAL_DESTROY, TypeFly, 4, "   Destroy 4 Flies.", {"int 6", "int 3"}},
        {3, 13, {2, 3}, SPECIAL_DESTROY, TypeFrog, 5, "   Destroy 5 Frogs.", {"int 6", "int 4"}},
    };
    for (const Case& c : cases) {
        Choose(c.planet, c.mission, c.rolls);
        const std::string where = "planet " + std::to_string(c.planet) + " mission " + std::to_string(c.mission);
        // This refers to the live state, not a copy, so a reference taken once goes on showing
        // later updates and missions.
        const SpecialMissionState& state = SpecialMissionCurrent();
        EXPECT_EQ(state.kind, c.kind) << where;
        EXPECT_EQ(state.targetType, c.targetType) << where;
        EXPECT_EQ(state.countLeft, c.count) << where;
        EXPECT_EQ(Line(2), c.task) << where;
        EXPECT_EQ(Line(1), "") << where;
        EXPECT_EQ(Line(3), "") << where;
        EXPECT_EQ(Line(4), "") << where;
        // Must stop the test when the log is too short, as the next check steps that far into it.
        // Only the first draws are compared, so a case may leave out the ones that follow.
        ASSERT_GE(g_draws.size(), c.draws.size()) << where;
        EXPECT_EQ(std::vector<std::string>(g_draws.begin(), g_draws.begin() + c.draws.size()), c.draws) << where;
    }
}

TEST_F(MissionAwards, OnAPlanetsFirstMissionTheRecordsNotAllowedThereAreNeverTaken) {
    // A refused record is followed by a draw of n - 1, the last of the group. On planet 1 that is
    // record 3, hold fire, which is allowed on a first mission and so ends the redrawing.
    g_pinAtMaximum = true;
    for (uint8_t planet = 1; planet <= 3; ++planet) {
        int32_t n = 0;
        SpecialMissionGroup(planet, &n);
        for (int roll = 0; roll < n; ++roll) {
            // Each planet has five missions, so 5 * planet - 4 gives the first ones: 1, 6 and 11.
            // The single roll tries every record of the group in turn.
            Choose(planet, static_cast<uint8_t>(5 * planet - 4), {roll});
            const uint8_t type = SpecialMissionCurrent().targetType;
            EXPECT_NE(type, TypeSpider) << int(planet) << " " << roll;
            EXPECT_NE(type, TypeSnowman) << int(planet) << " " << roll;
            EXPECT_NE(type, TypeFrog) << int(planet) << " " << roll;
            EXPECT_NE(type, TypeFly) << int(planet) << " " << roll;
        }
    }
}

// The budget's random margin pinned at its least and its most.
TEST_F(MissionAwards, TimeBudgetsAtTheRandomSourcesExtremes) {
    struct Case {
        const char* what;
        uint8_t difficulty;
        std::deque<int> rolls;  // record and count; the margin is pinned
        int32_t leastSteps, mostSteps;
    };
    // Milliseconds become steps at 30 a second, rounded down: two spiders at least make 8250 ms,
    // 247.5 and so 247 steps, and at most 9749 ms, so 292. Below hard, a quarter of the base time
    // per level is added, or taken off when holding fire. Nine items on easy have a base of 4500
    // ms, so 562 + rand(1125) + 2250 is added, which gives 219 to 253 steps.
    const Case cases[] = {
        // 6000 + 750 + rand(1500) + 1500 ms.
        {"two spiders, normal", 1, {1, 1}, 247, 292},
        // 8000 + 1000 + rand(2000) - 4000 ms.
        {"hold fire, easy", 0, {3}, 150, 209},
        {"hold fire, hard", 2, {3}, 270, 329},
        // 3600 + 450 + rand(900): no easing on hard.
        {"two mushrooms, hard", 2, {0, 0}, 121, 148},
        {"nine items, easy", 0, {2, 5}, 219, 253},
    };
    for (const Case& c : cases) {
        g_options.difficulty = c.difficulty;
        for (const bool atMaximum : {false, true}) {
            // Has to be set before the choice, because the margin is drawn there. The case's rolls
            // are copied on each call, so both passes get the same record and count.
            g_pinAtMaximum = atMaximum;
            Choose(1, 2, c.rolls);
            EXPECT_EQ(SpecialMissionCurrent().timer, atMaximum ? c.mostSteps : c.leastSteps)
                << c.what << (atMaximum ? " at the most" : " at the least");
        }
    }
}

TEST_F(MissionAwards, TheCountdownLineShowsTheCountAndTheTenthsOfSecondsLeft) {
    Choose(1, 2, {1, 1, 0});  // two spiders, 247 steps
    ASSERT_EQ(SpecialMissionCurrent().timer, 247);
    struct Case {
        int32_t steps;
        std::string line;
    };
    // The steps add up from row to row: 1, 5, 211 and 29 leave one of the 247. The time shown is
    // the steps left divided by 30, so 246 gives 8.2 and 241 gives 8.0.
    const Case cases[] = {
        {1, ">2<            t-8.2"},  // 246 steps
        {5, ">2<            t-8.0"},  // 241
        {211, ">2<            t-1.0"},  // 30
        {29, ">2<            t-0.0"},  // 1
    };
    for (const Case& c : cases) {
        Updates(c.steps);
        EXPECT_EQ(Line(4), c.line) << SpecialMissionCurrent().timer;
    }
    // One of two spiders is killed, so the last step runs out with one still to go. The failed
    // line keeps that count and shows a fixed zero time.
    SpecialMissionOnEvent(EVENT_KILLED, TypeSpider);
    Updates(1);
    EXPECT_EQ(SpecialMissionCurrent().kind, SPECIAL_SHOWING_RESULT);
    EXPECT_EQ(Line(0), "    Mission Failed!");
    EXPECT_EQ(Line(4), ">1<            t-00.0");
}

// A new target sets the edges 64 pixels out on each side; after that each edge moves 8 pixels an
// update. From 136 the left edge is at 160 after three more updates, and an edge that would pass
// the target stops on it.
TEST_F(MissionAwards, TheReticleJumpsAroundANewTargetAndClosesInWithoutPassingIt) {
    GameObject* spider = At(TypeSpider, 200, 100);
    Choose(1, 2, {1, 4});
    const SpecialMissionState& state = SpecialMissionCurrent();
    Updates(1);
    EXPECT_EQ(state.targetSlot, spider->slot);
    EXPECT_EQ((std::vector<int32_t>{state.boxLeft, state.boxRight, state.boxTop, state.boxBottom}),
              (std::vector<int32_t>{136, 264, 36, 164}));
    Updates(3);
    EXPECT_EQ((std::vector<int32_t>{state.boxLeft, state.boxRight, state.boxTop, state.boxBottom}),
              (std::vector<int32_t>{160, 240, 60, 140}));
    // The target moves 44 right and 3 up: the right edge, no longer right
    // of it, takes its place at once; the others go on closing in.
    spider->x += 44 * kPixel;
    spider->y -= 3 * kPixel;
    Updates(1);
    EXPECT_EQ((std::vector<int32_t>{state.boxLeft, state.boxRight, state.boxTop, state.boxBottom}),
              (std::vector<int32_t>{168, 244, 68, 132}));
    // The left edge needs the longest, 76 pixels or ten updates, so twenty are enough for the box
    // to shrink to a point. Moving the target did not restart the box, since it still has the same
    // slot.
    Updates(20);
    EXPECT_EQ((std::vector<int32_t>{state.boxLeft, state.boxRight, state.boxTop, state.boxBottom}),
              (std::vector<int32_t>{244, 244, 97, 97}));
    EXPECT_EQ(state.targetX, 244);
    EXPECT_EQ(state.targetY, 97);

    // A spider right above the ship is a new target: the box jumps again.
    const int32_t shipX = ObjectPixel(PlayerShip->x);
    GameObject* nearer = At(TypeSpider, shipX, 300);
    Updates(1);
    EXPECT_EQ(state.targetSlot, nearer->slot);
    EXPECT_EQ((std::vector<int32_t>{state.boxLeft, state.boxRight, state.boxTop, state.boxBottom}),
              (std::vector<int32_t>{shipX - 64, shipX + 64, 236, 364}));

    // With no target left the box is the whole field and nothing is drawn.
    nearer->type = TypeFree;
    spider->type = TypeFree;
    Updates(1);
    EXPECT_EQ(state.targetSlot, -1);
    EXPECT_EQ((std::vector<int32_t>{state.boxLeft, state.boxRight, state.boxTop, state.boxBottom}),
              (std::vector<int32_t>{0, 480, 0, 480}));
}

TEST_F(MissionAwards, HoldingFireFailsOnOneShotAndSucceedsWhenTheTimeRunsOut) {
    g_options.difficulty = 0;
    Choose(1, 2, {3, 0});  // 150 steps
    SpecialMissionOnEvent(EVENT_KILLED, TypeObstacle);  // only shots count
    Updates(10);
    EXPECT_EQ(SpecialMissionCurrent().kind, SPECIAL_HOLD_FIRE);
    // 140 steps are 4.67 seconds, shown as 4.7: the tenths are rounded, not cut off.
    EXPECT_EQ(Line(4), ">0<            t-4.7");
    // The shot fails the task within the event call itself, without waiting for an update. A
    // failure shows for 30 steps, a success for 60.
    SpecialMissionOnEvent(EVENT_PLAYER_FIRED, 0);
    const SpecialMissionState& state = SpecialMissionCurrent();
    EXPECT_EQ(state.kind, SPECIAL_SHOWING_RESULT);
    EXPECT_EQ(state.timer, 30);
    EXPECT_EQ(Line(0), "    Mission Failed!");
    EXPECT_EQ(Line(4), ">0<            t-00.0");
    EXPECT_EQ(PlayerScore(), 0);
    EXPECT_FALSE(SpecialMissionIdle());
    // The result shows for 30 steps; then the box goes and a capsule may
    // start another.
    g_status.boxVisible = 1;
    Updates(29);
    EXPECT_EQ(Line(4), ">0<            t-00.0");
    EXPECT_FALSE(SpecialMissionIdle());
    Updates(1);
    EXPECT_TRUE(SpecialMissionIdle());
    EXPECT_EQ(g_status.boxVisible, 0);

    // Record 3, no margin, then award 6, the bonus life. The award's roll waits in the queue until
    // the time has run out.
    Choose(1, 2, {3, 0, 6});
    Updates(149);
    EXPECT_EQ(Line(4), ">0<            t-0.0");
    Updates(1);
    EXPECT_EQ(state.kind, SPECIAL_SHOWING_RESULT);
    EXPECT_EQ(state.timer, 60);
    EXPECT_EQ(Line(0), "  Mission Accomplished!");
    EXPECT_EQ(Line(2), " Got Bonus Life!");
    EXPECT_EQ(Line(4), "");
    EXPECT_EQ(PlayerScore(), 500);
}

TEST_F(MissionAwards, OnlyTheTargetsKindCountsAndTheLastOneEarnsTheAward) {
    Choose(1, 2, {2, 1, 0});  // a scavenger hunt for 5 items
    const SpecialMissionState& state = SpecialMissionCurrent();
    ASSERT_EQ(state.countLeft, 5);
    // Neither event counts: the first has the right type but the wrong kind of event, the second
    // the right kind but the wrong type.
    SpecialMissionOnEvent(EVENT_KILLED, TypeScavengerItem);
    SpecialMissionOnEvent(EVENT_PICKED_UP, TypePowerPod);
    EXPECT_EQ(state.countLeft, 5);
    for (int i = 0; i < 4; ++i) SpecialMissionOnEvent(EVENT_PICKED_UP, TypeScavengerItem);
    EXPECT_EQ(state.countLeft, 1);
    Updates(1);
    EXPECT_EQ(Line(4).substr(0, 4), ">1< ");
    // Must be queued before the last pickup, because the award is drawn inside that call. Roll 4
    // is the warhead, weapon 5 with a single shot.
    g_rolls = {4};
    SpecialMissionOnEvent(EVENT_PICKED_UP, TypeScavengerItem);
    EXPECT_EQ(state.kind, SPECIAL_SHOWING_RESULT);
    EXPECT_EQ(Line(0), "  Mission Accomplished!");
    EXPECT_EQ(Line(2), " Got Nuclear Warhead!");
    EXPECT_EQ(Line(4), "");
    EXPECT_EQ(PlayerScore(), 500);
    EXPECT_EQ(PlayerWeapon(), 5);
    EXPECT_EQ(PlayerAmmo(), 1);
    // Once the result shows, nothing more counts.
    SpecialMissionOnEvent(EVENT_PICKED_UP, TypeScavengerItem);
    EXPECT_EQ(PlayerScore(), 500);

    // A destroy mission whose time runs out fails with what was left.
    Choose(1, 2, {1, 2, 0});
    SpecialMissionOnEvent(EVENT_KILLED, TypeSpider);
    SpecialMissionOnEvent(EVENT_PICKED_UP, TypeSpider);
    // The argument is read once, before the first step, so this runs the whole time left although
    // the timer falls meanwhile. Of three spiders one was killed, and the pickup did not count,
    // which leaves 2.
    Updates(state.timer);
    EXPECT_EQ(Line(0), "    Mission Failed!");
    EXPECT_EQ(Line(4), ">2<            t-00.0");
}

// One draw of 14 picks the award: 0 to 4 are weapons with their ammunition, then come shield, life
// and wingman. Both 8 and 13 give the power boost.
TEST_F(MissionAwards, EachDrawnAwardAndItsLine) {
    struct Case {
        int roll;
        std::string line;
        uint8_t weapon, ammo, lives, power, shield, wingmen;
    };
    // The new game starts with 2 spare lives, fire power 0, no shield.
    const Case cases[] = {
        {0, " Got Guided Missile!", 1, 20, 2, 0, 0, 0}, {1, " Got Shotgun!", 3, 10, 2, 0, 0, 0},
        {2, " Got Autocannon!", 2, 30, 2, 0, 0, 0},     {3, " Got Neutron Beam!", 4, 5, 2, 0, 0, 0},
        {4, " Got Nuclear Warhead!", 5, 1, 2, 0, 0, 0}, {5, " Got Energy Shield!", 0, 0, 2, 0, 1, 0},
        {6, " Got Bonus Life!", 0, 0, 3, 0, 0, 0},      {7, " Got Wingman!", 0, 0, 2, 0, 0, 1},
        {8, " Got Power Boost!", 0, 0, 2, 1, 0, 0},     {13, " Got Power Boost!", 0, 0, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts each case from the same player, so the score of 500 and the lives and power
        // expected are this award's alone.
        PlayerNewGame();
        g_rolls = {c.roll};
        g_draws.clear();
        SpecialMissionReward(REWARD_POD);
        EXPECT_EQ(g_draws, std::vector<std::string>{"int 14"}) << c.roll;
        EXPECT_EQ(Line(0), "  Power-Up Obtained!") << c.roll;
        EXPECT_EQ(Line(2), c.line) << c.roll;
        EXPECT_EQ(PlayerScore(), 500) << c.roll;
        EXPECT_EQ((std::vector<int>{PlayerWeapon(), PlayerAmmo(), PlayerLives(), PlayerPower(), PlayerShield(),
                                    PlayerWingmen()}),
                  (std::vector<int>{c.weapon, c.ammo, c.lives, c.power, c.shield, c.wingmen}))
            << c.roll;
    }
}

TEST_F(MissionAwards, AwardsThatWouldChangeNothingAreDrawnAgain) {
    PlayerSetShield(1);
    PlayerAddPower();
    PlayerAddPower();
    WingmanAdd();
    WingmanAdd();
    // With the shield on and power and wingmen at 2, the first five rolls are refused and the
    // sixth, the shotgun, is taken. Hence six draws, and power and wingmen still at 2 below.
    g_rolls = {5, 7, 8, 13, 12, 1};
    g_draws.clear();
    SpecialMissionReward(REWARD_CHEAT);
    EXPECT_EQ(g_draws.size(), 6u);
    EXPECT_EQ(Line(0), "  Fully Just Cheated!");
    EXPECT_EQ(Line(2), " Got Shotgun!");
    EXPECT_EQ(PlayerScore(), 0);  // cheating earns no points
    EXPECT_EQ(PlayerPower(), 2);
    EXPECT_EQ(PlayerWingmen(), 2);

    // With the generator itself, every award then is a weapon or a life.
    SpecialMissionSetRandomForTests(nullptr);
    for (int i = 0; i < 200; ++i) {
        SpecialMissionReward(REWARD_CHEAT);
        const std::string line = Line(2);
        EXPECT_TRUE(line != " Got Energy Shield!" && line != " Got Wingman!" && line != " Got Power Boost!") << line;
    }
}

TEST_F(MissionAwards, ACapsuleStartsATaskFromThePlanetsGroupAndAScavengerHuntScattersItsItems) {
    g_player.planet = 2;
    g_player.mission = 8;
    g_rolls = {3, 6};  // scavenger, 4 + 6 items
    SpecialMissionStart();
    const SpecialMissionState& state = SpecialMissionCurrent();
    EXPECT_EQ(g_draws.front(), "int 5");
    EXPECT_EQ(state.kind, SPECIAL_SCAVENGER);
    EXPECT_EQ(state.countLeft, 10);
    // The start leaves the reticle without a target; the search for one comes with the updates.
    EXPECT_EQ(state.targetSlot, -1);
    EXPECT_EQ((std::vector<int32_t>{state.boxLeft, state.boxRight, state.boxTop, state.boxBottom}),
              (std::vector<int32_t>{0, 480, 0, 480}));
    EXPECT_EQ(Line(0), "    Special Mission");
    EXPECT_EQ(Line(2), "    Scavenger hunt!");
    EXPECT_EQ(g_status.boxVisible, 1);
    EXPECT_FALSE(SpecialMissionIdle());
    int32_t items = 0;
    for (const GameObject& o : ObjectTable) {
        if (o.type != TypeScavengerItem) continue;
        ++items;
        // Row 23 of 16-pixel cells begins at 368, so the items lie in the lower part of the
        // 480-pixel field.
        EXPECT_GE(ObjectPixel(o.y), 23 * 16);
    }
    EXPECT_EQ(items, 10);

    SpecialMissionReset();
    EXPECT_TRUE(SpecialMissionIdle());
    EXPECT_EQ(g_status.boxVisible, 0);
}

// The reticle on a live display: each piece is a one-pixel frame of its own
// value, so the screen shows which piece was drawn where.
class ReticleDrawing : public PanelDisplay {
protected:
    void SetUp() override {
        PanelDisplay::SetUp();
        // The pack has to be on disk before LoadAll reads it. Its values start at 32, so no piece
        // can be mistaken for the cleared screen, and each value gives away its frame.
        SaveDotPack("status.spk", 26, 32);  // frame f is one pixel of 32 + f
        LoadAll();
        ObjectsClear();
        SpecialMissionSetRandomForTests(&kScripted);
        SpecialMissionReset();
        Fill(0);
    }
    // The mission and objects are cleared here by hand, since this fixture does not share the
    // other one's teardown.
    void TearDown() override {
        SpecialMissionSetRandomForTests(nullptr);
        SpecialMissionReset();
        ObjectsClear();
        g_draws.clear();
        g_rolls.clear();
        PanelDisplay::TearDown();
    }
    // Counts non-zero pixels, which equals the number of pieces drawn as long as the screen was
    // filled with 0 and no two pieces fall on the same pixel.
    int Written() {
        int n = 0;
        for (uint8_t v : Screen()) n += v != 0;
        return n;
    }
};

TEST_F(ReticleDrawing, TheCentreAtTheTargetAndAPieceOnEachEdgeOfTheBox) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeShip, 15, 28, 0));
    ASSERT_GE(ObjectSpawn(TypeSpider, 200 * kPixel, 100 * kPixel, 0), 0);
    g_player.planet = 1;
    g_player.mission = 2;
    g_rolls = {1, 1};  // two spiders
    int32_t n = 0;
    const SpecialMissionRecord* group = SpecialMissionGroup(1, &n);
    SpecialMissionChoose(group, n);
    // No target found yet: nothing is drawn.
    SpecialMissionDrawReticle();
    EXPECT_EQ(Written(), 0);

    SpecialMissionUpdate();  // the box jumps to 136..264 across, 36..164 down
    SpecialMissionDrawReticle();
    // Exactly five pixels means that nothing else was drawn. The side pieces sit on the target's
    // row and the top and bottom ones in its column, so they follow the target and not the middle
    // of the box.
    EXPECT_EQ(Written(), 5);
    EXPECT_EQ(at(200, 100), 32 + 21);  // the target
    EXPECT_EQ(at(264, 100), 32 + 22);  // right
    EXPECT_EQ(at(200, 164), 32 + 23);  // bottom
    EXPECT_EQ(at(136, 100), 32 + 24);  // left
    EXPECT_EQ(at(200, 36), 32 + 25);   // top
}

}  // namespace
