#include "monsters.h"

#include <cstdint>

#include "missions.h"
#include "objects.h"
#include "particles.h"
#include "sound.h"

namespace {

constexpr int32_t kFieldMiddle = 240;

constexpr uint8_t kSpiderLastFrame = 11;
constexpr int32_t kSpiderChatterSound = 9;
constexpr int32_t kSpiderChatterPriority = 300;
// While still coming in, a spider aims at the middle column low in the
// player's area, and looks again soon.
constexpr int32_t kSpiderAimY = 420;
constexpr int32_t kSpiderEnteringWait = 2;
constexpr int32_t kSpiderDirections = 8;
constexpr int32_t kSpiderWaitMin = 10;
constexpr int32_t kSpiderWaitRange = 20;

constexpr uint8_t kHeadingMask = 63;  // the strider's 64 poses
constexpr uint8_t kHeadingLeft = 32;
constexpr uint8_t kHeadingRight = 0;
constexpr int32_t kStriderTurnRange = 3;
constexpr int32_t kStriderBrake = 64;
constexpr int32_t kStriderFootprintEvery = 4;
constexpr int32_t kStriderDashSteps = 40;
constexpr uint8_t kStriderDashAnim = 31;
constexpr int32_t kStriderSenses = 2;

// The ripple a strider's step or a frog's landing leaves on the ground.
constexpr uint8_t kRippleParticle = 12;
constexpr uint8_t kRippleLife = 15;

constexpr uint8_t kSnowmanLastFrame = 11;
constexpr int32_t kSnowmanDropChance = 6;

constexpr int32_t kFrogGravity = 128;
constexpr int32_t kFrogJump = 1024;
constexpr uint8_t kFrogLastFrame = 17;

constexpr int32_t kFlyShotSound = 20;
constexpr int32_t kFlyShotPriority = 1000;
constexpr int32_t kFlyShotDrop = 10 * kPixelUnits;
constexpr int32_t kFlyWaitMin = 30;
constexpr int32_t kFlyWaitRange = 60;
constexpr int32_t kFlyPull = 256;
constexpr int32_t kFlyMaxSpeed = 1536;
constexpr uint8_t kFlyLastFrame = 2;
constexpr uint8_t kFlyCountDown = 0;
constexpr uint8_t kFlyCountUp = 2;

int (*g_random)(int) = RandomInt;

int Random(int n) { return g_random(n); }

bool BelowField(int32_t y) { return ObjectPixel(y) > kFieldSize; }

// The eight directions of a walker, 0 right then clockwise: each component
// of the move is -1, 0 or +1 times its speed.
constexpr int8_t kOctantX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int8_t kOctantY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

void SetOff(GameObject* walker, int32_t octant) {
    walker->dx = kOctantX[octant & 7] * walker->speed;
    walker->dy = kOctantY[octant & 7] * walker->speed;
}

// A walker made beside the field may be outside it until its box lies
// wholly within; from then on the move test holds it in for good. True
// while it is still coming in.
bool WalkerEntering(GameObject* walker) {
    if (!(walker->flags & ObjMayLeaveField)) return false;
    if (walker->boxLeft >= 0 && walker->boxTop >= 0 && walker->boxRight < kFieldSize &&
        walker->boxBottom < kFieldSize) {
        walker->flags = static_cast<uint16_t>(walker->flags & ~ObjMayLeaveField);
        return false;
    }
    return true;
}

// A walker's move, one axis at a time, each sliding up to what stops it.
// False when a hit during the tests freed or replaced the walker.
bool WalkerTrialMoves(GameObject* walker, bool* stopped) {
    *stopped = false;
    if (!ObjectMoveAxis(walker, &walker->x, &walker->dx, ObjectMoveBlocked, stopped)) return false;
    return ObjectMoveAxis(walker, &walker->y, &walker->dy, ObjectMoveBlocked, stopped);
}

// The marchers' move test, for what it does to them and to what they
// touch (shots, the ship, obstacles they repair); the move always stands.
// False when that freed or replaced the marcher.
bool MarcherTouch(GameObject* marcher) {
    const uint32_t serial = marcher->serial;
    ObjectMoveBlocked(marcher);
    return ObjectStillSame(marcher, serial);
}

void LeaveField(GameObject* marcher) {
    GameEventNotify(EVENT_LEFT_FIELD, marcher->type);
    ObjectFree(marcher);
}

}  // namespace

void MonstersSetRandomForTests(int (*randomInt)(int n)) { g_random = randomInt ? randomInt : RandomInt; }

void SpiderUpdate(GameObject* spider) {
    const bool entering = WalkerEntering(spider);
    ++spider->anim;
    if (spider->anim > kSpiderLastFrame) {
        spider->anim = 0;
        SfxPlay(kSpiderChatterSound, kSpiderChatterPriority);
    }
    bool stopped = false;
    if (!WalkerTrialMoves(spider, &stopped)) return;
    // Whatever stopped it (an obstacle it ate, the edge) makes it choose
    // a new way at once.
    if (stopped && !entering) spider->timer = 0;
    if (spider->timer > 0) {
        --spider->timer;
        return;
    }
    if (entering) {
        spider->dx = ObjectPixel(spider->x) > kFieldMiddle ? -spider->speed : spider->speed;
        spider->dy = ObjectPixel(spider->y) > kSpiderAimY ? -spider->speed : spider->speed;
        spider->timer = kSpiderEnteringWait;
        return;
    }
    const int direction = Random(kSpiderDirections);
    SetOff(spider, direction);
    const int wait = Random(kSpiderWaitRange);
    spider->timer = kSpiderWaitMin + wait;
}

