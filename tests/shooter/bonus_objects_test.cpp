// The bonus stages' cast and the pickups: strict touching of the ship, the
// capsule, pod and scavenger item, asteroids bouncing and splitting (a
// child in its parent's freed slot left alone), the horde's formation
// turning at both bounds, the swooper's dive, the gunship with its laser
// column, the zigzagger and the bonus flier.
#include "bonus_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game_fixture.h"
#include "graphics_kit.h"
#include "mission_awards.h"
#include "missions.h"
#include "particles.h"
#include "player.h"
#include "sound.h"
#include "status.h"

namespace {

constexpr int32_t kPixel = 256;

// MissionStart without touching the table: only the stage's kind is wanted.
void NoClear() {}
void NoKeep(uint8_t) {}
void NoSpawn(uint8_t, int32_t, int32_t, int32_t) {}
void NoObstacle(int32_t, int32_t) {}
void NoPut(uint8_t, int32_t, int32_t) {}
void NoCrawler(int32_t, int32_t, int32_t, uint8_t) {}
int NoRandom(int) { return 0; }
const MissionCalls kNoField = {NoClear, NoKeep, NoSpawn, NoObstacle, NoPut, NoCrawler, NoRandom};

int32_t CountType(uint8_t type) {
    int32_t n = 0;
    for (const GameObject& o : ObjectTable) n += o.type == type;
    return n;
}

std::vector<const GameObject*> OfType(uint8_t type) {
    std::vector<const GameObject*> found;
    for (const GameObject& o : ObjectTable)
        if (o.type == type) found.push_back(&o);
    return found;
}

class BonusObjects : public ShooterGame {
protected:
    void SetUp() override {
        ShooterGame::SetUp();
        MissionSetCallsForTests(&kNoField);
        PlayerNewGame();
        OnMission(2);  // an ordinary mission: the ship keeps its plain box
        ObjectsClear();
        ParticlesClear();
        kit_random_seed(17);
    }
    void TearDown() override {
        MissionSetCallsForTests(nullptr);
        ShooterGame::TearDown();
    }

    static void OnMission(uint8_t mission) { MissionStart(mission); }

