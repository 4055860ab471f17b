// Crawler chains: creation in consecutive slots, entering the field,
// winding down row by row, weaving at the bottom, the bodies retracing the
// head's path, splitting when hit, and a head killed during its own move.
#include "crawlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "game_fixture.h"
#include "graphics_kit.h"
#include "objects.h"
#include "player.h"
#include "sound.h"

namespace {

// Positions and speeds are in 1/256 pixel, so a speed of 1024 is 4 pixels a step.
constexpr int32_t kPixel = 256;
constexpr int32_t kSpeed = 1024;

// Starts each test from a new game with an empty object table, so the first chain created takes
// its slots from 0 and tests can name the pieces by slot.
class Crawlers : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        PlayerNewGame();
        ObjectsClear();
        // A fixed seed makes the random choices during a run the same each time.
        kit_random_seed(11);
    }

    static int32_t CountType(uint8_t type) {
        int32_t count = 0;
        for (const GameObject& o : ObjectTable) count += o.type == type ? 1 : 0;
        return count;
    }

    static void Steps(int32_t count) {
        for (int32_t i = 0; i < count; ++i) ObjectsUpdateAll();
    }

    // Every body stands on its leader's trail, N steps back.
    static void ExpectBodiesOnTheirLeadersTrails() {
        // Works on the whole table, so it covers several chains at once, such as the two halves
        // after a split. It holds for crawler bodies; serpent bodies lag one step more.
        for (const GameObject& o : ObjectTable) {
            if (o.type != TypeCrawlerBody) continue;
            // Must stop here for a body without a leader, since the leader is used as an index
            // next.
            ASSERT_NE(o.leader, kNoLeader);
            const TrailStep& step = ObjectTable[o.leader].trail[CentipedeDropSteps(o.speed)];
            EXPECT_EQ(o.x, step.x) << int(o.slot);
            EXPECT_EQ(o.y, step.y) << int(o.slot);
        }
    }
};

TEST_F(Crawlers, DropStepsBySpeed) {
    // The steps are not one fixed distance divided by the speed: 4 steps at 1024 cover 4096 units,
    // 6 steps at 512 only 3072. Zero and negative speeds fall back to 3.
    const int32_t cases[][2] = {{512, 6}, {1024, 4}, {1536, 3}, {2048, 2}, {2560, 2},
                                {3072, 2}, {4096, 1}, {0, 3}, {-1024, 3}};
    for (const auto& c : cases) EXPECT_EQ(CentipedeDropSteps(c[0]), c[1]) << c[0];
}

TEST_F(Crawlers, CreatesAHeadAndBodiesInConsecutiveSlotsByPlanet) {
    struct Case {
        uint8_t planet, head, body;
    };
    const Case cases[] = {{1, TypeCrawlerHead, TypeCrawlerBody}, {2, TypeCrawlerHead, TypeCrawlerBody},
                          {3, TypeSerpentHead, TypeSerpentBody}};
    for (const Case& c : cases) {
        // Empties the table so each planet's chain starts at slot 0 again.
        ObjectsClear();
        g_player.planet = c.planet;
        // Column 12, row -1, just above the field, with five bodies: the chain fills slots 0 to 5
        // and slot 6 stays free.
        CentipedeCreate(12, -1, kSpeed, 5);
        EXPECT_EQ(ObjectTable[0].type, c.head) << int(c.planet);
        EXPECT_EQ(ObjectTable[0].leader, kNoLeader);
        for (int32_t slot = 1; slot <= 5; ++slot) {
            EXPECT_EQ(ObjectTable[slot].type, c.body) << int(c.planet) << " " << slot;
            EXPECT_EQ(ObjectTable[slot].leader, slot - 1);
            // The bodies start in the head's column and spread out only as they follow its trail.
            EXPECT_EQ(ObjectTable[slot].x, ObjectTable[0].x);
        }
        EXPECT_EQ(ObjectTable[6].type, TypeFree);
    }
}

TEST_F(Crawlers, EntersStraightDownThenSlants) {
    CentipedeCreate(15, -1, kSpeed, 0);
    const GameObject& head = ObjectTable[0];
    const int32_t startX = head.x;
    int32_t stepsStraight = 0;
    // The count includes the first step that moves sideways: four steps take the head from -8 to 8
    // pixels and the fifth slants. The limit of 20 ends the loop if the head goes straight on.
    while (head.x == startX && stepsStraight < 20) {
        ObjectsUpdateAll();
        ++stepsStraight;
    }
    // Straight down while the box still reaches above the top edge (y -8 px
    // to 8 px at 4 px a step), then half a step sideways per step.
    EXPECT_EQ(stepsStraight, 5);
    EXPECT_EQ(head.x - startX, kSpeed / 2);
    EXPECT_EQ(head.pose, 1);  // down-right
}

