// Mission set-ups, spawners and event hooks against a recording of the
// object calls and a scripted random source.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "missions.h"
#include "options.h"

namespace {

// One shared log takes the object calls and the random draws alike, so a comparison also fixes at
// which point between two spawns a number is drawn.
std::vector<std::string> g_log;
std::deque<int> g_rolls;  // the next random results; 0 once they run out

void Log(const std::string& line) { g_log.push_back(line); }

void RecordClear() { Log("clear"); }
void RecordKeep(uint8_t type) { Log("keep " + std::to_string(type)); }
void RecordSpawn(uint8_t type, int32_t column, int32_t row, int32_t parameter) {
    Log("spawn " + std::to_string(type) + " " + std::to_string(column) + " " + std::to_string(row) + " " +
        std::to_string(parameter));
}
void RecordObstacle(int32_t column, int32_t row) {
    Log("obstacle " + std::to_string(column) + " " + std::to_string(row));
}
void RecordPut(uint8_t type, int32_t column, int32_t row) {
    Log("put " + std::to_string(type) + " " + std::to_string(column) + " " + std::to_string(row));
}
void RecordCrawler(int32_t column, int32_t row, int32_t speed, uint8_t length) {
    Log("crawler " + std::to_string(column) + " " + std::to_string(row) + " " + std::to_string(speed) + " " +
        std::to_string(length));
}
// Logs the bound but does not apply it to the roll, so a scripted value must itself lie in 0 to n
// - 1. Unscripted draws give 0, which the set-up expectations count on.
int ScriptedRandom(int n) {
    Log("rand " + std::to_string(n));
    if (g_rolls.empty()) return 0;
    const int roll = g_rolls.front();
    g_rolls.pop_front();
    return roll;
}

// Filled by position: the entries must stay in the order of MissionCalls' members, or a call is
// logged under another one's name.
const MissionCalls kRecording = {RecordClear,   RecordKeep,    RecordSpawn,   RecordObstacle,
                                 RecordPut,     RecordCrawler, ScriptedRandom};

class Missions : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        MissionSetCallsForTests(&kRecording);
        // Planets 2 and 3 open with their briefing, which a key ends.
        player_ = [this] {
            // Types one key for each newly presented frame, however often the hook runs in
            // between.
            if (host_.presents() != framesSeen_) {
                framesSeen_ = host_.presents();
                Type('q');
            }
        };
    }
    // The log and the rolls are globals and outlive the fixture object. Rolls left over here would
    // be drawn by the next test.
    void TearDown() override {
        MissionSetCallsForTests(nullptr);
        g_log.clear();
        g_rolls.clear();
        ShooterGame::TearDown();
    }
    // Drops the set-up's lines so that a test sees only what follows. The rolls are not cleared,
    // and set-up draws numbers too, so script them after this call, not before.
    void Start(uint8_t mission) {
        MissionStart(mission);
        g_log.clear();
    }
    // Returns only the lines of these steps, since the log is emptied first. Unused rolls stay
    // queued for the next call.
    std::vector<std::string> Steps(int32_t count) {
        g_log.clear();
        for (int32_t i = 0; i < count; ++i) SpawnersUpdate();
        return g_log;
    }
    size_t framesSeen_ = 0;
};

using Lines = std::vector<std::string>;

void Append(Lines& to, const Lines& from) { to.insert(to.end(), from.begin(), from.end()); }

// What one mission must look like right after MissionStart. A timer of 0 is idle on the planets'
// missions; there a timer of n fires on the n-th step, so 1 means the very first.
struct MissionExpectation {
    const char* title;
    Lines crawlers;  // at normal difficulty: "column speed length"
    int32_t timers[4];
    uint8_t bonusKind;
    bool timed;
};