    // An object at a pixel position, its box around it.
    static GameObject* At(uint8_t type, int32_t px, int32_t py, int32_t param = 0) {
        const int32_t slot = ObjectSpawn(type, px * kPixel, py * kPixel, param);
        EXPECT_GE(slot, 0);
        return &ObjectTable[slot];
    }
    // The ship's plain box is 232-248 across and 424-444 down here.
    static GameObject* Ship() { return At(TypeShip, 240, 440); }
};

// ---------------------------------------------------------------- pickups

TEST_F(BonusObjects, APickupTouchesTheShipOnlyWhenTheBoxesOverlapStrictly) {
    GameObject* ship = Ship();
    ASSERT_EQ(ship->boxRight, 248);
    struct Case {
        int32_t left, top, right, bottom;
        bool touches;
    };
    const Case cases[] = {
        {248, 430, 256, 438, false}, {247, 430, 255, 438, true},  // the ship's right edge
        {224, 430, 232, 438, false}, {225, 430, 233, 438, true},  // its left edge
        {236, 416, 244, 424, false}, {236, 417, 244, 425, true},  // its top
        {236, 444, 244, 452, false}, {236, 443, 244, 451, true},  // its bottom
    };
    GameObject pickup{};
    pickup.type = TypeCapsule;
    for (const Case& c : cases) {
        pickup.boxLeft = c.left;
        pickup.boxTop = c.top;
        pickup.boxRight = c.right;
        pickup.boxBottom = c.bottom;
        EXPECT_EQ(PickupTouchesShip(&pickup), c.touches) << c.left << "," << c.top;
    }
    // An invulnerable ship still collects; a record that is no ship never.
    ship->flags |= ObjInactive;
    EXPECT_TRUE(PickupTouchesShip(&pickup));
    ship->type = TypeFree;
    EXPECT_FALSE(PickupTouchesShip(&pickup));
}

// Each pickup with its box's left edge on the ship's right edge (x 252:
// no packs here, so a pickup's box reaches 4 px each way) stays; one pixel
// further in, it is collected.
TEST_F(BonusObjects, EachPickupIsCollectedOnlyPastTheTouchingEdge) {
    const SpecialMissionRecord scavengerHunt[] = {
        {SPECIAL_SCAVENGER, "", TypeScavengerItem, 3, 4, 500, 1},
    };
    for (const uint8_t type : {TypeCapsule, TypePowerPod, TypeScavengerItem}) {
        for (const int32_t px : {252, 251}) {
            const bool collected = px == 251;
            ObjectsClear();
            SpecialMissionReset();
            Ship();
            if (type == TypeScavengerItem) SpecialMissionChoose(scavengerHunt, 1);
            if (type == TypeCapsule) CapsuleOnField = 1;
            GameObject* pickup = At(type, px, 430);
            ObjectUpdate(pickup);
            EXPECT_EQ(pickup->type == TypeFree, collected) << int(type) << " at " << px;
            switch (type) {
            case TypeCapsule:
                EXPECT_EQ(CapsuleOnField, collected ? 0 : 1);
                EXPECT_EQ(SpecialMissionIdle(), !collected);
                break;
            case TypePowerPod:
                EXPECT_EQ(g_status.boxVisible, collected ? 1 : 0);
                // The award is shown: no special mission can start meanwhile.
                EXPECT_EQ(SpecialMissionIdle(), !collected);
                break;
            default:
                // The hunt counts it.
                EXPECT_EQ(SpecialMissionCurrent().countLeft, collected ? 2 : 3);
                break;
            }
        }
    }
}

TEST_F(BonusObjects, AnUncaughtCapsuleFallsOffTheFieldAndClearsItsFlag) {
    GameObject* capsule = At(TypeCapsule, 100, 470);
    capsule->dy = kPixel;
    CapsuleOnField = 1;
    int32_t steps = 0;
    for (; capsule->type == TypeCapsule && steps < 50; ++steps) {
        ObjectUpdate(capsule);
        if (capsule->type == TypeCapsule) {
            EXPECT_EQ(capsule->anim, (steps + 1) % 4);
        }
    }
    // Freed on the step its y reaches 481 px.
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(CapsuleOnField, 0);
}

TEST_F(BonusObjects, APodWeavesAboutItsHomeColumnKeepsTheStageAliveAndFallsOff) {
    GameObject* pod = At(TypePowerPod, 100, 300);
    ASSERT_EQ(pod->aux1, 100 * kPixel);
    ASSERT_EQ(pod->dx, 1536);
    ObjectUpdate(pod);  // right of home: pulled back left
    EXPECT_EQ(pod->x, 100 * kPixel + 1536);
    EXPECT_EQ(pod->y, 302 * kPixel);
    EXPECT_EQ(pod->dx, 1536 - 128);
    int32_t leftmost = pod->x;
    int32_t rightmost = pod->x;
    int32_t steps = 1;
    while (ObjectsUpdateAll()) {  // the pod alone keeps a stage from ending
        ++steps;
        if (pod->type != TypePowerPod) continue;
        leftmost = std::min(leftmost, pod->x);
        rightmost = std::max(rightmost, pod->x);
        ASSERT_LT(steps, 200);
    }
    EXPECT_EQ(pod->type, TypeFree);
    EXPECT_EQ(steps, 91);  // from 300 px, 2 px a step, gone past 480 px
    EXPECT_LT(leftmost, 100 * kPixel);
    EXPECT_GT(rightmost, 100 * kPixel);
}

// Items stay while the hunt and then its result are shown, and go the
// step after the special mission is over.
TEST_F(BonusObjects, ScavengerItemsVanishOnceTheSpecialMissionIsOver) {
    const SpecialMissionRecord hunt[] = {{SPECIAL_SCAVENGER, "", TypeScavengerItem, 3, 4, 500, 1}};
    SpecialMissionChoose(hunt, 1);
    GameObject* item = At(TypeScavengerItem, 100, 400);
    ObjectUpdate(item);
    EXPECT_EQ(item->type, TypeScavengerItem);
    SpecialMissionFail();
    int32_t steps = 0;
    while (!SpecialMissionIdle() && steps < 100) {
        ObjectUpdate(item);
        ASSERT_EQ(item->type, TypeScavengerItem) << steps;
        SpecialMissionUpdate();
        ++steps;
    }
    EXPECT_EQ(steps, 30);  // the failure shows 30 steps
    ObjectUpdate(item);
    EXPECT_EQ(item->type, TypeFree);
}

// ---------------------------------------------------------------- asteroids

// Blocked across, it steps back and bounces with a random change; blocked
// downward it takes back its own fall but not the field's drift. The
// draws are taken in the order the moves make them.
TEST_F(BonusObjects, AnAsteroidBouncesOffAnotherWithRandomChanges) {
    struct Case {
        int32_t otherDx, otherDy;  // where the other asteroid stands, in px
        bool acrossBlocked, downBlocked;
    };
    const Case cases[] = {
        {0, 30, false, false},
        {8, 0, true, true},  // overlapping after either move
        {0, 10, false, true},
    };
    for (const Case& c : cases) {
        ObjectsClear();
        GameObject* a = At(TypeAsteroidSmall, 200, 200);
        At(TypeAsteroidSmall, 200 + c.otherDx, 200 + c.otherDy);
        a->misc = 1;
        a->dx = 700;
        a->dy = 300;
        kit_random_seed(5);
        std::vector<int> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(RandomInt(256));
        kit_random_seed(5);
        ObjectUpdate(a);
        int32_t dx = 700, dy = 300, x = 200 * kPixel, y = 200 * kPixel;
        size_t next = 0;
        if (c.acrossBlocked) {
            dx = 128 - dx - draws[next++];
            dy += 128 - draws[next++];
        } else {
            x += dx;
        }
        y += dy + 512;
        if (c.downBlocked) {
            y -= dy;
            dx += 128 - draws[next++];
            dy = 128 - dy - draws[next++];
        }
        EXPECT_EQ(a->x, x) << c.otherDx << "," << c.otherDy;
        EXPECT_EQ(a->y, y) << c.otherDx << "," << c.otherDy;
        EXPECT_EQ(a->dx, dx) << c.otherDx << "," << c.otherDy;
        EXPECT_EQ(a->dy, dy) << c.otherDx << "," << c.otherDy;
    }
}

TEST_F(BonusObjects, AsteroidSpeedsAreClampedBySizeAndTheyLeaveOnlyWithTheDrift) {
    struct Case {
        uint8_t type;
        int32_t limit;
    };
    for (const Case& c : {Case{TypeAsteroidBig, 512}, Case{TypeAsteroidMedium, 1024}, Case{TypeAsteroidSmall, 1536}}) {
        ObjectsClear();
        GameObject* a = At(c.type, 200, 200);
        a->misc = 0;
        a->dx = 5000;
        a->dy = -5000;
        const uint8_t anim = a->anim;
        ObjectUpdate(a);
        EXPECT_EQ(a->dx, c.limit) << int(c.type);
        EXPECT_EQ(a->dy, -c.limit) << int(c.type);
        EXPECT_EQ(a->anim, static_cast<uint8_t>(anim + 1));
    }
    // Far off the field: kept without the drift, freed with it.
    for (const uint8_t misc : {0, 1}) {
        ObjectsClear();
        GameObject* a = At(TypeAsteroidBig, 600, 200);
        a->misc = misc;
        a->dx = 0;
        a->dy = 0;
        ObjectUpdate(a);
        EXPECT_EQ(a->type == TypeFree, misc == 1);
    }
}

// A shot in the way splits a large asteroid into two medium ones left and
// right, a medium one into two small ones above and below; a small one is
// gone. The first child takes the parent's own freed slot and must keep
// its start values: the parent's step does not go on in it.
TEST_F(BonusObjects, AsteroidsSplitByASizeAndAChildInTheParentsSlotIsLeftAlone) {
    struct Case {
        uint8_t type, childType;
        int32_t childDcol, childDrow;  // the second child, from the first
    };
    const Case cases[] = {
        {TypeAsteroidBig, TypeAsteroidMedium, 2, 0},
        {TypeAsteroidMedium, TypeAsteroidSmall, 0, 2},
        {TypeAsteroidSmall, TypeFree, 0, 0},
    };
    for (const Case& c : cases) {
        ObjectsClear();
        // Column 10, row 10; the shot right on it in the next slot.
        GameObject* parent = At(c.type, 168, 168);
        ASSERT_EQ(parent->slot, 0);
        parent->dx = 0;
        parent->dy = 0;
        parent->misc = 1;
        At(TypeShot, 168, 168);
        ObjectsUpdateAll();
        if (c.childType == TypeFree) {
            EXPECT_EQ(CountType(TypeAsteroidSmall), 0);
            continue;
        }
        ASSERT_EQ(CountType(c.childType), 2) << int(c.type);
        const GameObject& first = ObjectTable[0];
        const GameObject& second = ObjectTable[1];
        ASSERT_EQ(first.type, c.childType);
        ASSERT_EQ(second.type, c.childType);
        const int32_t firstCol = c.type == TypeAsteroidBig ? 9 : 10;
        const int32_t firstRow = c.type == TypeAsteroidBig ? 10 : 9;
        // Not moved at all this step: the walk had passed its slot.
        EXPECT_EQ(first.x, firstCol * 4096 + 2048) << int(c.type);
        EXPECT_EQ(first.y, firstRow * 4096 + 2048) << int(c.type);
        // The second, in the shot's slot ahead of the walk, moved once:
        // its fall of at least 64 and the drift.
        const int32_t secondY = (firstRow + c.childDrow) * 4096 + 2048;
        EXPECT_GE(second.y - secondY, 512 + 64) << int(c.type);
        EXPECT_LT(second.y - secondY, 512 + 1600) << int(c.type);
    }
}

// ---------------------------------------------------------------- the horde

class Horde : public BonusObjects {
protected:
    // Aliens and gunners alternating in a row, 48 px apart from x0.
    static void Row(int32_t count, int32_t x0, int32_t dx, int32_t bound) {
        for (int32_t i = 0; i < count; ++i) {
            GameObject* m = At(i % 2 == 0 ? TypeHordeAlien : TypeHordeGunner, x0 + 48 * i, 100);
            m->dx = dx;
            m->aux1 = bound;
            m->timer = 1 << 20;  // no shots in the way
        }
    }
    static std::vector<int32_t> Xs() {
        std::vector<int32_t> xs;
        for (const GameObject& o : ObjectTable)
            if (o.type == TypeHordeAlien || o.type == TypeHordeGunner) xs.push_back(o.x);
        return xs;
    }
    static std::vector<int32_t> Gaps(const std::vector<int32_t>& xs) {
        std::vector<int32_t> gaps;
        for (size_t i = 1; i < xs.size(); ++i) gaps.push_back(xs[i] - xs[i - 1]);
        return gaps;
    }
};

// The member that passes the bound turns them all, at either bound, and
// every member ends the step one step on in its old direction, as if the
// turn had come at the step's end.
TEST_F(Horde, TheFormationTurnsAtBothBoundsAndKeepsItsShape) {
    struct Case {
        int32_t x0, dx, bound;
        int32_t newDx, newBound;
    };
    const Case cases[] = {
        // The rightmost member (slot 3) passes 448 px.
        {300, 512, 448 * kPixel, -512, 32 * kPixel},
        // The leftmost member (slot 0) passes 32 px.
        {32, -512, 32 * kPixel, 512, 448 * kPixel},
    };
    for (const Case& c : cases) {
        ObjectsClear();
        Row(4, c.x0, c.dx, c.bound);
        if (c.dx > 0) ObjectTable[3].x = c.bound;  // exactly on: it passes this step
        else ObjectTable[0].x = c.bound;
        const std::vector<int32_t> before = Xs();
        ObjectsUpdateAll();
        const std::vector<int32_t> after = Xs();
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i], before[i] + c.dx) << "member " << i;
            EXPECT_EQ(ObjectTable[i].dx, c.newDx);
            EXPECT_EQ(ObjectTable[i].aux1, c.newBound);
        }
        ObjectsUpdateAll();
        EXPECT_EQ(Xs()[0], before[0]);  // and back the other way
    }
}