TEST_F(Crawlers, WindsDownRowByRowThenWeavesAtTheBottom) {
    CentipedeCreate(15, -1, kSpeed, 6);
    const GameObject& head = ObjectTable[0];
    int32_t turns = 0;
    bool wasLeft = (head.flags & ObjMovingLeft) != 0;
    bool reachedBottom = false;
    // Despite the name this is the smallest y seen once the bottom was reached, so the highest
    // place on the screen the head climbs back to.
    int32_t lowestAfterBottom = kFieldSize;
    int32_t highestY = 0;
    for (int32_t step = 0; step < 6000; ++step) {
        ObjectsUpdateAll();
        ASSERT_EQ(head.type, TypeCrawlerHead);
        const bool left = (head.flags & ObjMovingLeft) != 0;
        // A change of the direction flag counts as one turn, whether at an edge or elsewhere.
        if (left != wasLeft) ++turns;
        wasLeft = left;
        const int32_t py = ObjectPixel(head.y);
        ASSERT_GE(head.boxLeft, 0);
        ASSERT_LT(head.boxRight, kFieldSize);
        highestY = std::max(highestY, py);
        if (py > 432) reachedBottom = true;
        if (reachedBottom) lowestAfterBottom = std::min(lowestAfterBottom, py);
        // 97 is one more than a multiple of the 4 drop steps, so the samples fall on different
        // phases of a drop.
        if (step % 97 == 0) ExpectBodiesOnTheirLeadersTrails();
    }
    EXPECT_TRUE(reachedBottom);
    EXPECT_GT(turns, 30);
    // At speed 1024 the centre swings between 296 and 456 px.
    EXPECT_LE(highestY, 456);
    EXPECT_GE(lowestAfterBottom, 296);
    // Together with the bound above this shows that the head does climb back close to 296 and does
    // not just stay at the bottom.
    EXPECT_LT(lowestAfterBottom, 320);
}

TEST_F(Crawlers, ShootingAMiddlePieceSplitsTheChainInTwo) {
    CentipedeCreate(15, -1, kSpeed, 5);
    Steps(60);
    // The split is checked in the middle of a row, where the new head is expected to run on level
    // and at full speed.
    ASSERT_EQ(ObjectTable[0].dy, 0);  // running sideways
    const uint16_t leftBit = ObjectTable[0].flags & ObjMovingLeft;
    // Slot 3 turns into an obstacle and slot 4 into a head. Slots 1 and 2 still follow the old
    // head and slot 5 the new one, which makes two heads and three bodies.
    ObjectHit(&ObjectTable[3]);
    EXPECT_EQ(ObstacleCount, 1);
    const GameObject& newHead = ObjectTable[4];
    EXPECT_EQ(newHead.type, TypeCrawlerHead);
    EXPECT_EQ(newHead.leader, kNoLeader);
    EXPECT_EQ(newHead.flags & ObjMovingLeft, leftBit);
    EXPECT_EQ(newHead.dx, leftBit ? -kSpeed : kSpeed);
    EXPECT_EQ(newHead.dy, 0);
    EXPECT_EQ(ObjectTable[5].leader, 4);
    EXPECT_EQ(CountType(TypeCrawlerHead), 2);
    EXPECT_EQ(CountType(TypeCrawlerBody), 3);
    // Runs both chains on, to show that the new head's trail serves its follower as well as the
    // old one did.
    Steps(30);
    ExpectBodiesOnTheirLeadersTrails();
}

TEST_F(Crawlers, ShootingTheHeadPromotesTheFirstBodyAndTheLastPromotesNothing) {
    CentipedeCreate(15, -1, kSpeed, 3);
    Steps(60);
    ObjectHit(&ObjectTable[0]);
    EXPECT_EQ(ObjectTable[1].type, TypeCrawlerHead);
    EXPECT_EQ(CountType(TypeCrawlerHead), 1);
    // Nothing follows slot 3, so no new head appears; slot 1 stays the head with slot 2 as its
    // only body.
    ObjectHit(&ObjectTable[3]);
    EXPECT_EQ(CountType(TypeCrawlerHead), 1);
    EXPECT_EQ(CountType(TypeCrawlerBody), 1);
    Steps(30);
    ExpectBodiesOnTheirLeadersTrails();
}

TEST_F(Crawlers, SerpentBodiesKeepOneMoreStepAndTheLastBecomesTheTail) {
    g_player.planet = 3;
    CentipedeCreate(15, -1, kSpeed, 3);
    // One update is enough for the last body, which no piece follows, to become the tail.
    Steps(1);
    EXPECT_EQ(ObjectTable[1].type, TypeSerpentBody);
    EXPECT_EQ(ObjectTable[2].type, TypeSerpentBody);
    EXPECT_EQ(ObjectTable[3].type, TypeSerpentTail);
    Steps(80);
    const int32_t n = CentipedeDropSteps(kSpeed);
    // With n = 4 a body stands 5 steps back on its leader's trail, while the tail stands 4 steps
    // back.
    EXPECT_EQ(ObjectTable[1].x, ObjectTable[0].trail[n + 1].x);
    EXPECT_EQ(ObjectTable[3].x, ObjectTable[2].trail[n].x);
}