// Indexed by mission - 1, five rows to a group. The last row of each group has no crawlers and no
// timers, but a bonus kind.
const MissionExpectation kMissions[15] = {
    {"Earth", {"15 1024 16"}, {0, 0, 0, 0}, 0, false},
    {"Earth", {"15 1536 16"}, {120, 0, 0, 0}, 0, false},
    {"Earth", {"15 1536 20"}, {30, 0, 0, 0}, 0, false},
    {"Earth", {"10 1024 12", "20 1024 12"}, {30, 0, 0, 0}, 0, false},
    {"Zorbital Horde", {}, {0, 0, 0, 0}, 2, false},
    {"Rigel IV", {"15 1536 16"}, {60, 0, 0, 0}, 0, false},
    {"Rigel IV", {"15 1536 16"}, {60, 120, 0, 0}, 0, false},
    {"Rigel IV", {"15 2048 20"}, {30, 120, 0, 0}, 0, false},
    {"Rigel IV", {"10 1536 12", "20 1024 12"}, {1, 60, 0, 0}, 0, false},
    {"Asteroid Field", {}, {0, 0, 0, 0}, 1, true},
    {"Aguaworld", {"15 1536 16"}, {60, 30, 0, 0}, 0, false},
    {"Aguaworld", {"15 2048 16"}, {10, 30, 120, 0}, 0, false},
    {"Aguaworld", {"15 2048 20"}, {1, 5, 20, 120}, 0, false},
    {"Aguaworld", {"10 2048 12", "20 1536 12"}, {1, 10, 20, 60}, 0, false},
    {"Hostile Territory", {}, {0, 0, 0, 0}, 3, true},
};

// Rebuilds the whole log of a set-up, draws included, in the order the calls must come. Stage runs
// from 0 to 4 within a group: mission 6 gives 0 and clears the field, mission 7 gives 1 and keeps
// type 4 unless a fresh field is asked for.
Lines ExpectedSetUp(int32_t mission, uint8_t difficulty, bool fresh) {
    const int32_t stage = (mission - 1) % 5;
    const MissionExpectation& e = kMissions[mission - 1];
    const bool keep = stage > 0 && stage < 4 && !fresh;
    Lines lines = {keep ? "keep 4" : "clear", "spawn 1 15 28 0"};
    for (const std::string& crawler : e.crawlers) {
        int column = 0, speed = 0, length = 0;
        std::sscanf(crawler.c_str(), "%d %d %d", &column, &speed, &length);
        // The table holds the speeds for difficulty 1. Mission 1's 1024 becomes 512 at difficulty
        // 0 and 1536 at difficulty 2.
        speed += (difficulty - 1) * 512;
        lines.push_back("crawler " + std::to_string(column) + " -1 " + std::to_string(speed) + " " +
                        std::to_string(length));
    }
    // Two rows of six, every third column from 6 to 21. The types alternate, and the second row
    // starts with the other one.
    if (mission == 5) {
        Append(lines, {"spawn 50 6 10 0", "spawn 53 9 10 0", "spawn 50 12 10 0", "spawn 53 15 10 0",
                       "spawn 50 18 10 0", "spawn 53 21 10 0", "spawn 53 6 14 0", "spawn 50 9 14 0",
                       "spawn 53 12 14 0", "spawn 50 15 14 0", "spawn 53 18 14 0", "spawn 50 21 14 0"});
    }
    // No rolls are scripted during set-up, so each draw gives 0 and the same four lines repeat
    // twenty times. Row 15 is what remains when all three draws are 0.
    if (mission == 10) {
        for (int i = 0; i < 20; ++i) Append(lines, {"rand 3", "rand 30", "rand 18", "spawn 36 0 15 0"});
    }
    // Obstacles are laid only on a cleared field; a kept one gets no new ones, and neither does
    // the last stage of a group. The recorder turns no cell away, so all twenty may land on 0 0.
    if (stage < 4 && !keep) {
        for (int i = 0; i < 20; ++i) Append(lines, {"rand 30", "rand 23", "obstacle 0 0"});
    }
    return lines;
}

// Runs 90 set-ups in a row without a reset between them, so state left by the mission before would
// show: missions 1 and 11 follow timed ones and must still end with the stage timer stopped.
TEST_F(Missions, EveryMissionSetsUpItsFieldAtEachDifficultyWithAndWithoutAFreshField) {
    for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
        for (uint8_t fresh = 0; fresh < 2; ++fresh) {
            for (uint8_t mission = 1; mission <= 15; ++mission) {
                g_options.difficulty = difficulty;
                g_options.freshField = fresh;
                g_log.clear();
                MissionStart(mission);
                SCOPED_TRACE("mission " + std::to_string(mission) + " difficulty " +
                             std::to_string(difficulty) + " fresh " + std::to_string(fresh));
                EXPECT_EQ(g_log, ExpectedSetUp(mission, difficulty, fresh != 0));
                const MissionExpectation& e = kMissions[mission - 1];
                const MissionInfo& m = MissionCurrent();
                EXPECT_STREQ(m.title, e.title);
                EXPECT_EQ(StageBonusKind(), e.bonusKind);
                for (int i = 0; i < 4; ++i) EXPECT_EQ(m.spawnTimers[i], e.timers[i]) << i;
                EXPECT_EQ(StageTimerRunning(), e.timed);
            }
        }
    }
}

