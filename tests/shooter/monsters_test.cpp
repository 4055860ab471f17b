// The planets' monsters and the enemy shots, each from a fixed start with
// the monsters' random draws scripted: the spiders' choice of way, coming
// in and eating obstacles; the strider's dash, brake and turning (its
// heading kept within 64 poses); the snowman's and the frog's march with
// what they leave behind and their leaving the field; the fly's steering
// and shots; the enemy shots; and monsters killed during their own move.
#include "monsters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <vector>

#include "game_fixture.h"
#include "graphics.h"
#include "graphics_kit.h"
#include "missions.h"
#include "objects.h"
#include "particles.h"
#include "player.h"
#include "test_paths.h"

namespace {

constexpr int32_t kPixel = 256;
constexpr int32_t kSpiderSpeed = 1024;
constexpr int32_t kWalkerSpeed = 1536;

std::deque<int> g_rolls;   // the next results; 0 once they run out
std::vector<int> g_draws;  // the bound of every draw, in order

int ScriptedRandom(int n) {
    g_draws.push_back(n);
    if (g_rolls.empty()) return 0;
    const int roll = g_rolls.front();
    g_rolls.pop_front();
    return roll;
}

int32_t CountType(uint8_t type) {
    int32_t n = 0;
    for (const GameObject& o : ObjectTable) n += o.type == type;
    return n;
}

int32_t CountParticles(uint8_t kind) {
    int32_t n = 0;
    for (const Particle& p : g_particles.particles) n += p.kind == kind;
    return n;
}

const GameObject* FirstOfType(uint8_t type) {
    for (const GameObject& o : ObjectTable) {
        if (o.type == type) return &o;
    }
    return nullptr;
}

class Monsters : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        // The generated art, so every box has its monster's real size.
        const std::filesystem::path scratch = std::filesystem::current_path();
        std::filesystem::current_path(TestDataDir() + "/shooter");
        GfxLoadAll(display_);
        std::filesystem::current_path(scratch);
        PlayerNewGame();
        ObjectsClear();
        ParticlesClear();
        kit_random_seed(5);
        g_rolls.clear();
        g_draws.clear();
        MonstersSetRandomForTests(ScriptedRandom);
    }
    void TearDown() override {
        MonstersSetRandomForTests(nullptr);
        ShooterGame::TearDown();
    }

    // A monster at a pixel position, standing still unless told otherwise.
    static GameObject* At(uint8_t type, int32_t px, int32_t py, int32_t param) {
        const int32_t slot = ObjectSpawn(type, px * kPixel, py * kPixel, param);
        EXPECT_GE(slot, 0);
        GameObject* o = &ObjectTable[slot];
        o->dx = 0;
        o->dy = 0;
        return o;
    }
    static void Steps(GameObject* o, int32_t count) {
        for (int32_t i = 0; i < count; ++i) ObjectUpdate(o);
    }
};

// ---- Spiders ----

TEST_F(Monsters, ASpiderInsideTakesOneOfEightWaysForTenToTwentyNineSteps) {
    struct Case {
        int direction, dxSign, dySign;
    };
    const Case cases[] = {{0, 1, 0},  {1, 1, 1},   {2, 0, 1},  {3, -1, 1},
                          {4, -1, 0}, {5, -1, -1}, {6, 0, -1}, {7, 1, -1}};
    for (const Case& c : cases) {
        ObjectsClear();
        g_draws.clear();
        GameObject* spider = At(TypeSpider, 240, 420, kSpiderSpeed);
        spider->timer = 0;
        g_rolls = {c.direction, 7};
        ObjectUpdate(spider);
        EXPECT_EQ(g_draws, (std::vector<int>{8, 20})) << c.direction;
        EXPECT_EQ(spider->dx, c.dxSign * kSpiderSpeed) << c.direction;
        EXPECT_EQ(spider->dy, c.dySign * kSpiderSpeed) << c.direction;
        EXPECT_EQ(spider->timer, 17) << c.direction;
        ObjectUpdate(spider);
        EXPECT_EQ(spider->x, (240 + 4 * c.dxSign) * kPixel) << c.direction;
        EXPECT_EQ(spider->y, (420 + 4 * c.dySign) * kPixel) << c.direction;
        EXPECT_EQ(spider->timer, 16) << c.direction;
    }
}

