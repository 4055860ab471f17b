// The object table: rounding of positions to pixels and cells, the edge
// tests, the move test's rules, what one hit does to each kind of object,
// the hit scans, compaction between missions, and the serial that tells a
// behaviour its record was freed or reused under it.
#include "objects.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game_fixture.h"
#include "graphics_kit.h"
#include "particles.h"
#include "player.h"

namespace {

// Positions and speeds are stored in units of 1/256 pixel, while boxes are in whole pixels.
constexpr int32_t kPixel = 256;

// A particle whose kind is 0 is an unused entry, so this counts the ones in use.
int32_t LiveParticles() {
    int32_t n = 0;
    for (const Particle& p : g_particles.particles) n += p.kind != 0;
    return n;
}

int32_t CountType(uint8_t type) {
    int32_t n = 0;
    for (const GameObject& o : ObjectTable) n += o.type == type;
    return n;
}

class Objects : public ShooterGame {
protected:
    // Particles are cleared along with the objects, so that a later count shows what the test
    // itself set off. The seed is fixed because whether a destroyed obstacle leaves a capsule is
    // left to chance.
    void SetUp() override {
        ShooterGame::SetUp();
        PlayerNewGame();
        ObjectsClear();
        ParticlesClear();
        kit_random_seed(11);
    }