TEST_F(Horde, SurvivorsKeepTheirGapsAndBoundsWhateverIsShot) {
    Row(8, 100, 512, 448 * kPixel);
    const std::vector<int32_t> gaps = Gaps(Xs());
    int32_t minX = INT32_MAX, maxX = INT32_MIN;
    // Members shot one by one, the ends and the middle.
    const int32_t shotSlots[] = {0, 7, 3, 4};
    for (int32_t step = 0; step < 2000; ++step) {
        if (step % 300 == 150 && step / 300 < 4) ObjectTable[shotSlots[step / 300]].type = TypeFree;
        ObjectsUpdateAll();
        const std::vector<int32_t> xs = Xs();
        ASSERT_FALSE(xs.empty());
        for (int32_t x : xs) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
        // Whoever is left stands on the original grid: every gap a
        // multiple of 48 px.
        for (int32_t gap : Gaps(xs)) ASSERT_EQ(gap % gaps[0], 0) << step;
        for (const GameObject& o : ObjectTable) {
            if (o.type == TypeHordeAlien || o.type == TypeHordeGunner) {
                ASSERT_EQ(o.y, 100 * kPixel);
            }
        }
    }
    EXPECT_GE(minX, 30 * kPixel);
    EXPECT_LE(maxX, 450 * kPixel);
    EXPECT_LT(minX, 40 * kPixel);
    EXPECT_GT(maxX, 440 * kPixel);
}

