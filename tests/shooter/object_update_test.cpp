// Making objects (slots, start values, refusals, free cells), the per-step
// walk and its mission-target answer, the nearest-object search, and the
// frame formulas of crawler bodies and obstacles.
#include <gtest/gtest.h>

#include <cstdint>

#include "game_fixture.h"
#include "graphics_kit.h"
#include "objects.h"
#include "player.h"

namespace {

// Matches on the type byte alone, so inactive objects are counted as well as moving ones.
int32_t CountType(uint8_t type) {
    int32_t n = 0;
    for (const GameObject& o : ObjectTable) n += o.type == type;
    return n;
}

class ObjectMaking : public ShooterGame {
protected:
    // The table is emptied after the new game is set up, so the first object a test makes lands in
    // slot 0, which many checks below index directly. The fixed seed makes random choices repeat
    // from run to run.
    void SetUp() override {
        ShooterGame::SetUp();
        PlayerNewGame();
        ObjectsClear();
        kit_random_seed(5);
    }
};

TEST_F(ObjectMaking, TheFirstFreeSlotAndAFullTable) {
    EXPECT_EQ(ObjectSpawn(TypeShot, 0, 0, 0), 0);
    EXPECT_EQ(ObjectSpawn(TypeShot, 0, 0, 0), 1);
    // Writing TypeFree is enough to release a record. The next spawn takes slot 0 again rather
    // than slot 2, because the search starts from the bottom of the table.
    ObjectTable[0].type = TypeFree;
    EXPECT_EQ(ObjectSpawn(TypeShot, 0, 0, 0), 0);
    // Slots 0 and 1 are taken again by now, so the fill starts at 2 and must return the slots in
    // rising order.
    for (int i = 2; i < kObjectCount; ++i) ASSERT_EQ(ObjectSpawn(TypeShot, 0, 0, 0), i);
    EXPECT_EQ(ObjectSpawn(TypeShot, 0, 0, 0), -1);
    EXPECT_FALSE(ObjectSpawnInCell(TypeSpider, 3, 3, 0));
    // A wingman award with no room is still counted.
    const uint8_t wingmen = PlayerWingmen();
    WingmanAdd();
    EXPECT_EQ(PlayerWingmen(), wingmen + 1);
    EXPECT_EQ(CountType(TypeWingman), 0);
}

TEST_F(ObjectMaking, AtMost128Obstacles) {
    // The cells run along rows of 30, so the last one (i = 127) is column 7 of row 4. Cell 0,20
    // below is therefore empty, and its refusal comes from the obstacle limit, not from a taken
    // cell.
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, i % 30, i / 30, 0));
    EXPECT_EQ(ObstacleCount, 128);
    EXPECT_FALSE(ObjectSpawnInCell(TypeObstacle, 0, 20, 0));
    EXPECT_EQ(ObstacleCount, 128);
    EXPECT_EQ(CountType(TypeObstacle), 128);
}

TEST_F(ObjectMaking, ARecordIsClearedWhenMadeAgain) {
    const int32_t slot = ObjectSpawn(TypeShot, 0, 0, 0);
    // The reference names the table slot, not one object, so it stays usable after the record is
    // freed and shows the new object once the slot is reused.
    GameObject& o = ObjectTable[slot];
    o.timer = 99;
    o.speed = 77;
    o.aux1 = 5;
    const uint32_t serial = o.serial;
    o.type = TypeFree;
    // The last argument, 1, ends up in the wingman's misc, while the leftovers 99, 77 and 5
    // written above must be gone.
    ASSERT_EQ(ObjectSpawn(TypeWingman, 256, 512, 1), slot);
    EXPECT_EQ(o.timer, 0);
    EXPECT_EQ(o.speed, 0);
    EXPECT_EQ(o.aux1, 0);
    EXPECT_EQ(o.misc, 1);
    EXPECT_EQ(o.hitPoints, 1);
    EXPECT_EQ(o.leader, kNoLeader);
    EXPECT_EQ(o.slot, slot);
    // The serial is the one thing that tells the new object from the old one in the same slot.
    EXPECT_NE(o.serial, serial);
}