// The briefing comes before the new mission's stage timer is set: during
// it the timer of the asteroid field before still runs.
TEST_F(Missions, ThePlanetsBriefingRunsBeforeTheStageTimerIsSet) {
    Start(10);
    ASSERT_TRUE(StageTimerRunning());
    const size_t start = host_.presents();
    bool runningDuringBriefing = false;
    player_ = [&] {
        // Reads the timer on the briefing's first frame, before the key that ends it. Once the
        // timer was seen running, no more keys are typed.
        if (host_.presents() == start + 1 && !runningDuringBriefing) {
            runningDuringBriefing = StageTimerRunning();
            Type('q');
        }
    };
    MissionStart(11);
    // Shows that a frame was presented at all; without one the hook could not have looked at the
    // timer during the briefing.
    EXPECT_GT(host_.presents(), start);
    EXPECT_TRUE(runningDuringBriefing);
    EXPECT_FALSE(StageTimerRunning());
}

TEST_F(Missions, MissionsOutsideTheCampaignDoNothing) {
    Start(3);
    // The values just below and just above the campaign, and the largest a uint8_t holds. The
    // empty log shows that they are turned down before the field is cleared.
    for (uint8_t mission : {0, 16, 255}) MissionStart(mission);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(MissionCurrent().mission, 3);
}

TEST_F(Missions, EarthsFirstMissionBringsNoMonsters) {
    Start(1);
    EXPECT_TRUE(Steps(2000).empty());
    // Nothing there to kill yet; a killed spider would still re-arm the timer.
    GameEventNotify(EVENT_KILLED, 7);
    EXPECT_TRUE(Steps(2000).empty());
}

TEST_F(Missions, TheFirstSpiderOfRigelFourMissionFourComesOnTheFirstStep) {
    Start(9);
    // The first roll picks the side, 0 for column -1 and 1 for column 30. The second counts rows
    // up from 28, so 2 gives row 26.
    g_rolls = {1, 2};
    EXPECT_EQ(Steps(1), (Lines{"rand 2", "rand 3", "spawn 16 30 26 1024"}));
    // Timer 0 stays idle until a spider is killed; the snowman's comes at 60.
    EXPECT_TRUE(Steps(58).empty());
    // 1 + 58 steps have passed, so this is step 60, the one on which a timer of 60 must fire.
    EXPECT_EQ(Steps(1), (Lines{"rand 30", "spawn 17 0 -1 1536"}));
    g_rolls = {0, 0};
    GameEventNotify(EVENT_KILLED, 16);
    // The delay after a kill has its own base of 30, apart from the 1 the mission starts with.
    EXPECT_EQ(MissionCurrent().spawnTimers[0], 30);
}