TEST_F(Horde, AnAliensFramePingPongsFrom0To9) {
    GameObject* alien = At(TypeHordeAlien, 200, 100);
    std::vector<int> frames;
    for (int i = 0; i < 22; ++i) {
        HordeAlienUpdate(alien);
        frames.push_back(alien->anim);
    }
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2, 3};
    EXPECT_EQ(frames, expected);
}

TEST_F(Horde, AGunnerFiresTwoShotsAtZeroAndReloads) {
    GameObject* gunner = At(TypeHordeGunner, 200, 100);
    gunner->timer = 3;
    for (int i = 0; i < 2; ++i) HordeGunnerUpdate(gunner);
    EXPECT_EQ(CountType(TypeHordeShot), 0);
    kit_random_seed(9);
    const int reload = RandomInt(30);
    kit_random_seed(9);
    HordeGunnerUpdate(gunner);  // its timer reaches 0: it fires this step
    const std::vector<const GameObject*> shots = OfType(TypeHordeShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->x, gunner->x - 8 * kPixel);
    EXPECT_EQ(shots[1]->x, gunner->x + 8 * kPixel);
    for (const GameObject* shot : shots) {
        EXPECT_EQ(shot->y, 115 * kPixel);
        EXPECT_EQ(shot->dx, 0);
        EXPECT_EQ(shot->dy, 2048);
    }
    EXPECT_EQ(gunner->timer, 30 + reload);
}