// While its box still reaches beyond the field, a spider whose wait ran out
// aims at the middle column and at 420 px, without a draw.
TEST_F(Monsters, AnEnteringSpiderAimsAtTheMiddleLowInThePlayersArea) {
    struct Case {
        int32_t px, py, dxSign, dySign;
    };
    const Case cases[] = {{-8, 456, 1, -1}, {488, 440, -1, -1}, {-8, 400, 1, 1}, {488, 420, -1, 1}, {-8, 421, 1, -1}};
    for (const Case& c : cases) {
        ObjectsClear();
        GameObject* spider = At(TypeSpider2, c.px, c.py, kSpiderSpeed);
        spider->dx = c.px < 0 ? kSpiderSpeed : -kSpiderSpeed;
        spider->timer = 0;
        ObjectUpdate(spider);
        EXPECT_TRUE(spider->flags & ObjMayLeaveField) << c.px << " " << c.py;
        EXPECT_EQ(spider->x, (c.px + (c.px < 0 ? 4 : -4)) * kPixel) << c.px << " " << c.py;
        EXPECT_EQ(spider->dx, c.dxSign * kSpiderSpeed) << c.px << " " << c.py;
        EXPECT_EQ(spider->dy, c.dySign * kSpiderSpeed) << c.px << " " << c.py;
        EXPECT_EQ(spider->timer, 2) << c.px << " " << c.py;
    }
    EXPECT_TRUE(g_draws.empty());
}

// Made at column 30 it walks in leftward; once wholly inside it roams the
// player's area and never leaves it or climbs above the 360 px line.
TEST_F(Monsters, ASpiderFromTheRightComesInAndThenStaysInThePlayersArea) {
    MonstersSetRandomForTests(nullptr);
    ASSERT_TRUE(ObjectSpawnInCell(TypeSpider, 30, 27, kSpiderSpeed));
    GameObject& spider = ObjectTable[0];
    const int32_t startX = spider.x;
    ObjectsUpdateAll();
    EXPECT_EQ(spider.x, startX - kSpiderSpeed);
    int32_t stepsToEnter = 1;
    while ((spider.flags & ObjMayLeaveField) && stepsToEnter < 100) {
        ObjectsUpdateAll();
        ++stepsToEnter;
    }
    EXPECT_LT(stepsToEnter, 10);
    int32_t leftmost = kFieldSize;
    int32_t rightmost = 0;
    for (int32_t step = 0; step < 3000; ++step) {
        ObjectsUpdateAll();
        ASSERT_EQ(spider.type, TypeSpider);
        ASSERT_GE(spider.boxLeft, 0) << step;
        ASSERT_LT(spider.boxRight, kFieldSize) << step;
        ASSERT_LT(spider.boxBottom, kFieldSize) << step;
        ASSERT_GT(spider.boxTop, kPlayerZoneTop) << step;
        leftmost = std::min(leftmost, ObjectPixel(spider.x));
        rightmost = std::max(rightmost, ObjectPixel(spider.x));
    }
    EXPECT_GT(rightmost - leftmost, 200);
}

TEST_F(Monsters, ASpiderEatsAnObstacleInItsWayAndTurnsAtOnce) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 13, 26, 0));
    GameObject* spider = At(TypeSpider, 192, 424, kSpiderSpeed);
    spider->dx = kSpiderSpeed;
    spider->timer = 10;
    g_rolls = {4, 3};
    ObjectUpdate(spider);
    EXPECT_EQ(ObstacleCount, 0);
    EXPECT_EQ(CountType(TypeObstacle), 0);
    // The blocked move was taken back and made again 1 px slower.
    EXPECT_EQ(spider->x, 195 * kPixel);
    EXPECT_EQ(g_draws, (std::vector<int>{8, 20}));
    EXPECT_EQ(spider->dx, -kSpiderSpeed);
    EXPECT_EQ(spider->dy, 0);
    EXPECT_EQ(spider->timer, 13);
}

// A spider that walks into the shielded ship dies with the hit it gives;
// its record must do nothing more: no further trial that eats the obstacle
// beside it, no new way drawn.
TEST_F(Monsters, ASpiderKilledOnTheShipDoesNothingMore) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeShip, 15, 28, 0));
    PlayerSetShield(1);
    const uint8_t lives = PlayerLives();
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 13, 27, 0));
    GameObject* spider = At(TypeSpider, 222, 440, kSpiderSpeed);
    spider->dx = kSpiderSpeed;
    spider->timer = 0;
    ObjectUpdate(spider);
    EXPECT_EQ(spider->type, TypeFree);
    EXPECT_EQ(PlayerShield(), 0);
    EXPECT_EQ(PlayerLives(), lives);
    EXPECT_EQ(ObstacleCount, 1);
    EXPECT_EQ(CountType(TypeObstacle), 1);
    EXPECT_TRUE(g_draws.empty());
}