TEST_F(Missions, SnowmenReturnMoreSlowlyOnRigelsSecondMission) {
    struct Case {
        uint8_t mission;
        uint8_t event;
        Lines draws;
        int32_t timer;
    };
    // The new delay is a base plus the roll: 60 to 219 steps on mission 7, 30 to 129 on missions 8
    // and 9. It replaces the running timer instead of adding to it, so mission 7 goes from 120 to
    // 65.
    const Case cases[] = {
        {7, EVENT_KILLED, {"rand 160"}, 60 + 5},
        {7, EVENT_LEFT_FIELD, {"rand 160"}, 60 + 5},
        {8, EVENT_KILLED, {"rand 100"}, 30 + 5},
        {9, EVENT_LEFT_FIELD, {"rand 100"}, 30 + 5},
    };
    for (const Case& c : cases) {
        Start(c.mission);
        g_rolls = {5};
        GameEventNotify(c.event, 17);
        EXPECT_EQ(g_log, c.draws) << int(c.mission);
        EXPECT_EQ(MissionCurrent().spawnTimers[1], c.timer) << int(c.mission);
    }
    // The player's shots and pickups re-arm nothing.
    Start(7);
    GameEventNotify(EVENT_PLAYER_FIRED, 17);
    GameEventNotify(EVENT_PICKED_UP, 17);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Missions, AguaworldServesItsTimersInTheOrderThreeTwoOneZero) {
    Start(14);  // timers 1, 10, 20, 60
    EXPECT_EQ(Steps(1), (Lines{"rand 2", "rand 3", "spawn 23 -1 28 1536"}));
    g_rolls = {7, 2};
    EXPECT_EQ(Steps(9), (Lines{"rand 30", "rand 4", "spawn 24 7 -2 1536"}));
    g_rolls = {3, 20};  // the fly's column, then its next delay: 140
    // The fly's timer sets itself again as it fires, without waiting for an event: 120 + 20 = 140
    // on step 20, due on step 160.
    EXPECT_EQ(Steps(10), (Lines{"rand 30", "spawn 21 3 -1 0", "rand 240"}));
    g_rolls = {1, 0};
    EXPECT_EQ(Steps(40), (Lines{"rand 2", "rand 3", "spawn 23 30 28 1536"}));

    // Step 60: arm the other three to fire with the fly on step 160. The
    // first strider kill finds timer 0 idle, the second finds it running.
    g_log.clear();
    // The two strider kills give 30 + 70 and the frog's leaving gives 60 + 40. All three match the
    // 100 steps the fly still has, so that all four timers fall due together.
    g_rolls = {70, 70, 40};
    GameEventNotify(EVENT_KILLED, 23);
    GameEventNotify(EVENT_KILLED, 23);
    GameEventNotify(EVENT_LEFT_FIELD, 24);
    // Must refer to the live mission, not a copy: the last check reads timer 2 again after the
    // steps.
    const MissionInfo& m = MissionCurrent();
    EXPECT_EQ(m.spawnTimers[0], 100);
    EXPECT_EQ(m.spawnTimers[1], 100);
    EXPECT_EQ(m.spawnTimers[2], 100);
    EXPECT_EQ(m.spawnTimers[3], 100);
    EXPECT_TRUE(Steps(99).empty());
    // Used up in serving order, two for each timer. The fly takes 4 as its column and 9 for its
    // delay, hence 120 + 9 = 129 at the end.
    g_rolls = {0, 1, 4, 9, 11, 2, 1, 0};
    EXPECT_EQ(Steps(1), (Lines{"rand 2", "rand 3", "spawn 23 -1 27 1536",  // timer 3
                               "rand 30", "spawn 21 4 -1 0", "rand 240",  // timer 2
                               "rand 30", "rand 4", "spawn 24 11 -2 1536",  // timer 1
                               "rand 2", "rand 3", "spawn 23 30 28 1536"}));  // timer 0
    EXPECT_EQ(m.spawnTimers[2], 129);
}

TEST_F(Missions, StridersOnTheFirstTwoMissionsUseOnlyTimerZero) {
    for (uint8_t mission : {11, 12}) {
        Start(mission);  // timer 0 still running
        g_rolls = {10};
        GameEventNotify(EVENT_KILLED, 23);
        // 30 + 10 overwrites the running 60 or 10. On mission 14 a kill that finds timer 0 running
        // goes to timer 3 instead.
        EXPECT_EQ(MissionCurrent().spawnTimers[0], 40) << int(mission);
        EXPECT_EQ(MissionCurrent().spawnTimers[3], 0) << int(mission);
    }
}

TEST_F(Missions, EveryFifthHordeKillBringsAFlierTwoStepsLater) {
    Start(5);
    EXPECT_TRUE(Steps(100).empty());
    // Type 52 does not exist; departures and shots do not count.
    GameEventNotify(EVENT_KILLED, 52);
    GameEventNotify(EVENT_LEFT_FIELD, 50);
    GameEventNotify(EVENT_PLAYER_FIRED, 0);
    // Brings the count to four. Had type 52, the departure or the shot counted, the flier would
    // come within the next ten steps.
    for (uint8_t type : {50, 53, 50, 53}) GameEventNotify(EVENT_KILLED, type);
    EXPECT_TRUE(Steps(10).empty());
    GameEventNotify(EVENT_KILLED, 50);
    EXPECT_TRUE(Steps(1).empty());
    g_rolls = {1};
    // The roll picks the side: 1 is column 33, 0 is column -3, as in the second round below.
    EXPECT_EQ(Steps(1), (Lines{"rand 2", "spawn 51 33 4 1024"}));
    EXPECT_TRUE(Steps(100).empty());
    // The count starts again.
    for (int i = 0; i < 4; ++i) GameEventNotify(EVENT_KILLED, 53);
    EXPECT_TRUE(Steps(10).empty());
    GameEventNotify(EVENT_KILLED, 53);
    EXPECT_EQ(Steps(2), (Lines{"rand 2", "spawn 51 -3 4 1024"}));
}