// ---------------------------------------------------------------- hostile territory

TEST_F(BonusObjects, ABonusFlierCrossesAndIsFreedPastTheFarEdgeSinkingOnlyOverHostileTerritory) {
    struct Case {
        uint8_t mission;
        int32_t px, dx;
        int32_t stepsToLeave;
        int32_t sink;  // per step
    };
    const Case cases[] = {
        {5, 500, 1024, 6, 0},      // x 504, ... 520: freed at 524
        {5, -20, -1024, 6, 0},     // freed at -44
        {15, 500, 1024, 6, 256},
    };
    for (const Case& c : cases) {
        OnMission(c.mission);
        ObjectsClear();
        GameObject* flier = At(TypeBonusFlier, c.px, 64);
        flier->dx = c.dx;
        int32_t steps = 0;
        while (flier->type == TypeBonusFlier && steps < 20) {
            BonusFlierUpdate(flier);
            ++steps;
            if (flier->type == TypeBonusFlier) {
                EXPECT_EQ(flier->y, 64 * kPixel + steps * c.sink);
                EXPECT_EQ(flier->anim, steps % 4);
            }
        }
        EXPECT_EQ(steps, c.stepsToLeave) << int(c.mission) << " " << c.px;
    }
}

TEST_F(BonusObjects, ASwooperDivesFasterFromItsLineAndSpinsByItsSense) {
    for (const int32_t dx : {-128, 0, 256}) {
        ObjectsClear();
        GameObject* swooper = At(TypeSwooper, 240, 200, dx);
        ASSERT_EQ(swooper->aux2, 240 * kPixel);
        ASSERT_EQ(swooper->dy, 768);
        // 3 px a step from 200 px: the 14th step reaches 242 px.
        for (int i = 0; i < 13; ++i) {
            SwooperUpdate(swooper);
            EXPECT_EQ(swooper->anim, 0);
            EXPECT_EQ(swooper->dx, dx);
        }
        SwooperUpdate(swooper);
        EXPECT_EQ(swooper->y, 242 * kPixel);
        EXPECT_EQ(swooper->x, 240 * kPixel + 14 * dx);
        EXPECT_EQ(swooper->dx, 4 * dx);
        EXPECT_EQ(swooper->dy, 2 * 768);
        std::vector<int> frames;
        for (int i = 0; i < 3; ++i) {
            SwooperUpdate(swooper);
            frames.push_back(swooper->anim);
        }
        EXPECT_EQ(frames, dx < 0 ? std::vector<int>({1, 2, 3}) : std::vector<int>({15, 14, 13})) << dx;
        int32_t steps = 0;
        while (swooper->type == TypeSwooper && steps < 100) {
            SwooperUpdate(swooper);
            ++steps;
        }
        // 260 px after those, 6 px a step: past 510 px on the 42nd.
        EXPECT_EQ(steps, 42);
    }
}