// ---- Striders ----

// Standing, it turns by 0-2 poses a step in its own sense; below pose 0 the
// heading wraps to the top of the 64 poses, and its next dash goes the way
// the wrapped heading points.
TEST_F(Monsters, AStandingStriderTurnsWithinItsSixtyFourPoses) {
    struct Case {
        uint8_t pose, misc;
        int turn;
        uint8_t turned;
        int32_t dashDxSign, dashDySign;
    };
    const Case cases[] = {
        {0, 0, 2, 62, 1, -1}, {1, 0, 2, 63, 1, -1}, {63, 2, 1, 0, 1, 0},
        {62, 2, 2, 0, 1, 0},  {0, 0, 0, 0, 1, 0},   {17, 0, 2, 15, 1, 1},
    };
    for (const Case& c : cases) {
        ObjectsClear();
        g_draws.clear();
        GameObject* strider = At(TypeStrider, 240, 420, kWalkerSpeed);
        strider->timer = 1;
        strider->pose = c.pose;
        strider->misc = c.misc;
        g_rolls = {c.turn};
        ObjectUpdate(strider);
        EXPECT_EQ(strider->pose, c.turned) << int(c.pose) << " " << c.turn;
        EXPECT_EQ(strider->timer, 0);
        ObjectUpdate(strider);
        EXPECT_EQ(g_draws, (std::vector<int>{3, 2})) << int(c.pose);
        EXPECT_EQ(strider->dx, c.dashDxSign * kWalkerSpeed) << int(c.pose);
        EXPECT_EQ(strider->dy, c.dashDySign * kWalkerSpeed) << int(c.pose);
    }
}

// A dash of 40 steps: full speed, braking 1/4 px a step to a stand after 24
// steps (75 px on), a footprint every fourth step while it walks, then
// turning while it stands until the next dash in the new heading.
TEST_F(Monsters, AStriderDashesBrakesTurnsAndDashesAgain) {
    GameObject* strider = At(TypeStrider, 100, 420, kWalkerSpeed);
    strider->timer = 0;
    strider->pose = 0;
    g_rolls = {1};
    ObjectUpdate(strider);
    EXPECT_EQ(strider->dx, kWalkerSpeed);
    EXPECT_EQ(strider->dy, 0);
    EXPECT_EQ(strider->timer, 40);
    EXPECT_EQ(strider->anim, 31);
    EXPECT_EQ(strider->misc, 2);
    Steps(strider, 24);
    EXPECT_EQ(strider->dx, 0);
    EXPECT_EQ(strider->x, 175 * kPixel);
    EXPECT_EQ(strider->anim, 7);
    EXPECT_EQ(CountParticles(12), 6);
    g_draws.clear();
    g_rolls = std::deque<int>(16, 1);
    Steps(strider, 16);
    EXPECT_EQ(g_draws, std::vector<int>(16, 3));
    EXPECT_EQ(strider->pose, 16);
    EXPECT_EQ(strider->x, 175 * kPixel);
    EXPECT_EQ(CountParticles(12), 6);
    ObjectUpdate(strider);
    EXPECT_EQ(strider->dx, 0);
    EXPECT_EQ(strider->dy, kWalkerSpeed);
    EXPECT_EQ(strider->timer, 40);
    EXPECT_EQ(strider->anim, 31);
}

TEST_F(Monsters, AnEnteringStriderSetsOffTowardTheFieldsMiddle) {
    for (const int32_t column : {-1, 30}) {
        ObjectsClear();
        ASSERT_TRUE(ObjectSpawnInCell(TypeStrider, column, 27, kWalkerSpeed));
        GameObject& strider = ObjectTable[0];
        strider.timer = 0;
        strider.pose = 5;
        ObjectUpdate(&strider);
        EXPECT_TRUE(strider.flags & ObjMayLeaveField) << column;
        EXPECT_EQ(strider.pose, column < 0 ? 0 : 32) << column;
        EXPECT_EQ(strider.dx, column < 0 ? kWalkerSpeed : -kWalkerSpeed) << column;
        EXPECT_EQ(strider.dy, 0) << column;
    }
}