    // An object at a pixel position with the given flags (its box follows).
    static GameObject* At(uint8_t type, int32_t px, int32_t py, uint16_t flags) {
        // The flags set by the spawn are replaced afterwards, which lets a test choose exactly
        // which collision rules apply to the object. The box is then worked out again from the
        // final state.
        const int32_t slot = ObjectSpawn(type, px * kPixel, py * kPixel, 0);
        EXPECT_GE(slot, 0);
        GameObject* o = &ObjectTable[slot];
        o->flags = flags;
        ObjectUpdateBox(o);
        return o;
    }
    static GameObject* InCell(uint8_t type, int32_t col, int32_t row, int32_t param = 0) {
        // ObjectSpawnInCell reports success but not the slot. The helper therefore finds the first
        // free record beforehand and relies on the spawn taking that same one.
        for (int32_t i = 0; i < kObjectCount; ++i) {
            if (ObjectTable[i].type != TypeFree) continue;
            EXPECT_TRUE(ObjectSpawnInCell(type, col, row, param));
            return &ObjectTable[i];
        }
        ADD_FAILURE() << "table full";
        return nullptr;
    }
};

TEST(ObjectUnits, PixelsRoundDownAndCellsTowardZero) {
    struct Case {
        int32_t value, pixel, cell;
    };
    // The two roundings differ below zero. One unit under 0 is already pixel -1, yet pixels -1 to
    // -15 still give cell 0, and cell -1 starts at pixel -16. At the far edge, 480 pixels is the
    // first position of cell 30.
    const Case cases[] = {
        {0, 0, 0}, {255, 0, 0}, {-1, -1, 0}, {-8 * kPixel, -8, 0}, {-17 * kPixel, -17, -1},
        {479 * kPixel + 255, 479, 29}, {480 * kPixel, 480, 30}, {16 * kPixel - 1, 15, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectPixel(c.value), c.pixel) << c.value;
        EXPECT_EQ(ObjectCell(ObjectPixel(c.value)), c.cell) << c.value;
    }
}

TEST(ObjectValues, ApproachZeroAndClamp) {
    EXPECT_EQ(ValueApproachZero(10, 3), 7);
    // A step larger than the remaining distance stops at zero; 2 - 3 must not come out as -1, or a
    // slowing object would start to swing back and forth.
    EXPECT_EQ(ValueApproachZero(2, 3), 0);
    EXPECT_EQ(ValueApproachZero(-10, 3), -7);
    EXPECT_EQ(ValueApproachZero(-2, 3), 0);
    EXPECT_EQ(ValueClamp(900, 512), 512);
    // The limit applies to the size of the value, so one positive number bounds both directions.
    EXPECT_EQ(ValueClamp(-900, 512), -512);
    EXPECT_EQ(ValueClamp(-5, 512), -5);
}

TEST_F(Objects, BoxesByTypeAndTheFallbackForAMissingFrame) {
    GameObject* piece = At(TypeObstacle, 100, 50, 0);
    // The obstacle reaches 7 pixels each way from its centre, one short of half a cell, so
    // obstacles in neighbouring cells do not touch.
    EXPECT_EQ(piece->boxLeft, 93);
    EXPECT_EQ(piece->boxRight, 107);
    EXPECT_EQ(piece->boxTop, 43);
    EXPECT_EQ(piece->boxBottom, 57);
    GameObject* blast = At(TypeBlast, 100, 50, 0);
    // The blast reaches 100 pixels: 100 - 100 gives the left side and 50 + 100 the bottom.
    EXPECT_EQ(blast->boxLeft, 0);
    EXPECT_EQ(blast->boxBottom, 150);
    // The ship's normal box is off centre: tall above the hot spot.
    GameObject* ship = At(TypeShip, 200, 400, 0);
    // Relative to the position 200,400 the box spans 8 pixels to either side, 16 up and 4 down.
    EXPECT_EQ(ship->boxLeft, 192);
    EXPECT_EQ(ship->boxRight, 208);
    EXPECT_EQ(ship->boxTop, 384);
    EXPECT_EQ(ship->boxBottom, 404);
    // No sprite packs in this folder: a shot measures 4 px each way.
    GameObject* shot = At(TypeShot, 30, 40, 0);
    EXPECT_EQ(shot->boxLeft, 26);
    EXPECT_EQ(shot->boxRight, 34);
    EXPECT_EQ(shot->boxTop, 36);
    EXPECT_EQ(shot->boxBottom, 44);
}

TEST_F(Objects, TheThreeEdgeTests) {
    struct Case {
        int32_t left, top, right, bottom;
        uint16_t flags;
        bool outOfField;
        bool shipBlocked;
    };
    // Taken together, the cases put an ordinary box inside the field when left is at least 0, top
    // at least 1, and right and bottom at most 479. The player zone raises the top limit to 361.
    // The ship's own test is one pixel more generous, taking 480 on the right and bottom and 360
    // at the top, and it ignores the flag that lets others leave the field.
    const Case cases[] = {
        {0, 1, 479, 479, 0, false, true},               // ship: top above its zone
        {-1, 100, 10, 110, 0, true, true},
        {0, 0, 10, 10, 0, true, true},                  // top 0 counts as out
        {470, 400, 480, 410, 0, true, false},           // right 480: out, ship still in
        {470, 400, 481, 410, 0, true, true},
        {10, 470, 20, 480, 0, true, false},             // bottom 480 likewise
        {10, 360, 20, 370, ObjPlayerZone, true, false}, // zone top 360 is out
        {10, 361, 20, 370, ObjPlayerZone, false, false},
        {-50, -50, -40, -40, ObjMayLeaveField, false, true},
    };
    for (const Case& c : cases) {
        // The object lives outside the table and its box is written by hand. Its x and y stay 0 in
        // each case, so the different answers come from the box and flags alone.
        GameObject o{};
        o.type = TypeSpider;
        o.flags = c.flags;
        o.boxLeft = c.left;
        o.boxTop = c.top;
        o.boxRight = c.right;
        o.boxBottom = c.bottom;
        EXPECT_EQ(ObjectOutOfField(&o), c.outOfField) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        // The move test refuses exactly what ObjectOutOfField reports,
        // before looking at any object.
        EXPECT_EQ(ObjectMoveBlocked(&o), c.outOfField);
        EXPECT_EQ(PlayerShipMoveBlocked(&o), c.shipBlocked) << c.left << "," << c.top;
    }
}

TEST_F(Objects, OverlapIncludesSharedEdges) {
    GameObject* a = At(TypeObstacle, 100, 100, 0);  // 93..107
    GameObject* b = At(TypeObstacle, 114, 100, 0);  // 107..121
    EXPECT_TRUE(ObjectsOverlap(a, b));
    // One pixel more moves the left side from 107 to 108, past a's right side at 107.
    b->x += kPixel;
    // Changing x does not move the stored box, and the overlap test would still see the old one
    // without this call.
    ObjectUpdateBox(b);
    EXPECT_FALSE(ObjectsOverlap(a, b));
}

TEST_F(Objects, MoveBlockedRules) {
    // A spider that eats obstacles removes the one it runs into.
    GameObject* eater = At(TypeSpider, 100, 400, ObjEatsObstacles | ObjPlayerZone);
    // The obstacle covers pixels 97 to 111 across and 385 to 399 down, so it overlaps the spider's
    // position. Row 24 also keeps the spider below the zone line at 360; otherwise the edge test
    // would refuse the move before any object was looked at.
    GameObject* food = InCell(TypeObstacle, 6, 24);  // centre 104, 392
    ASSERT_EQ(ObstacleCount, 1);
    // The move is still refused in the step in which the obstacle is eaten; the way is clear from
    // the next try on.
    EXPECT_TRUE(ObjectMoveBlocked(eater));
    EXPECT_EQ(food->type, TypeFree);
    // The counter must follow each removal, since it is what limits how many obstacles can be
    // made.
    EXPECT_EQ(ObstacleCount, 0);
    ObjectsClear();

    // One that repairs obstacles gives back their 4 hit points.
    GameObject* repairer = At(TypeSnowman, 100, 100, ObjRepairsObstacles);
    GameObject* worn = InCell(TypeObstacle, 6, 6);
    worn->hitPoints = 1;
    // Repairing does not open the way either, so the mover stays blocked by the obstacle it has
    // just restored.
    EXPECT_TRUE(ObjectMoveBlocked(repairer));
    EXPECT_EQ(worn->hitPoints, 4);
    ObjectsClear();

    // Passable objects never block.
    GameObject* walker = At(TypeSpider, 100, 100, 0);
    // The two objects are 2 pixels apart and do overlap, so it is the flag that lets the walker
    // through.
    At(TypeFly, 102, 100, ObjPassable);
    EXPECT_FALSE(ObjectMoveBlocked(walker));
    ObjectsClear();

    // A mover that hurts the ship and runs into a wingman hits both.
    PlayerSetWingmen(1);
    // There is no ship here, so setting the wingman count made no record. The wingman is placed by
    // hand, and the count of 1 is there for its loss to bring down to 0.
    GameObject* biter = At(TypeSpider, 100, 400, ObjHurtsShip | ObjPlayerZone);
    GameObject* wingman = At(TypeWingman, 100, 400, ObjEnemyShotTarget);
    const int32_t score = PlayerScore();
    EXPECT_TRUE(ObjectMoveBlocked(biter));
    EXPECT_EQ(wingman->type, TypeFree);
    EXPECT_EQ(biter->type, TypeFree);
    EXPECT_EQ(PlayerWingmen(), 0);
    // The 100 points are for the spider, which dies of its own bite; losing the wingman neither
    // earns nor costs points.
    EXPECT_EQ(PlayerScore(), score + 100);
}

TEST_F(Objects, ACrawlerHeadSkipsItsOwnFollowersAndBumpsOtherPieces) {
    GameObject* head = InCell(TypeCrawlerHead, 10, 5, 1024);
    // The body starts in the same cell as the head, so the two overlap fully. Following its leader
    // back to the head is what marks it as part of the same chain and keeps the head from blocking
    // itself.
    GameObject* body = InCell(TypeCrawlerBody, 10, 5, 1024);
    ASSERT_EQ(body->leader, head->slot);
    EXPECT_FALSE(ObjectMoveBlocked(head));
    EXPECT_EQ(CrawlerBumped, 0);

    // A piece of another chain, going the same way: the head steps back.
    GameObject* other = At(TypeCrawlerBody, ObjectPixel(head->x) + 3, ObjectPixel(head->y), 0);
    // Cutting the link makes sure the piece does not lead back to this head; otherwise it would be
    // skipped like the follower above.
    other->leader = kNoLeader;
    const int32_t x = head->x;
    EXPECT_TRUE(ObjectMoveBlocked(head));
    EXPECT_EQ(CrawlerBumped, 1);
    // The head gives back one step of its own dx, so that two chains going the same way do not
    // stay on top of each other.
    EXPECT_EQ(head->x, x - head->dx);

    // Going the other way: bumped, but it stays.
    other->flags |= ObjMovingLeft;
    EXPECT_TRUE(ObjectMoveBlocked(head));
    // A second bump leaves the value at 1, so it is a mark and not a count.
    EXPECT_EQ(CrawlerBumped, 1);
    // The position is still one step back from the start, not two, which shows that this bump did
    // not move the head.
    EXPECT_EQ(head->x, x - head->dx);
}

TEST_F(Objects, ALeaderLoopEndsTheWalk) {
    GameObject* mover = At(TypeCrawlerHead, 100, 100, 0);
    GameObject* a = At(TypeCrawlerBody, 100, 100, 0);
    GameObject* b = At(TypeCrawlerBody, 300, 300, 0);
    GameObject* c = At(TypeCrawlerBody, 300, 300, 0);
    // a -> b -> c -> b: a loop that never returns to a or reaches the mover.
    a->leader = b->slot;
    // The walk along the leaders enters at a and then circles between b and c. A check for
    // returning to the starting piece alone would run forever, so the walk needs a limit of its
    // own.
    b->leader = c->slot;
    c->leader = b->slot;
    // Once the walk gives up, the piece is treated as belonging to another chain and blocks the
    // mover. Pieces b and c stand far away and do not touch it.
    EXPECT_TRUE(ObjectMoveBlocked(mover));
    EXPECT_EQ(CrawlerBumped, 1);
}

TEST_F(Objects, AnObstacleTakesFourHits) {
    GameObject* obstacle = InCell(TypeObstacle, 3, 3);
    CapsuleOnField = 1;  // so it leaves no capsule
    const int32_t score = PlayerScore();
    for (int hit = 1; hit <= 3; ++hit) {
        ObjectHit(obstacle);
        EXPECT_EQ(obstacle->type, TypeObstacle);
        // The hit points go 4, 3, 2, 1, and the fourth hit frees the record. The 5 points checked
        // below are the total for the four hits.
        EXPECT_EQ(obstacle->hitPoints, 4 - hit);
    }
    ObjectHit(obstacle);
    EXPECT_EQ(obstacle->type, TypeFree);
    EXPECT_EQ(ObstacleCount, 0);
    EXPECT_EQ(PlayerScore(), score + 5);
}

TEST_F(Objects, DestroyedObstaclesBecomeCapsulesOnlyWhileNoneIsOnTheField) {
    int32_t capsules = 0;
    for (int i = 0; i < 200; ++i) {
        // A new capsule sets this mark, so it is reset in each round; otherwise the first capsule
        // would prevent the rest.
        CapsuleOnField = 0;
        GameObject* obstacle = InCell(TypeObstacle, 3, 3);
        obstacle->hitPoints = 1;
        ObjectHit(obstacle);
        EXPECT_EQ(ObstacleCount, 0);
        // The capsule takes over the obstacle's own record, so the pointer is still good and the
        // type tells which way the draw went.
        if (obstacle->type == TypeCapsule) {
            ++capsules;
            EXPECT_EQ(CapsuleOnField, 1);
            EXPECT_EQ(obstacle->flags, ObjInactive);
            EXPECT_EQ(obstacle->dy, kPixel);
            // Freeing the capsule by hand lets the next round use the same slot and keeps the
            // table from filling up.
            obstacle->type = TypeFree;
        }
    }
    // The limits are loose on purpose: 21 to 79 capsules out of 200 pass, so the check tests the
    // rough odds and not one exact sequence.
    EXPECT_GT(capsules, 20);
    EXPECT_LT(capsules, 80);

    // With the mark set, the draw must not succeed even once in 50 tries.
    CapsuleOnField = 1;
    for (int i = 0; i < 50; ++i) {
        GameObject* obstacle = InCell(TypeObstacle, 3, 3);
        obstacle->hitPoints = 1;
        ObjectHit(obstacle);
        EXPECT_EQ(obstacle->type, TypeFree);
    }
}

TEST_F(Objects, HitOutcomesPerType) {
    struct Case {
        uint8_t type;
        int32_t hits;      // hits given
        int32_t score;     // points they earn
        uint8_t leftType;  // the record's type afterwards
    };
    // Snowman and gunship appear twice, one hit short of death and at death, which shows that
    // points come with the last hit: 9 hits on a gunship earn 0 and the tenth 500. Shots, capsules
    // and laser segments ignore hits, while enemy shots are removed without a score.
    const Case cases[] = {
        {TypeSpider, 1, 100, TypeFree},       {TypeSpider2, 1, 100, TypeFree},
        {TypeFly, 1, 20, TypeFree},           {TypeStrider, 1, 100, TypeFree},
        {TypeSnowman, 1, 0, TypeSnowman},     {TypeSnowman, 2, 100, TypeFree},
        {TypeFrog, 2, 100, TypeFree},         {TypeGunship, 9, 0, TypeGunship},
        {TypeGunship, 10, 500, TypeFree},     {TypeSwooper, 1, 100, TypeFree},
        {TypeZigzagger, 1, 100, TypeFree},    {TypeHordeAlien, 1, 100, TypeFree},
        {TypeHordeGunner, 1, 100, TypeFree},  {TypeAsteroidSmall, 1, 10, TypeFree},
        {TypeShot, 1, 0, TypeShot},           {TypeCapsule, 1, 0, TypeCapsule},
        {TypeFlyShot, 1, 0, TypeFree},        {TypeZigzagShot, 1, 0, TypeFree},
        {TypeLaserSegment, 1, 0, TypeLaserSegment},
    };
    for (const Case& c : cases) {
        ObjectsClear();
        // Particles left from the case before would satisfy the check for a burst below, so they
        // are cleared each time.
        ParticlesClear();
        GameObject* o = InCell(c.type, 10, 10, 512);
        const int32_t score = PlayerScore();
        for (int i = 0; i < c.hits; ++i) ObjectHit(o);
        // The type is a byte and would be printed as a character; the cast makes a failure show
        // its number.
        EXPECT_EQ(PlayerScore() - score, c.score) << int(c.type);
        EXPECT_EQ(o->type, c.leftType) << int(c.type);
        if (c.leftType == TypeFree) {
            EXPECT_GT(LiveParticles(), 0) << int(c.type);
        }
    }
}

TEST_F(Objects, ToughWalkersArePushedUpACellPerSurvivedHit) {
    GameObject* snowman = InCell(TypeSnowman, 10, 10, 512);
    const int32_t y = snowman->y;
    ObjectHit(snowman);
    // One cell is 4096 units, so a snowman in row 10 goes from 43008 to 38912, the centre of row
    // 9.
    EXPECT_EQ(snowman->y, y - 4096);
    EXPECT_EQ(snowman->hitPoints, 1);
}

TEST_F(Objects, AsteroidsSplitIntoFreeCellsOnTheGrid) {
    // A big asteroid breaks into the cells left and right of it. Column 0 has no left neighbour,
    // so one of the two pieces is lost.
    GameObject* big = InCell(TypeAsteroidBig, 0, 10);
    ObjectHit(big);
    // Column -1 is refused; column 1 gets a medium one.
    EXPECT_EQ(CountType(TypeAsteroidMedium), 1);
    // The medium asteroid sits in slot 0, which means the big one's record was released before its
    // pieces were placed.
    const GameObject* medium = &ObjectTable[0];
    ASSERT_EQ(medium->type, TypeAsteroidMedium);
    EXPECT_EQ(medium->x, 1 * 4096 + 2048);

    GameObject* other = InCell(TypeAsteroidMedium, 20, 27);
    // A medium asteroid breaks into the cells above and below, here rows 26 and 28, and the grid
    // ends at row 27.
    ObjectHit(other);
    // Row 28 is off the grid for placed objects: only the one above.
    ASSERT_EQ(CountType(TypeAsteroidSmall), 1);
    for (const GameObject& o : ObjectTable) {
        if (o.type == TypeAsteroidSmall) {
            EXPECT_EQ(o.y, 26 * 4096 + 2048);
        }
    }
}

TEST_F(Objects, ABonusFlierLeavesAPodInItsCell) {
    GameObject* flier = InCell(TypeBonusFlier, 7, 9, 512);
    const int32_t score = PlayerScore();
    ObjectHit(flier);
    EXPECT_EQ(PlayerScore(), score + 50);
    EXPECT_EQ(flier->type, TypeFree);
    ASSERT_EQ(CountType(TypePowerPod), 1);
    // The pod is in slot 1 because the flier still held slot 0 when the pod was made, the reverse
    // of the order seen with asteroids.
    const GameObject& pod = ObjectTable[1];
    EXPECT_EQ(pod.type, TypePowerPod);
    EXPECT_EQ(pod.x, 7 * 4096 + 2048);
    EXPECT_EQ(pod.y, 9 * 4096 + 2048);
}

TEST_F(Objects, CrawlerPiecesSplitTheChainAndLeaveObstacles) {
    struct Case {
        int32_t hitIndex;     // piece hit, 0 = head
        bool promotes;        // the next piece becomes a head
        int32_t score;
    };
    // The head is worth 100 points and a body piece 50. Hitting piece 2 leaves pieces 0 and 1
    // under the old head and gives 3 and 4 a new one. Piece 4 is the tail, with nothing behind it
    // to promote.
    const Case cases[] = {{0, true, 100}, {2, true, 50}, {4, false, 50}};
    for (const Case& c : cases) {
        ObjectsClear();
        GameObject* pieces[5];
        pieces[0] = InCell(TypeCrawlerHead, 5, 3, 1024);
        // The spawns go into consecutive slots, so each body links to the piece made just before
        // it. The columns run from 5 to 9.
        for (int i = 1; i < 5; ++i) pieces[i] = InCell(TypeCrawlerBody, 5 + i, 3, 1024);
        GameObject* hit = pieces[c.hitIndex];
        // The direction is set on the hit piece alone, so a promoted piece moving left must have
        // taken it from there.
        hit->flags |= ObjMovingLeft;
        const int32_t col = 5 + c.hitIndex;
        const int32_t score = PlayerScore();
        ObjectHit(hit);
        EXPECT_EQ(PlayerScore() - score, c.score);
        if (c.promotes) {
            GameObject* next = pieces[c.hitIndex + 1];
            EXPECT_EQ(next->type, TypeCrawlerHead);
            EXPECT_EQ(next->leader, kNoLeader);
            // The size 1024 is the chain's speed and the minus sign comes from the direction flag;
            // the new head starts with level movement.
            EXPECT_EQ(next->dx, -1024);  // keeps the hit piece's direction
            EXPECT_EQ(next->dy, 0);
            EXPECT_TRUE(next->flags & ObjMovingLeft);
        }
        // The piece's own record, freed, takes its obstacle.
        EXPECT_EQ(hit->type, TypeObstacle);
        EXPECT_EQ(ObjectCell(ObjectPixel(hit->x)), col);
        // Hitting the head swaps one head for another, which leaves 1. Hitting the middle adds a
        // second one, and hitting the tail leaves the first untouched.
        EXPECT_EQ(CountType(TypeCrawlerHead), c.promotes ? (c.hitIndex == 0 ? 1 : 2) : 1);
    }
}

TEST_F(Objects, APieceKilledAboveTheFieldLeavesItsObstacleInRowZero) {
    // Pixel -8 rounds toward zero to row 0, so the obstacle is placed inside the grid, at y 2048.
    // Across, 40 / 16 gives column 2, whose centre is 10240 units.
    GameObject* head = At(TypeCrawlerHead, 40, -8, ObjHurtsShip | ObjPlayerShotTarget);
    ObjectHit(head);
    ASSERT_EQ(head->type, TypeObstacle);
    EXPECT_EQ(head->y, 2048);
    EXPECT_EQ(head->x, 2 * 4096 + 2048);
}

TEST_F(Objects, ShipHits) {
    GameObject* ship = InCell(TypeShip, 15, 27);
    PlayerSetShield(1);
    const uint8_t lives = PlayerLives();
    ObjectHit(ship);
    // The shield takes the first hit in place of a life and is used up by it. The ship still
    // becomes inactive and gets 30 steps' worth of invulnerability, half the 60 given after a lost
    // life.
    EXPECT_EQ(PlayerShield(), 0);
    EXPECT_EQ(PlayerInvulnerability(), 30);
    EXPECT_EQ(PlayerLives(), lives);
    EXPECT_TRUE(ship->flags & ObjInactive);

    // The first hit left the ship inactive, so it is made active again by hand before the second
    // one.
    ship->flags &= ~ObjInactive;
    // With a ship in the table and room left, this makes a wingman record as well as raising the
    // count, and the lost life must clear both.
    WingmanAdd();
    WingmanAdd();
    ASSERT_EQ(CountType(TypeWingman), 2);
    ObjectHit(ship);
    EXPECT_EQ(PlayerLives(), lives - 1);
    EXPECT_EQ(PlayerWingmen(), 0);
    EXPECT_EQ(CountType(TypeWingman), 0);
    // Losing a life keeps the ship's record in the table, unlike the death of other objects, so
    // pointers to it stay good.
    EXPECT_EQ(ship->type, TypeShip);
    EXPECT_EQ(PlayerInvulnerability(), 60);
}

TEST_F(Objects, AShotHitsTheFirstTargetTheBlastHitsEvery) {
    GameObject* shot = At(TypeShot, 100, 100, ObjProjectile);
    // Both spiders stand at 104,104 and overlap the shot equally. The lower slot is taken first,
    // so a falls to the first call and b to the second.
    GameObject* a = InCell(TypeSpider, 6, 6);
    GameObject* b = InCell(TypeSpider, 6, 6);
    EXPECT_TRUE(ObjectHitFirstTarget(shot));
    EXPECT_EQ(a->type, TypeFree);
    EXPECT_EQ(b->type, TypeSpider);
    EXPECT_TRUE(ObjectHitFirstTarget(shot));
    EXPECT_EQ(b->type, TypeFree);
    EXPECT_FALSE(ObjectHitFirstTarget(shot));

    ObjectsClear();
    // The blast covers pixels 100 to 300 both ways. The spiders at 168 and 232 are inside it, and
    // the one at 472,40 is not.
    GameObject* blast = At(TypeBlast, 200, 200, ObjProjectile);
    InCell(TypeSpider, 10, 10);
    InCell(TypeSpider, 14, 14);
    InCell(TypeSpider, 29, 2);  // out of reach
    EXPECT_TRUE(ObjectHitAllTargets(blast));
    EXPECT_EQ(CountType(TypeSpider), 1);
}

TEST_F(Objects, EnemyShotsHitFriendsOnly) {
    GameObject* shot = At(TypeFlyShot, 100, 100, ObjPassable | ObjHurtsShip);
    InCell(TypeSpider, 6, 6);
    // The spider overlaps the shot but is not a friend, so the scan passes over it and reports no
    // hit.
    EXPECT_FALSE(ObjectHitFirstFriendly(shot));
    PlayerSetWingmen(1);
    GameObject* wingman = At(TypeWingman, 100, 100, ObjEnemyShotTarget);
    EXPECT_TRUE(ObjectHitFirstFriendly(shot));
    EXPECT_EQ(wingman->type, TypeFree);
}

TEST_F(Objects, InvulnerableShipsAndSolidObjects) {
    GameObject* ship = InCell(TypeShip, 15, 27);
    InCell(TypeObstacle, 15, 27);
    // Ship and obstacle share a cell. The ship is stopped and the obstacle stays, since being run
    // into by the ship does not remove it.
    EXPECT_TRUE(PlayerShipMoveBlocked(ship));
    EXPECT_EQ(CountType(TypeObstacle), 1);
    PlayerSetInvulnerability(3);
    // Nothing has moved since the first check; invulnerability alone lets the ship pass through
    // the obstacle.
    EXPECT_FALSE(PlayerShipMoveBlocked(ship));
}

TEST_F(Objects, KeepTypeCompactsRepairsAndRenumbers) {
    InCell(TypeSpider, 1, 1);
    // The hit points are lowered so that the repair to 4 during compaction can be seen.
    InCell(TypeObstacle, 2, 2)->hitPoints = 1;
    InCell(TypeSpider, 3, 3);
    InCell(TypeObstacle, 4, 4);
    CapsuleOnField = 1;
    // The obstacles move from slots 1 and 3 down to 0 and 1. Pointers taken before this call no
    // longer name the same objects.
    ObjectsKeepType(TypeObstacle);
    EXPECT_EQ(ObstacleCount, 2);
    EXPECT_EQ(CapsuleOnField, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ObjectTable[i].type, TypeObstacle);
        // The stored slot must match the new place in the table, because links such as a crawler's
        // leader are slot numbers.
        EXPECT_EQ(ObjectTable[i].slot, i);
        EXPECT_EQ(ObjectTable[i].hitPoints, 4);
        // Slot 0 holds column 2 and slot 1 column 4, so the obstacles keep their order and their
        // cells.
        EXPECT_EQ(ObjectTable[i].x, (2 + 2 * i) * 4096 + 2048);
    }
    for (int i = 2; i < kObjectCount; ++i) EXPECT_EQ(ObjectTable[i].type, TypeFree);