// A head that runs into a shot dies during its own move; the obstacle that
// takes its record must stay on its cell.
TEST_F(Crawlers, AHeadKilledDuringItsMoveStopsActingOnItsRecord) {
    CentipedeCreate(10, 10, kSpeed, 0);
    GameObject& head = ObjectTable[0];
    // Puts the head in a level run to the right with no drop under way, so its next move goes
    // straight at the shot.
    head.dy = 0;
    head.dx = kSpeed;
    head.timer = 0;
    const int32_t shot = ObjectSpawn(TypeShot, head.x + 14 * kPixel, head.y, 0);
    ASSERT_GE(shot, 0);
    // Updates the head alone, so the shot stays where it was placed.
    ObjectUpdate(&head);
    EXPECT_EQ(CountType(TypeCrawlerHead), 0);
    ASSERT_EQ(CountType(TypeObstacle), 1);
    for (const GameObject& o : ObjectTable) {
        if (o.type != TypeObstacle) continue;
        // The middle of cell 10, at 168 pixels. Had the head's move gone on after its death, the
        // obstacle would be off this point.
        EXPECT_EQ(o.x, 10 * kCellUnits + 2048);
        EXPECT_EQ(o.y, 10 * kCellUnits + 2048);
        EXPECT_EQ(o.flags & ObjMovingLeft, 0);
    }
}

// A head stuck against another crawler's head turns about where it stands
// when its one draw of RandomInt(5) gives 0; otherwise, and always at an
// obstacle, it starts a row drop toward the other side.
TEST_F(Crawlers, BlockedByAnotherCrawlerTurnsAboutOneTimeInFive) {
    int32_t turns = 0;
    int32_t drops = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        for (const bool byCrawler : {true, false}) {
            ObjectsClear();
            CentipedeCreate(10, 10, kSpeed, 0);
            GameObject& head = ObjectTable[0];
            head.dy = 0;
            head.dx = kSpeed;
            head.timer = 0;
            if (byCrawler) {
                // Slot 0 is taken, so this head goes into slot 1, the slot the obstacle takes in
                // the other case.
                CentipedeCreate(10, 10, kSpeed, 0);
                ObjectTable[1].flags |= ObjMovingLeft;  // met head on: no step back
            } else {
                ObjectSpawnInCell(TypeObstacle, 10, 10, 0);
            }
            // Just touching once the head moves by a pixel: it is fully stuck.
            ObjectTable[1].x = head.x + 15 * kPixel;
            // The box does not follow a position written by hand, and the collision depends on it.
            ObjectUpdateBox(&ObjectTable[1]);
            kit_random_seed(seed);
            // Draws the number the head is about to draw; seeding again afterwards gives the head
            // the same one.
            const bool expectTurn = byCrawler && RandomInt(5) == 0;
            kit_random_seed(seed);
            const int32_t startX = head.x;
            ObjectUpdate(&head);
            EXPECT_TRUE(head.flags & ObjMovingLeft) << seed;
            EXPECT_EQ(head.timer, CentipedeDropSteps(kSpeed)) << seed;
            if (expectTurn) {
                ++turns;
                EXPECT_EQ(head.dx, -kSpeed) << seed;
                EXPECT_EQ(head.dy, 0) << seed;
                EXPECT_EQ(head.x, startX) << seed;
            } else {
                // Only meetings with a crawler are counted, since an obstacle leads to a drop each
                // time and would spoil the comparison with the turns.
                drops += byCrawler ? 1 : 0;
                EXPECT_EQ(head.dx, -kSpeed / 2) << seed;
                EXPECT_EQ(head.dy, kSpeed) << seed;
                // The drop starts within the same update: the head has already gone 2 pixels to
                // the left.
                EXPECT_EQ(head.x, startX - kSpeed / 2) << seed;
            }
        }
    }
    EXPECT_GT(turns, 3);
    EXPECT_GT(drops, turns);
}

TEST_F(Crawlers, DuringADropAHeadPassesOverObstacles) {
    CentipedeCreate(10, 10, kSpeed, 0);
    GameObject& head = ObjectTable[0];
    head.dy = kSpeed;
    head.dx = kSpeed / 2;
    head.timer = 4;
    // The obstacle lies one row down, right in the way of the drop.
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 10, 11, 0));
    const int32_t startX = head.x;
    const int32_t startY = head.y;
    for (int32_t step = 0; step < 4; ++step) ObjectUpdate(&head);
    // Four steps at half speed are 8 pixels sideways, and four at full speed are 16 pixels down,
    // one whole row.
    EXPECT_EQ(head.x, startX + 4 * kSpeed / 2);
    EXPECT_EQ(head.y, startY + 4 * kSpeed);
    // Once the timer has run out the head is level again and moves on to the same side at full
    // speed.
    EXPECT_EQ(head.dy, 0);
    EXPECT_EQ(head.dx, kSpeed);
    EXPECT_EQ(ObstacleCount, 1);
}

}  // namespace