// It eats the obstacle like a spider, losing 1 px of speed, but keeps its
// heading and its dash.
TEST_F(Monsters, AStriderEatsAnObstacleAndGoesOnWithoutTurning) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 13, 26, 0));
    GameObject* strider = At(TypeStrider, 192, 424, kWalkerSpeed);
    strider->dx = kWalkerSpeed;
    strider->timer = 30;
    strider->pose = 0;
    ObjectUpdate(strider);
    EXPECT_EQ(ObstacleCount, 0);
    EXPECT_EQ(strider->x, 197 * kPixel);
    EXPECT_EQ(strider->dx, kWalkerSpeed - 256 - 64);
    EXPECT_EQ(strider->pose, 0);
    EXPECT_EQ(strider->timer, 29);
    EXPECT_TRUE(g_draws.empty());
}

// ---- Snowmen and frogs ----

TEST_F(Monsters, ASnowmanMarchesThroughObstaclesAndRepairsThem) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 10, 7, 0));
    GameObject& obstacle = ObjectTable[0];
    obstacle.hitPoints = 1;
    ASSERT_TRUE(ObjectSpawnInCell(TypeSnowman, 10, 5, kWalkerSpeed));
    GameObject& snowman = ObjectTable[1];
    const int32_t startY = snowman.y;
    g_rolls = std::deque<int>(5, 1);  // no obstacle at the five row lines
    for (int32_t step = 1; step <= 12; ++step) {
        ObjectUpdate(&snowman);
        ASSERT_EQ(snowman.y, startY + step * kWalkerSpeed) << step;
        EXPECT_EQ(snowman.anim, step % 12) << step;
    }
    EXPECT_EQ(obstacle.type, TypeObstacle);
    EXPECT_EQ(obstacle.hitPoints, kObstacleHitPoints);
    EXPECT_EQ(ObstacleCount, 1);
}

// At each row line it crosses it draws once: a 0 in six leaves an
// obstacle on the cell it has just left.
TEST_F(Monsters, ASnowmanLeavesAnObstacleBehindOneTimeInSix) {
    for (const int roll : {0, 1, 5}) {
        ObjectsClear();
        g_draws.clear();
        ASSERT_TRUE(ObjectSpawnInCell(TypeSnowman, 10, 5, kWalkerSpeed));
        GameObject& snowman = ObjectTable[0];
        ObjectUpdate(&snowman);  // 94 px: short of the line at 96
        EXPECT_TRUE(g_draws.empty());
        g_rolls = {roll};
        ObjectUpdate(&snowman);  // 100 px
        EXPECT_EQ(g_draws, (std::vector<int>{6})) << roll;
        EXPECT_EQ(snowman.aux2, 7 * kCellUnits) << roll;
        ASSERT_EQ(ObstacleCount, roll == 0 ? 1 : 0) << roll;
        if (roll == 0) {
            const GameObject* obstacle = FirstOfType(TypeObstacle);
            ASSERT_NE(obstacle, nullptr);
            EXPECT_EQ(obstacle->x, 10 * kCellUnits + kCellUnits / 2);
            EXPECT_EQ(obstacle->y, 5 * kCellUnits + kCellUnits / 2);
        }
    }
}

// A hop of 17 steps: the height climbs by 4, 3.5, 3, ... px and falls back,
// peaking at 18 px; on landing a lilypad on its cell and the next hop.
TEST_F(Monsters, AFrogHopsSeventeenStepsAndLeavesALilypadWhereItLands) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeFrog, 10, 3, kWalkerSpeed));
    GameObject& frog = ObjectTable[0];
    int32_t peak = 0;
    for (int32_t step = 1; step <= 16; ++step) {
        ObjectUpdate(&frog);
        ASSERT_GT(frog.aux1, 0) << step;
        EXPECT_EQ(frog.anim, step);
        peak = std::max(peak, frog.aux1);
    }
    EXPECT_EQ(peak, 18 * kPixel);
    EXPECT_EQ(ObstacleCount, 0);
    ObjectUpdate(&frog);
    EXPECT_EQ(frog.aux1, 0);
    EXPECT_EQ(frog.dx, 1024);
    EXPECT_EQ(frog.anim, 0);
    EXPECT_EQ(CountParticles(12), 1);
    const GameObject* lilypad = FirstOfType(TypeObstacle);
    ASSERT_NE(lilypad, nullptr);
    EXPECT_EQ(ObjectCell(ObjectPixel(lilypad->y)), ObjectCell(ObjectPixel(frog.y)));
    EXPECT_EQ(ObjectCell(ObjectPixel(lilypad->y)), 9);
    EXPECT_EQ(ObjectCell(ObjectPixel(lilypad->x)), 10);
}