// A gunship waits out its start timer, opens over 32 steps (its laser
// then), opens to 40, closes, rests 60 steps and opens again.
TEST_F(BonusObjects, AGunshipOpensFiresItsLaserClosesAndRests) {
    GameObject* gunship = At(TypeGunship, 200, 0, 5);
    ASSERT_EQ(gunship->timer, 5);
    std::vector<int> anims;
    int32_t firedAt = -1;
    for (int32_t step = 1; step <= 160; ++step) {
        GunshipUpdate(gunship);
        anims.push_back(gunship->anim);
        if (firedAt < 0 && CountType(TypeLaserHead) == 1) {
            firedAt = step;
            const GameObject* head = OfType(TypeLaserHead)[0];
            EXPECT_EQ(head->x, gunship->x);
            EXPECT_EQ(head->y, gunship->y + 20 * kPixel);
        }
    }
    EXPECT_EQ(gunship->y, 160 * 512);
    EXPECT_EQ(firedAt, 5 + 32);
    EXPECT_EQ(CountType(TypeLaserHead), 1);
    EXPECT_EQ(anims[4], 0);   // step 5: the last of its start timer
    EXPECT_EQ(anims[5], 1);   // step 6: opening
    EXPECT_EQ(anims[43], 39);
    EXPECT_EQ(anims[44], 39);  // step 45 reached 40: back to 39, closing
    EXPECT_EQ(anims[45], 38);
    EXPECT_EQ(anims[83], 0);   // step 84: shut, resting 60 steps
    EXPECT_EQ(anims[143], 0);
    EXPECT_EQ(anims[144], 1);  // step 145: opening again
    EXPECT_EQ(gunship->misc, 2);
}

TEST_F(BonusObjects, AGunshipNearTheBottomStopsFiringAndIsFreedPast530) {
    GameObject* gunship = At(TypeGunship, 200, 468, 0);
    gunship->anim = 31;  // one step from firing, but now at 470 px
    GunshipUpdate(gunship);
    EXPECT_EQ(gunship->anim, 31);
    EXPECT_EQ(CountType(TypeLaserHead), 0);
    int32_t steps = 1;
    while (gunship->type == TypeGunship && steps < 100) {
        GunshipUpdate(gunship);
        ++steps;
    }
    EXPECT_EQ(steps, 32);  // 468 + 2 per step: 532 px
}