TEST_F(ObjectMaking, StartValues) {
    // Shotgun pellets fan out by their index.
    const int32_t pelletDy[5] = {-2048, -2304, -2560, -2304, -2048};
    for (int p = 0; p < 5; ++p) {
        const GameObject& pellet = ObjectTable[ObjectSpawn(TypeShotgunPellet, 0, 0, p)];
        // Pellet 0 gets -2 * 512 = -1024, pellet 2 flies straight up with 0, and pellet 4 gets
        // 1024. The middle pellet is also the fastest upward.
        EXPECT_EQ(pellet.dx, (p - 2) * 512);
        EXPECT_EQ(pellet.dy, pelletDy[p]);
        EXPECT_EQ(pellet.flags, ObjProjectile);
    }
    ObjectsClear();
    // Walkers from column 30 go left, from column -1 right.
    ASSERT_TRUE(ObjectSpawnInCell(TypeSpider, 30, 25, 600));
    // Columns -1 and 30 lie just outside the grid of 0 to 29. ObjectSpawnInCell accepts them,
    // unlike ObjectPutObstacle, so walkers can enter from the sides.
    ASSERT_TRUE(ObjectSpawnInCell(TypeSpider, -1, 25, 600));
    ASSERT_TRUE(ObjectSpawnInCell(TypeStrider, 30, 25, 600));
    ASSERT_TRUE(ObjectSpawnInCell(TypeStrider, -1, 25, 600));
    EXPECT_EQ(ObjectTable[0].dx, -600);
    EXPECT_EQ(ObjectTable[0].pose, 4);
    EXPECT_EQ(ObjectTable[1].dx, 600);
    EXPECT_EQ(ObjectTable[1].pose, 0);
    EXPECT_EQ(ObjectTable[2].dx, -600);
    EXPECT_EQ(ObjectTable[2].pose, 32);
    EXPECT_EQ(ObjectTable[3].dx, 600);
    EXPECT_TRUE(ObjectTable[3].misc == 0 || ObjectTable[3].misc == 2);
    // A cell is 16 pixels of 256 units, 4096 in all, and 2048 moves to its centre. Column 30 gives
    // 124928 units, which is pixel 488.
    EXPECT_EQ(ObjectTable[0].x, 30 * 4096 + 2048);
    ObjectsClear();
    // A crawler body follows the slot before it and starts its trail on
    // its cell; a snowman knows the line below its row.
    ASSERT_TRUE(ObjectSpawnInCell(TypeCrawlerHead, 4, 0, 1024));
    // The order of these spawns matters: the body takes slot 1 and links itself to slot 0, so the
    // head has to be made first.
    ASSERT_TRUE(ObjectSpawnInCell(TypeCrawlerBody, 4, 0, 1024));
    ASSERT_TRUE(ObjectSpawnInCell(TypeSnowman, 4, 6, 300));
    const GameObject& body = ObjectTable[1];
    EXPECT_EQ(body.leader, 0);
    EXPECT_EQ(body.speed, 1024);
    EXPECT_EQ(body.misc, 5);  // planet 1
    // With the whole trail on the starting cell, no step left by an earlier user of the record can
    // be followed.
    for (const TrailStep& step : body.trail) {
        EXPECT_EQ(step.x, body.x);
        EXPECT_EQ(step.y, body.y);
        EXPECT_EQ(step.dir, 0);
    }
    EXPECT_EQ(ObjectTable[0].dx, 512);
    EXPECT_EQ(ObjectTable[0].dy, 1024);
    // The snowman stands in row 6, so the stored line is the top of row 7: 28672 units, or pixel
    // 112.
    EXPECT_EQ(ObjectTable[2].aux2, 7 * 4096);
    EXPECT_EQ(ObjectTable[2].hitPoints, 2);
}

TEST_F(ObjectMaking, TheShipBringsTheWingmen) {
    // This sets the count before any ship exists. The wingman records appear when the ship is
    // spawned, in the slots right after it, with misc numbering them from 0.
    PlayerSetWingmen(2);
    ASSERT_TRUE(ObjectSpawnInCell(TypeShip, 15, 27, 0));
    EXPECT_EQ(PlayerShip, &ObjectTable[0]);
    EXPECT_EQ(PlayerShip->pose, 128);
    EXPECT_EQ(PlayerShip->anim, 13);
    EXPECT_EQ(ObjectTable[1].type, TypeWingman);
    EXPECT_EQ(ObjectTable[1].misc, 0);
    EXPECT_EQ(ObjectTable[2].type, TypeWingman);
    EXPECT_EQ(ObjectTable[2].misc, 1);
}

TEST_F(ObjectMaking, PutInCellRefusals) {
    struct Case {
        int32_t col, row;
        bool made;
    };
    // The last two cases are opposite corners of the accepted grid, columns 0 to 29 and rows 0 to
    // 27.
    const Case cases[] = {{-1, 5, false}, {30, 5, false}, {5, -1, false}, {5, 28, false},
                          {0, 0, true},   {29, 27, true}};
    for (const Case& c : cases) {
        ObjectsClear();
        ObjectPutObstacle(c.col, c.row);
        EXPECT_EQ(CountType(TypeObstacle), c.made ? 1 : 0) << c.col << "," << c.row;
    }
    // An occupied cell, even by an inactive object, takes nothing; a
    // neighbour does.
    ObjectsClear();
    ASSERT_TRUE(ObjectSpawnInCell(TypeScavengerItem, 10, 10, 0));
    ObjectPutObstacle(10, 10);
    EXPECT_EQ(CountType(TypeObstacle), 0);
    EXPECT_TRUE(ObjectCellOccupied(10, 10));
    ObjectPutObstacle(20, 10);
    EXPECT_EQ(CountType(TypeObstacle), 1);
}