TEST_F(Monsters, AFrogPutsALilypadOnlyOnAFreeCellOfRowsZeroToTwentySeven) {
    struct Case {
        int32_t row;
        bool occupied;
        int32_t obstaclesAfter;
    };
    const Case cases[] = {{0, false, 1}, {27, false, 1}, {28, false, 0}, {29, false, 0}, {12, true, 1}};
    for (const Case& c : cases) {
        ObjectsClear();
        if (c.occupied) {
            ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 10, c.row, 0));
        }
        GameObject* frog = At(TypeFrog, 168, c.row * 16 + 8, kWalkerSpeed);
        frog->aux1 = 128;  // about to land where it is
        frog->dx = -128;
        ObjectUpdate(frog);
        EXPECT_EQ(frog->aux1, 0) << c.row;
        EXPECT_EQ(ObstacleCount, c.obstaclesAfter) << c.row;
        EXPECT_EQ(CountType(TypeObstacle), c.obstaclesAfter) << c.row;
    }
}

// A frog on its last hit point that lands on a shot dies there: no lilypad.
TEST_F(Monsters, AFrogKilledDuringItsMoveLeavesNoLilypad) {
    GameObject* frog = At(TypeFrog, 168, 200, kWalkerSpeed);
    frog->hitPoints = 1;
    frog->aux1 = 128;
    frog->dx = -128;
    ASSERT_GE(ObjectSpawn(TypeShot, frog->x, frog->y, 0), 0);
    const int32_t score = PlayerScore();
    ObjectUpdate(frog);
    EXPECT_EQ(CountType(TypeFrog), 0);
    EXPECT_EQ(CountType(TypeShot), 0);
    EXPECT_EQ(ObstacleCount, 0);
    EXPECT_EQ(PlayerScore(), score + 100);
}

// ---- The fly ----

// It waits 30 steps, then drops a shot 10 px below itself and picks a new
// point to hover to and a new wait: three draws in that order.
TEST_F(Monsters, AFlyShootsFirstOnItsThirtiethStepThenPicksANewPoint) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeFly, 10, -1, 0));
    GameObject& fly = ObjectTable[0];
    Steps(&fly, 29);
    EXPECT_EQ(CountType(TypeFlyShot), 0);
    EXPECT_TRUE(g_draws.empty());
    g_rolls = {20, 100, 300};
    ObjectUpdate(&fly);
    const GameObject* shot = FirstOfType(TypeFlyShot);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->x, fly.x);
    EXPECT_EQ(shot->y, fly.y + 10 * kPixel);
    EXPECT_EQ(g_draws, (std::vector<int>{60, 480, 480}));
    EXPECT_EQ(fly.timer, 50);
    EXPECT_EQ(fly.aux1, 100 * kPixel);
    EXPECT_EQ(fly.aux2, 300 * kPixel);
}

// It speeds toward its point by 1 px a step up to 6 px a step, and flaps
// its wings up, level, down and back.
TEST_F(Monsters, AFlySteersTowardItsPointAndFlapsBackAndForth) {
    GameObject* fly = At(TypeFly, 100, 200, 0);
    fly->aux1 = 400 * kPixel;
    fly->aux2 = 100 * kPixel;
    const int32_t expectedAnim[] = {1, 2, 1, 0, 1, 2, 1, 0};
    for (int32_t step = 1; step <= 8; ++step) {
        ObjectUpdate(fly);
        const int32_t pull = std::min(step * 256, 1536);
        EXPECT_EQ(fly->dx, pull) << step;
        EXPECT_EQ(fly->dy, -pull) << step;
        EXPECT_EQ(fly->anim, expectedAnim[step - 1]) << step;
    }
    const int32_t travelled = 256 + 512 + 768 + 1024 + 1280;  // the first 5 steps' speeds, then 2 at 1536
    EXPECT_EQ(fly->x, 100 * kPixel + travelled + 2 * 1536);
}