TEST_F(Missions, TheAsteroidFieldStopsInItsLast150StepsAndScalesWithDifficulty) {
    const int expectedRoll[3] = {15, 10, 5};  // 16 - 5 x difficulty - planet 2 / 2
    for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
        g_options.difficulty = difficulty;
        Start(10);
        StageTimerSet(180);  // a multiple of 90: the pod may come
        // In order: 0 lets the asteroid come, 2 makes it type 36 + 2 = 38 and 17 is its column.
        // After one more roll for it, 0 lets the pod come and 6 is the pod's column.
        g_rolls = {0, 2, 17, 1, 0, 6, 0};
        EXPECT_EQ(Steps(1), (Lines{"rand " + std::to_string(expectedRoll[difficulty]), "rand 3", "rand 30",
                                   "rand 3", "spawn 38 17 -1 0", "rand 5", "rand 30", "rand 3",
                                   "spawn 46 6 0 0"}));
    }
    // Difficulty is still 2 from the loop, so the first "rand 5" is the asteroid's and the second
    // the pod's. The pod's number is drawn on every such step, but 151 is no multiple of 90 and
    // nothing spawns.
    StageTimerSet(151);
    g_rolls = {1, 0};  // no asteroid; the pod's roll succeeds off the 90s
    EXPECT_EQ(Steps(1), (Lines{"rand 5", "rand 5"}));
    StageTimerSet(150);
    EXPECT_TRUE(Steps(1).empty());
}

TEST_F(Missions, HostileTerritorySendsWavesUntilItsLast150Steps) {
    g_options.difficulty = 1;
    Start(15);
    StageTimerSet(1000);
    g_rolls = {5, 3};
    // Timer 0 starts at 0 here and a wave comes at once: on this mission 0 means due, not idle.
    // The first roll chooses the wave, and the 3 gives column 4.
    EXPECT_EQ(Steps(1), (Lines{"rand 26", "rand 28", "spawn 48 4 -4 30"}));
    EXPECT_EQ(MissionCurrent().spawnTimers[0], 130);
    // A delay of 130 means 130 empty steps and a wave on the one after, one step later than the
    // planets' timers would fire.
    EXPECT_TRUE(Steps(130).empty());
    g_rolls = {8, 1};
    EXPECT_EQ(Steps(1), (Lines{"rand 26", "rand 2", "spawn 49 15 -2 1"}));
    EXPECT_EQ(MissionCurrent().spawnTimers[0], 30);
    // The result is not looked at, but a wave that came early would set the timer anew and the
    // next step would then stay empty.
    Steps(30);
    g_rolls = {16, 0};
    EXPECT_EQ(Steps(1), (Lines{"rand 26", "rand 2", "spawn 51 -3 4 1024"}));
    Steps(20);
    g_rolls = {24};
    EXPECT_EQ(Steps(1), (Lines{"rand 26", "spawn 47 0 -4 128", "spawn 47 2 -5 128", "spawn 47 4 -6 128",
                               "spawn 47 6 -7 128", "spawn 47 8 -8 128"}));
    EXPECT_EQ(MissionCurrent().spawnTimers[0], 100);
    // A wave due at 150 steps left still comes; at 149 none does.
    Steps(100);
    StageTimerSet(150);
    g_rolls = {7};
    EXPECT_EQ(Steps(1), (Lines{"rand 26", "spawn 48 6 -4 60", "spawn 48 12 -4 70", "spawn 48 18 -4 80",
                               "spawn 48 24 -4 90"}));
    // The limit lies one lower than in the asteroid field, which is already silent at 150. The
    // 1000 steps outlast the delays seen above, so a wave would have had time to fall due.
    StageTimerSet(149);
    EXPECT_TRUE(Steps(1000).empty());
}

TEST_F(Missions, TheStageTimerCountsDownToZeroAndStaysThere) {
    StageTimerStart(0);
    EXPECT_FALSE(StageTimerRunning());
    StageTimerSet(2);
    EXPECT_TRUE(StageTimerRunning());
    // A tick reports the zero it finds, not the one it makes: from 2, two ticks count down and
    // return false, and the third returns true. Further ticks must not run below zero.
    EXPECT_FALSE(StageTimerTick());
    EXPECT_FALSE(StageTimerTick());
    EXPECT_TRUE(StageTimerTick());
    EXPECT_TRUE(StageTimerTick());
}

}  // namespace