// Each part lives 16 steps, its frame 7 down to 0 over the first 7,
// holding 2, back up to 7 over the last 7. The column reaches down to the
// first segment at 480 px or lower.
TEST_F(BonusObjects, TheLaserColumnGrowsDownThePlayfieldAndEachPartFades) {
    GameObject* head = At(TypeLaserHead, 200, 300);
    ASSERT_EQ(head->timer, 16);
    std::vector<int> anims;
    for (int i = 0; i < 16; ++i) {
        LaserHeadUpdate(head);
        if (head->type == TypeLaserHead) anims.push_back(head->anim);
    }
    EXPECT_EQ(head->type, TypeFree);
    const std::vector<int> expected = {6, 5, 4, 3, 2, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(anims, expected);
    // The head made one segment at its own place, on its first step only.
    const std::vector<const GameObject*> segments = OfType(TypeLaserSegment);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->y, 300 * kPixel);

    // A segment makes the next 37 px lower on its first step, unless it
    // stands at 480 px or lower. Each new one is in a slot ahead of the
    // walk here, so the column is whole within the step.
    ObjectsClear();
    At(TypeLaserSegment, 200, 400);
    ObjectsUpdateAll();
    for (int i = 0; i < 4; ++i) ObjectsUpdateAll();
    std::vector<int32_t> ys;
    for (const GameObject* s : OfType(TypeLaserSegment)) ys.push_back(s->y / kPixel);
    EXPECT_EQ(ys, std::vector<int32_t>({400, 437, 474, 511}));
}

TEST_F(BonusObjects, TheLaserHitsTheShipUnderItUntilTheShipIsInvulnerable) {
    Ship();
    PlayerSetShield(1);
    const uint8_t lives = PlayerLives();
    GameObject* segment = At(TypeLaserSegment, 240, 436);
    segment->timer = 10;  // no new segment
    LaserSegmentUpdate(segment);
    EXPECT_EQ(PlayerShield(), 0);  // the shield took it
    EXPECT_EQ(segment->type, TypeLaserSegment);
    LaserSegmentUpdate(segment);  // inactive now: nothing more
    EXPECT_EQ(PlayerLives(), lives);
}

TEST_F(BonusObjects, AZigzaggerWeavesBetween80And400PxAndFiresOnItsTimer) {
    // Spawned at row -2 by the stage: its first volley 30 steps on.
    ASSERT_TRUE(ObjectSpawnInCell(TypeZigzagger, 15, -2, 1));
    GameObject* z = &ObjectTable[0];
    ASSERT_EQ(z->timer, 30);
    ASSERT_EQ(z->aux1, 400 * kPixel);
    int32_t minX = INT32_MAX, maxX = INT32_MIN;
    int32_t firstVolley = -1;
    int32_t volleys = 0;
    int32_t step = 0;
    while (z->type == TypeZigzagger && step < 400) {
        const int32_t shotsBefore = CountType(TypeZigzagShot);
        ZigzaggerUpdate(z);
        ++step;
        if (z->type != TypeZigzagger) break;
        EXPECT_EQ(z->anim, z->dx / 512 + 3);
        EXPECT_LE(std::abs(z->dx), 1536);
        minX = std::min(minX, z->x);
        maxX = std::max(maxX, z->x);
        if (CountType(TypeZigzagShot) == shotsBefore + 2) {
            ++volleys;
            if (firstVolley < 0) firstVolley = step;
            const std::vector<const GameObject*> shots = OfType(TypeZigzagShot);
            const GameObject* left = shots[shots.size() - 2];
            EXPECT_EQ(left->x, z->x - 8 * kPixel);
            EXPECT_EQ(left->y, z->y + 10 * kPixel);
            EXPECT_EQ(left->dy, 2048);
            EXPECT_EQ(shots.back()->x, z->x + 8 * kPixel);
        }
        for (GameObject& o : ObjectTable)
            if (o.type == TypeZigzagShot) o.type = TypeFree;  // room for the next
    }
    EXPECT_EQ(z->type, TypeFree);
    // From -24 px at 3 px a step: past 510 px on step 179.
    EXPECT_EQ(step, 179);
    EXPECT_EQ(firstVolley, 30);
    EXPECT_EQ(volleys, 5);
    // It overshoots each turning column by its speed's worth before it
    // comes back.
    EXPECT_LT(minX, 80 * kPixel);
    EXPECT_GT(minX, 0);
    EXPECT_GT(maxX, 400 * kPixel);
    EXPECT_LT(maxX, 480 * kPixel);
}

}  // namespace