    // A shot in slot 1 (the kept obstacle's old slot) still hits it.
    const int32_t shotSlot = ObjectSpawn(TypeShot, ObjectTable[1].x, ObjectTable[1].y, 0);
    // The two kept obstacles fill slots 0 and 1, so the first free one is 2.
    ASSERT_EQ(shotSlot, 2);
    EXPECT_TRUE(ObjectHitFirstTarget(&ObjectTable[shotSlot]));
    EXPECT_EQ(ObjectTable[1].hitPoints, 3);
}

TEST_F(Objects, ASerialTellsAReusedRecordApart) {
    // A crawler head runs into a shot: the hit frees it and its obstacle
    // takes the same record, so the record is live but not the head.
    GameObject* head = InCell(TypeCrawlerHead, 10, 5, 1024);
    // The serial is noted while the head is alive, since a pointer to the record cannot show later
    // whether the same object is still in it.
    const uint32_t serial = head->serial;
    EXPECT_TRUE(ObjectStillSame(head, serial));
    At(TypeShot, ObjectPixel(head->x), ObjectPixel(head->y), ObjProjectile);
    // This one call hits the head through the shot, frees it and puts an obstacle in its place, so
    // a caller has to check the serial before it goes on using the head.
    EXPECT_TRUE(ObjectMoveBlocked(head));
    EXPECT_EQ(head->type, TypeObstacle);
    // Testing for TypeFree would miss this case: the record is in use, but by the obstacle.
    EXPECT_FALSE(ObjectStillSame(head, serial));
    EXPECT_EQ(CountType(TypeShot), 0);
}

}  // namespace