// ---- Leaving the field ----

// Marchers that walk off the bottom report that they left (the planet's
// spawn timer is set again) and score nothing.
TEST_F(Monsters, SnowmenAndFrogsLeavingAtTheBottomReportItAndScoreNothing) {
    struct Case {
        uint8_t mission, type;
        int32_t timerBefore, timerAfter;
    };
    // With every draw 0: Rigel IV's third mission sets 30 steps after a
    // snowman, Aguaworld's second 60 after a frog.
    const Case cases[] = {{8, TypeSnowman, 120, 30}, {12, TypeFrog, 30, 60}};
    const MissionCalls quiet = {
        [] {}, [](uint8_t) {}, [](uint8_t, int32_t, int32_t, int32_t) {}, [](int32_t, int32_t) {},
        [](uint8_t, int32_t, int32_t) {}, [](int32_t, int32_t, int32_t, uint8_t) {}, [](int) { return 0; }};
    MissionSetCallsForTests(&quiet);
    for (const Case& c : cases) {
        MissionStart(c.mission);
        ASSERT_EQ(MissionCurrent().spawnTimers[1], c.timerBefore);
        ObjectsClear();
        GameObject* marcher = At(c.type, 100, 478, 0);
        marcher->dy = kWalkerSpeed;
        marcher->aux2 = 1000 * kPixel;  // no row line to cross
        marcher->aux1 = 4 * kPixel;     // in the air
        marcher->dx = 512;
        const int32_t score = PlayerScore();
        ObjectUpdate(marcher);
        EXPECT_EQ(marcher->type, TypeFree) << int(c.type);
        EXPECT_EQ(MissionCurrent().spawnTimers[1], c.timerAfter) << int(c.type);
        EXPECT_EQ(PlayerScore(), score) << int(c.type);
    }
    MissionSetCallsForTests(nullptr);
}

// ---- Enemy shots ----

TEST_F(Monsters, EnemyShotsFallEightPixelsAStepAndAreFreedOutsideTheField) {
    struct Case {
        int32_t px, py, dx, dy;  // 0, 0: the shot's own fall
        int32_t stepsLive;
    };
    const Case cases[] = {
        {100, 470, 0, 0, 1}, {478, 100, 1024, 0, 0}, {2, 100, -1024, 0, 0}, {100, 2, 0, -1024, 0},
        {479, 100, 256, 0, 1},  // exactly 480 px is still inside
    };
    for (const uint8_t type : {TypeFlyShot, TypeHordeShot, TypeZigzagShot}) {
        for (const Case& c : cases) {
            ObjectsClear();
            const int32_t slot = ObjectSpawn(type, c.px * kPixel, c.py * kPixel, 0);
            ASSERT_GE(slot, 0);
            GameObject& shot = ObjectTable[slot];
            if (c.dx != 0 || c.dy != 0) {
                shot.dx = c.dx;
                shot.dy = c.dy;
            }
            int32_t live = 0;
            for (; live < 5; ++live) {
                const int32_t y = shot.y;
                ObjectUpdate(&shot);
                if (shot.type == TypeFree) break;
                if (c.dy == 0 && c.dx == 0) {
                    EXPECT_EQ(shot.y - y, 8 * kPixel);
                }
            }
            EXPECT_EQ(live, c.stepsLive) << int(type) << " " << c.px << " " << c.py;
        }
    }
}

TEST_F(Monsters, AnEnemyShotThatHitsTheShipEnds) {
    for (const uint8_t type : {TypeFlyShot, TypeHordeShot, TypeZigzagShot}) {
        ObjectsClear();
        ASSERT_TRUE(ObjectSpawnInCell(TypeShip, 15, 28, 0));
        PlayerSetShield(1);
        PlayerSetInvulnerability(0);
        GameObject& ship = ObjectTable[0];
        const int32_t slot = ObjectSpawn(type, ship.x, ship.y - 8 * kPixel, 0);
        ASSERT_GE(slot, 0);
        ObjectUpdate(&ObjectTable[slot]);
        EXPECT_EQ(ObjectTable[slot].type, TypeFree) << int(type);
        EXPECT_EQ(PlayerShield(), 0) << int(type);
        EXPECT_EQ(PlayerInvulnerability(), 30) << int(type);
    }
}

}  // namespace