TEST_F(ObjectMaking, ScavengerItemsGiveUpOnAFullBottom) {
    ScavengerItemsPlace(5);
    EXPECT_EQ(CountType(TypeScavengerItem), 5);
    for (const GameObject& o : ObjectTable) {
        if (o.type == TypeScavengerItem) {
            EXPECT_GE(ObjectPixel(o.y) / 16, 23);
        }
    }
    ObjectsClear();
    // Seven rows of 30 cells make 210 items. Rows 28 and 29 are filled too, so no free cell is
    // left at the bottom whichever of these rows is tried.
    for (int row = 23; row < 30; ++row) {
        for (int col = 0; col < 30; ++col) ASSERT_TRUE(ObjectSpawnInCell(TypeScavengerItem, col, row, 0));
    }
    // The call has to return with nothing placed instead of searching on for a free cell.
    ScavengerItemsPlace(3);
    EXPECT_EQ(CountType(TypeScavengerItem), 210);
}

TEST_F(ObjectMaking, TheWalkAnswersWhetherAMissionTargetLived) {
    EXPECT_FALSE(ObjectsUpdateAll());
    ASSERT_TRUE(ObjectSpawnInCell(TypeObstacle, 3, 3, 0));
    EXPECT_FALSE(ObjectsUpdateAll());
    ASSERT_TRUE(ObjectSpawnInCell(TypeSwooper, 3, 3, 0));
    const uint8_t frame = ObjectFrameCounter;
    EXPECT_TRUE(ObjectsUpdateAll());
    // The counter is one byte, but frame + 1 is computed as int. The cast keeps the comparison
    // right when 255 wraps to 0.
    EXPECT_EQ(ObjectFrameCounter, static_cast<uint8_t>(frame + 1));
    // The obstacle holds slot 0, so slot 1 is the swooper. With it gone the obstacle alone does
    // not make the answer true.
    ObjectTable[1].type = TypeFree;
    EXPECT_FALSE(ObjectsUpdateAll());
}

TEST_F(ObjectMaking, TheNearestToTheShip) {
    ASSERT_TRUE(ObjectSpawnInCell(TypeShip, 10, 27, 0));  // 168, 440
    int32_t x = -1, y = -1;
    // The outputs start at -1 to show that a failed search writes zeros rather than leaving them
    // alone.
    EXPECT_EQ(ObjectFindNearest(TypeSpider, &x, &y), -1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // This spider is level with the ship but 132 pixels to the side. The other three are 10 pixels
    // to the side, so they rank before it however far up they are.
    const int32_t far = ObjectSpawn(TypeSpider, 300 * 256, 440 * 256, 0);
    const int32_t high = ObjectSpawn(TypeSpider, 178 * 256, 100 * 256, 0);
    const int32_t low = ObjectSpawn(TypeSpider, 158 * 256, 400 * 256, 0);
    const int32_t twin = ObjectSpawn(TypeSpider, 178 * 256, 400 * 256, 0);
    ASSERT_GE(far, 0);
    ASSERT_GE(high, 0);
    // Equal horizontal distances: the vertically nearer; full ties: the
    // lower slot.
    EXPECT_EQ(ObjectFindNearest(TypeSpider, &x, &y), low);
    EXPECT_EQ(x, 158);
    EXPECT_EQ(y, 400);
    // Slots high and twin now tie at 10 pixels sideways. Twin wins with 40 pixels of height
    // against 340, although high has the lower slot.
    ObjectTable[low].type = TypeFree;
    EXPECT_EQ(ObjectFindNearest(TypeSpider, &x, &y), twin);
}

TEST_F(ObjectMaking, FrameFormulas) {
    // Planet 1's obstacles shimmer through a run of 7 frames per damage.
    ObjectFrameCounter = 0;
    EXPECT_EQ(ObstacleFrame(4, 1), 0);
    // One hit point left means three lost, and 3 * 7 = 21 is the start of the fourth run.
    EXPECT_EQ(ObstacleFrame(1, 1), 21);
    ObjectFrameCounter = 4 * 12;
    EXPECT_EQ(ObstacleFrame(4, 1), 6);
    EXPECT_EQ(ObstacleFrame(3, 2), 29);
    EXPECT_EQ(ObstacleFrame(3, 3), 33);
    const int32_t planet1[8] = {0, 1, 2, 1, 0, 3, 4, 3};
    for (int32_t anim = 0; anim < 32; ++anim) {
        // An entry lasts two steps and the cycle 16, so 32 steps cover it twice. For example, anim
        // 10 picks entry 5, which is frame 3.
        EXPECT_EQ(ObjectAnimFrame(TypeCrawlerBody, anim), planet1[(anim / 2) % 8]);
    }
}

}  // namespace