void StriderUpdate(GameObject* strider) {
    const bool entering = WalkerEntering(strider);
    bool stopped = false;
    if (!WalkerTrialMoves(strider, &stopped)) return;
    if (strider->anim > 0) --strider->anim;
    if (strider->timer > 0) {
        --strider->timer;
        if (strider->dx == 0 && strider->dy == 0) {
            // Turns while it stands, 0-2 poses a step in its own sense; the
            // mask keeps a turn below pose 0 within the 64 poses.
            const int turn = Random(kStriderTurnRange);
            const int32_t heading = strider->pose + (strider->misc - 1) * turn;
            strider->pose = static_cast<uint8_t>(heading & kHeadingMask);
        } else {
            strider->dx = ValueApproachZero(strider->dx, kStriderBrake);
            strider->dy = ValueApproachZero(strider->dy, kStriderBrake);
            if (strider->timer % kStriderFootprintEvery == 0) {
                ParticleSpawn(kRippleParticle, strider->x, strider->y, 1, kRippleLife);
            }
        }
        return;
    }
    if (entering) strider->pose = ObjectPixel(strider->x) > kFieldMiddle ? kHeadingLeft : kHeadingRight;
    SetOff(strider, strider->pose / 8);
    strider->timer = kStriderDashSteps;
    strider->anim = kStriderDashAnim;
    const int sense = Random(kStriderSenses);
    strider->misc = static_cast<uint8_t>(sense * 2);
}

void SnowmanUpdate(GameObject* snowman) {
    snowman->y += snowman->dy;
    if (!MarcherTouch(snowman)) return;
    if (BelowField(snowman->y)) {
        LeaveField(snowman);
        return;
    }
    if (snowman->y >= snowman->aux2) {
        snowman->aux2 += kCellUnits;
        // Now and then it leaves an obstacle on the cell it just left.
        const int drop = Random(kSnowmanDropChance);
        if (drop == 0) {
            ObjectPutObstacle(ObjectCell(ObjectPixel(snowman->x)), ObjectCell(ObjectPixel(snowman->y)) - 1);
        }
    }
    ++snowman->anim;
    if (snowman->anim > kSnowmanLastFrame) snowman->anim = 0;
}

void FrogUpdate(GameObject* frog) {
    // aux1 is its height above the ground, dx its upward speed.
    frog->y += frog->dy;
    frog->aux1 += frog->dx;
    frog->dx -= kFrogGravity;
    if (!MarcherTouch(frog)) return;
    if (frog->anim < kFrogLastFrame) ++frog->anim;
    if (frog->aux1 <= 0) {
        // Landed: a lilypad where it comes down, then the next hop.
        ParticleSpawn(kRippleParticle, frog->x, frog->y, 1, kRippleLife);
        ObjectPutObstacle(ObjectCell(ObjectPixel(frog->x)), ObjectCell(ObjectPixel(frog->y)));
        frog->aux1 = 0;
        frog->dx = kFrogJump;
        frog->anim = 0;
    }
    if (BelowField(frog->y)) LeaveField(frog);
}

void FlyUpdate(GameObject* fly) {
    fly->x += fly->dx;
    fly->y += fly->dy;
    if (fly->timer > 0) --fly->timer;
    if (fly->timer == 0) {
        SfxPlay(kFlyShotSound, kFlyShotPriority);
        const uint32_t serial = fly->serial;
        ObjectSpawn(TypeFlyShot, fly->x, fly->y + kFlyShotDrop, 0);
        if (!ObjectStillSame(fly, serial)) return;
        const int wait = Random(kFlyWaitRange);
        fly->timer = kFlyWaitMin + wait;
        const int targetX = Random(kFieldSize);
        fly->aux1 = targetX * kPixelUnits;
        const int targetY = Random(kFieldSize);
        fly->aux2 = targetY * kPixelUnits;
    }
    if (fly->x < fly->aux1) fly->dx += kFlyPull;
    if (fly->y < fly->aux2) fly->dy += kFlyPull;
    if (fly->x > fly->aux1) fly->dx -= kFlyPull;
    if (fly->y > fly->aux2) fly->dy -= kFlyPull;
    fly->dx = ValueClamp(fly->dx, kFlyMaxSpeed);
    fly->dy = ValueClamp(fly->dy, kFlyMaxSpeed);
    fly->anim = static_cast<uint8_t>(fly->anim + fly->misc - 1);
    if (fly->anim == kFlyLastFrame) fly->misc = kFlyCountDown;
    if (fly->anim == 0) fly->misc = kFlyCountUp;
}

void EnemyShotUpdate(GameObject* shot) {
    shot->x += shot->dx;
    shot->y += shot->dy;
    // The box is still the one from the step's start.
    const uint32_t serial = shot->serial;
    const bool hit = ObjectHitFirstFriendly(shot);
    if (!ObjectStillSame(shot, serial)) return;
    if (hit) {
        ObjectExpire(shot);
        if (!ObjectStillSame(shot, serial)) return;
    }
    if (shot->x < 0 || shot->y < 0 || ObjectPixel(shot->x) > kFieldSize || BelowField(shot->y)) ObjectFree(shot);
}
