/*
 * Moves and animates pickups, asteroids and special enemies, with one update function per object
 * type that advances its record by one step. Positions and speeds are in sub-pixel units, and
 * ObjectPixel converts them for comparison with the field's edges. Spawning, hit tests and mission
 * calls may leave the record to another object, so functions that go on using it keep its serial
 * and stop once ObjectStillSame fails. Horde members also share one speed and one turning bound,
 * which FormationTurn changes for all of them together.
 */
#include "bonus_objects.h"

#include <cstdint>
#include <initializer_list>

#include "mission_awards.h"
#include "missions.h"
#include "particles.h"
#include "sound.h"
#include "status.h"

namespace {

// Pickups drift off the bottom of the field and are gone.
constexpr int32_t kPickupGoneBelow = 480;
constexpr uint8_t kCapsuleFrames = 4;
constexpr uint8_t kPodFrames = 16;
constexpr int32_t kPodSwing = 128;
constexpr uint8_t kPickupParticles = 6;

// An asteroid made during the stage drifts down with the field.
constexpr int32_t kAsteroidDrift = 512;
constexpr int kAsteroidNudgeRange = 256;
// A draw is subtracted from this centre, so the nudge can go either way: a draw of 28 gives 100, a
// draw of 200 gives -72.
constexpr int32_t kAsteroidNudgeCentre = 128;
constexpr int32_t kAsteroidMaxSpeedBig = 512;
constexpr int32_t kAsteroidMaxSpeedMedium = 1024;
constexpr int32_t kAsteroidMaxSpeedSmall = 1536;
constexpr int32_t kAsteroidGoneLeft = -32;
constexpr int32_t kAsteroidGoneRight = 512;
constexpr int32_t kAsteroidGoneAbove = -64;
constexpr int32_t kAsteroidGoneBelow = 512;

// The horde sways between these bounds, turning when a member passes one.
constexpr int32_t kHordeSpeed = 512;
constexpr int32_t kHordeLeftBound = 32 * kPixelUnits;
constexpr int32_t kHordeRightBound = 448 * kPixelUnits;
constexpr uint8_t kHordeAlienLastFrame = 9;
constexpr uint8_t kHordeAlienCountingUp = 2;
constexpr uint8_t kHordeAlienCountingDown = 0;
constexpr int kSoundHordeShot = 38;
constexpr int32_t kHordeShotSide = 8 * kPixelUnits;
constexpr int32_t kHordeShotBelow = 15 * kPixelUnits;
constexpr int32_t kHordeReload = 30;
constexpr int kHordeReloadRange = 30;

constexpr int32_t kEnemyShotSpeed = 2048;

constexpr uint8_t kFlierFrames = 4;
constexpr int32_t kFlierGoneRight = 520;
constexpr int32_t kFlierGoneLeft = -40;
constexpr int32_t kFlierSink = 256;

constexpr uint8_t kSwooperFrames = 16;
constexpr int32_t kSwooperGoneBelow = 510;

constexpr int32_t kGunshipFall = 512;
constexpr int32_t kGunshipGoneBelow = 530;
constexpr int32_t kGunshipLastFiringLine = 470;
constexpr uint8_t kGunshipOpening = 2;
constexpr uint8_t kGunshipClosing = 0;
constexpr uint8_t kGunshipOpenSoundFrame = 1;
constexpr uint8_t kGunshipFireFrame = 32;
constexpr uint8_t kGunshipFullyOpen = 40;
constexpr int32_t kGunshipRest = 60;
constexpr int kSoundGunshipOpens = 29;
constexpr int kSoundLaser = 27;
constexpr int32_t kLaserBelowGunship = 20 * kPixelUnits;

// Each part of the laser column lives 16 steps: it brightens for 7, holds
// for 2 and fades for 7.
constexpr int32_t kLaserLife = 16;
constexpr int32_t kLaserBrightening = 9;  // above this the timer is in its first steps
constexpr int32_t kLaserFading = 8;       // below this in its last
constexpr int32_t kLaserSegmentStep = 37 * kPixelUnits;
constexpr int32_t kLaserLowestMaker = 480;

constexpr int32_t kZigzagGoneBelow = 510;
constexpr int32_t kZigzagLeftTurn = 80 * kPixelUnits;
constexpr int32_t kZigzagRightTurn = 400 * kPixelUnits;
constexpr int32_t kZigzagSwing = 128;
constexpr int32_t kZigzagMaxSpeed = 1536;
constexpr int32_t kZigzagBankStep = 512;
constexpr uint8_t kZigzagLevelFrame = 3;
constexpr int kSoundZigzagShot = 39;
constexpr int32_t kZigzagShotSide = 8 * kPixelUnits;
constexpr int32_t kZigzagShotBelow = 10 * kPixelUnits;
constexpr int32_t kZigzagReload = 30;

bool IsHordeMember(uint8_t type) { return type == TypeHordeAlien || type == TypeHordeGunner; }

// A pair of enemy shots, left and right of the shooter, falling straight
// down. False when a spawn took the shooter's own record.
bool FirePair(GameObject* shooter, uint8_t type, int32_t side, int32_t below) {
    // Serial and position are copied before the first spawn, because afterwards the record may
    // belong to another object.
    const uint32_t serial = shooter->serial;
    const int32_t x = shooter->x;
    const int32_t y = shooter->y + below;
    for (const int32_t offset : {-side, side}) {
        const int32_t slot = ObjectSpawn(type, x + offset, y, 0);
        if (!ObjectStillSame(shooter, serial)) return false;
        // A negative slot means no shot was made; the other one of the pair is still tried.
        if (slot < 0) continue;
        ObjectTable[slot].dx = 0;
        ObjectTable[slot].dy = kEnemyShotSpeed;
    }
    return true;
}

// The shared move of every horde member.
void FormationMove(GameObject* member) {
    member->x += member->dx;
    // aux1 is the bound ahead: the right one while dx is positive, the left one while it is
    // negative. The first member past it turns the whole horde and gives everyone the opposite
    // bound, so the members after it do not trigger a second turn.
    if (member->dx > 0 && member->x > member->aux1) {
        FormationTurn(-kHordeSpeed, kHordeLeftBound, member->slot);
    } else if (member->dx < 0 && member->x < member->aux1) {
        FormationTurn(kHordeSpeed, kHordeRightBound, member->slot);
    }
}

int32_t AsteroidMaxSpeed(uint8_t type) {
    if (type == TypeAsteroidBig) return kAsteroidMaxSpeedBig;
    if (type == TypeAsteroidMedium) return kAsteroidMaxSpeedMedium;
    // Any type other than big or medium gets the small asteroid's limit.
    return kAsteroidMaxSpeedSmall;
}

bool AsteroidBeyondField(const GameObject* asteroid) {
    const int32_t px = ObjectPixel(asteroid->x);
    const int32_t py = ObjectPixel(asteroid->y);
    return px < kAsteroidGoneLeft || px > kAsteroidGoneRight || py < kAsteroidGoneAbove || py > kAsteroidGoneBelow;
}

// The laser's life count: brightening, holding, fading; freed after its
// last step.
void LaserLifeStep(GameObject* part) {
    // Counting from 16, timer values 16 to 10 lower anim seven times, 9 and 8 leave it alone, and
    // 7 to 1 raise it seven times, so it ends at the value it began with.
    if (part->timer > kLaserBrightening) --part->anim;
    if (part->timer < kLaserFading) ++part->anim;
    // The count before the decrement decides, so the step that begins at 1 is still carried out
    // and then frees the part.
    const int32_t timerBefore = part->timer;
    --part->timer;
    if (timerBefore == 1) ObjectFree(part);
}

}  // namespace

bool PickupTouchesShip(const GameObject* pickup) {
    const GameObject* ship = PlayerShip;
    // The player's record may hold something other than a ship, and then nothing can be picked up.
    if (ship->type != TypeShip) return false;
    // The comparisons are strict, so boxes that merely share an edge do not touch.
    return pickup->boxLeft < ship->boxRight && pickup->boxTop < ship->boxBottom && pickup->boxRight > ship->boxLeft &&
           pickup->boxBottom > ship->boxTop;
}

void FormationTurn(int32_t dx, int32_t bound, int32_t callerSlot) {
    // Relies on objects being updated in rising slot order: members after the caller have yet to
    // move in this step and will do so at the new speed. Adding twice the old dx makes up for
    // that: from 512 to -512, x + 1024 - 512 leaves them 512 further on, like the members that
    // moved before the turn.
    for (int32_t i = callerSlot + 1; i < kObjectCount; ++i) {
        GameObject& member = ObjectTable[i];
        if (IsHordeMember(member.type)) member.x += 2 * member.dx;
    }
    // Runs after the correction above, which still needs each member's old dx.
    for (GameObject& member : ObjectTable) {
        if (!IsHordeMember(member.type)) continue;
        member.dx = dx;
        member.aux1 = bound;
    }
}

void CapsuleUpdate(GameObject* capsule) {
    capsule->y += capsule->dy;
    capsule->anim = static_cast<uint8_t>((capsule->anim + 1) % kCapsuleFrames);
    if (ObjectPixel(capsule->y) > kPickupGoneBelow) {
        ObjectFree(capsule);
        CapsuleOnField = 0;
        return;
    }
    if (!PickupTouchesShip(capsule)) return;
    // Taken before the mission starts, so that the burst and the free below cannot act on an
    // object that has since moved into this record.
    const uint32_t serial = capsule->serial;
    SpecialMissionStart();
    if (!ObjectStillSame(capsule, serial)) return;
    ParticleBurst(kPickupParticles, capsule->x, capsule->y, 5, 5);
    ObjectFree(capsule);
    CapsuleOnField = 0;
}

void ScavengerItemUpdate(GameObject* item) {
    // With no special mission under way the item vanishes without an event, so only a real pickup
    // is reported.
    if (SpecialMissionIdle()) {
        ObjectFree(item);
        return;
    }
    if (!PickupTouchesShip(item)) return;
    ParticleBurst(kPickupParticles, item->x, item->y, 5, 5);
    // Freed before the event goes out; nothing reads the record afterwards, so no serial check is
    // needed.
    ObjectFree(item);
    GameEventNotify(EVENT_PICKED_UP, TypeScavengerItem);
}

void PowerPodUpdate(GameObject* pod) {
    pod->x += pod->dx;
    pod->y += pod->dy;
    // Accelerates back toward its home column, so it weaves as it falls.
    if (pod->x > pod->aux1) pod->dx -= kPodSwing;
    // Exactly on the home column neither test applies, so the pod crosses it at full sideways
    // speed and swings out on the other side.
    if (pod->x < pod->aux1) pod->dx += kPodSwing;
    pod->anim = static_cast<uint8_t>((pod->anim + 1) % kPodFrames);
    if (ObjectPixel(pod->y) > kPickupGoneBelow) {
        ObjectFree(pod);
        return;
    }
    if (!PickupTouchesShip(pod)) return;
    const uint32_t serial = pod->serial;
    StatusShowMessageBox(true);
    SpecialMissionReward(REWARD_POD);
    if (!ObjectStillSame(pod, serial)) return;
    ObjectExpire(pod);
}

// Tries the sideways and the downward move one after the other, so a collision is charged to one
// axis: that move is undone and its speed reversed with a random nudge, while the other speed is
// only nudged.
void AsteroidUpdate(GameObject* asteroid) {
    const uint32_t serial = asteroid->serial;
    asteroid->x += asteroid->dx;
    ObjectUpdateBox(asteroid);
    const bool blockedAcross = ObjectMoveBlocked(asteroid);
    // A hit splits or destroys it, and a child may take this very record.
    if (!ObjectStillSame(asteroid, serial)) return;
    if (blockedAcross) {
        asteroid->x -= asteroid->dx;
        const int dxDraw = RandomInt(kAsteroidNudgeRange);
        // With dx = 300 and a draw of 100 the new dx is 128 - 300 - 100 = -272.
        asteroid->dx = kAsteroidNudgeCentre - asteroid->dx - dxDraw;
        const int dyDraw = RandomInt(kAsteroidNudgeRange);
        asteroid->dy += kAsteroidNudgeCentre - dyDraw;
    }

    asteroid->y += asteroid->dy;
    if (asteroid->misc == 1) asteroid->y += kAsteroidDrift;
    ObjectUpdateBox(asteroid);
    const bool blockedDown = ObjectMoveBlocked(asteroid);
    if (!ObjectStillSame(asteroid, serial)) return;
    if (blockedDown) {
        // Only its own fall is taken back: the drift stays.
        asteroid->y -= asteroid->dy;
        const int dxDraw = RandomInt(kAsteroidNudgeRange);
        asteroid->dx += kAsteroidNudgeCentre - dxDraw;
        const int dyDraw = RandomInt(kAsteroidNudgeRange);
        asteroid->dy = kAsteroidNudgeCentre - asteroid->dy - dyDraw;
    }

    const int32_t maxSpeed = AsteroidMaxSpeed(asteroid->type);
    // Clamped after both nudges, so repeated bumps cannot build up speed beyond the limit for this
    // size.
    asteroid->dx = ValueClamp(asteroid->dx, maxSpeed);
    asteroid->dy = ValueClamp(asteroid->dy, maxSpeed);
    // Only asteroids with misc 1, the ones that drift, are freed for leaving the field; any others
    // stay in the table.
    if (asteroid->misc == 1 && AsteroidBeyondField(asteroid)) {
        ObjectFree(asteroid);
        return;
    }
    ++asteroid->anim;
}

void HordeAlienUpdate(GameObject* alien) {
    // pose 2 counts the frame up, pose 0 down; anim never goes below 0.
    const int32_t next = alien->anim + alien->pose - 1;
    // Counting down from 0 gives -1, which is held at 0 while the direction flips, so frame 0
    // shows for two steps. At the top, frame 9 shows for one step and 8 follows.
    if (next < 0) {
        alien->anim = 0;
        alien->pose = kHordeAlienCountingUp;
    } else {
        alien->anim = static_cast<uint8_t>(next);
        if (next >= kHordeAlienLastFrame) alien->pose = kHordeAlienCountingDown;
    }
    FormationMove(alien);
}

void HordeGunnerUpdate(GameObject* gunner) {
    FormationMove(gunner);
    if (gunner->timer > 0) --gunner->timer;
    // A timer of 1 drops to 0 and fires in the same step, and a gunner whose timer is already 0
    // fires at once.
    if (gunner->timer != 0) return;
    SfxPlay(kSoundHordeShot, 1200);
    // When the gunner's record is gone, the reload time must not be written, as it would land in
    // another object's timer.
    if (!FirePair(gunner, TypeHordeShot, kHordeShotSide, kHordeShotBelow)) return;
    const int reloadDraw = RandomInt(kHordeReloadRange);
    gunner->timer = kHordeReload + reloadDraw;
}

void BonusFlierUpdate(GameObject* flier) {
    flier->anim = static_cast<uint8_t>((flier->anim + 1) % kFlierFrames);
    flier->x += flier->dx;
    const int32_t px = ObjectPixel(flier->x);
    // The sign of dx picks the edge to test, so a flier that starts beyond the edge it enters from
    // is not freed on arrival.
    if ((flier->dx > 0 && px > kFlierGoneRight) || (flier->dx < 0 && px < kFlierGoneLeft)) {
        ObjectFree(flier);
        // It reports no type of its own, unlike the walkers.
        GameEventNotify(EVENT_LEFT_FIELD, TypeFree);
        return;
    }
    if (StageBonusKind() == BONUS_HOSTILE_TERRITORY) flier->y += kFlierSink;
}

void SwooperUpdate(GameObject* swooper) {
    // aux2 is the height at which the dive begins. Above it the swooper approaches with a fixed
    // frame; from there on it spins as it falls.
    if (swooper->y < swooper->aux2) {
        swooper->anim = 0;
        swooper->x += swooper->dx;
        swooper->y += swooper->dy;
        // The dive: four times as fast across, twice as fast down.
        if (swooper->y >= swooper->aux2) {
            // Happens once, because after this step y is no longer above aux2: a dx of 100 and dy
            // of 300 become 400 and 600 for the rest of the dive.
            swooper->dx *= 4;
            swooper->dy *= 2;
        }
        return;
    }
    const int32_t spin = swooper->dx < 0 ? 1 : -1;
    // Adding the frame count keeps the value from going negative: stepping back from frame 0 gives
    // (0 - 1 + 16) % 16 = 15.
    swooper->anim = static_cast<uint8_t>((swooper->anim + spin + kSwooperFrames) % kSwooperFrames);
    swooper->x += swooper->dx;
    swooper->y += swooper->dy;
    if (ObjectPixel(swooper->y) > kSwooperGoneBelow) ObjectFree(swooper);
}

// Falls steadily while cycling through opening, firing, closing and a rest of 60 steps. The timer
// holds the frames still during the rest, but the fall goes on.
void GunshipUpdate(GameObject* gunship) {
    gunship->y += kGunshipFall;
    if (ObjectPixel(gunship->y) > kGunshipGoneBelow) {
        ObjectFree(gunship);
        return;
    }
    if (gunship->timer > 0) {
        --gunship->timer;
        return;
    }
    // From pixel row 470 down the frame no longer changes, so a gunship that low neither starts to
    // open nor gets as far as firing.
    if (ObjectPixel(gunship->y) >= kGunshipLastFiringLine) return;
    const bool opening = gunship->misc == kGunshipOpening;
    // misc is the frame's direction plus one: 2 adds a frame each step and 0 takes one away.
    gunship->anim = static_cast<uint8_t>(gunship->anim + gunship->misc - 1);
    if (opening && gunship->anim == kGunshipOpenSoundFrame) SfxPlay(kSoundGunshipOpens, 1500);
    // The closing pass comes back through this frame, and the opening test keeps it from firing a
    // second laser.
    if (opening && gunship->anim == kGunshipFireFrame) {
        SfxPlay(kSoundLaser, 1200);
        ObjectSpawn(TypeLaserHead, gunship->x, gunship->y + kLaserBelowGunship, 0);
        // Leaves right after the spawn without reading the record again, so it needs no serial
        // check. The frame stays at 32 and moves on to 33 in the next step.
        return;
    }
    if (gunship->anim == kGunshipFullyOpen) {
        // Frame 40 only marks the turning point: it is replaced by 39 at once, and closing
        // continues from there.
        gunship->anim = kGunshipFullyOpen - 1;
        gunship->misc = kGunshipClosing;
    } else if (gunship->anim == 0) {
        gunship->timer = kGunshipRest;
        gunship->misc = kGunshipOpening;
    }
}

void LaserHeadUpdate(GameObject* head) {
    // The timer equals the full life only before the first LaserLifeStep, so a head starts one
    // column and no more.
    if (head->timer == kLaserLife) {
        const uint32_t serial = head->serial;
        ObjectSpawn(TypeLaserSegment, head->x, head->y, 0);
        if (!ObjectStillSame(head, serial)) return;
    }
    LaserLifeStep(head);
}

void LaserSegmentUpdate(GameObject* segment) {
    const uint32_t serial = segment->serial;
    // It hits the ship or a wingman under it, and stays.
    ObjectHitFirstFriendly(segment);
    if (!ObjectStillSame(segment, serial)) return;
    // Each segment makes the next one during its own first step, so the column grows downward link
    // by link. One at pixel row 470 still makes another 37 pixels lower, at 507, and that one
    // makes none.
    if (segment->timer == kLaserLife && ObjectPixel(segment->y) < kLaserLowestMaker) {
        ObjectSpawn(TypeLaserSegment, segment->x, segment->y + kLaserSegmentStep, 0);
        if (!ObjectStillSame(segment, serial)) return;
    }
    LaserLifeStep(segment);
}

void ZigzaggerUpdate(GameObject* zigzagger) {
    // Kept from before the move, so that the tests below can tell from which side the target
    // column was passed.
    const int32_t oldX = zigzagger->x;
    zigzagger->y += zigzagger->dy;
    zigzagger->x += zigzagger->dx;
    if (ObjectPixel(zigzagger->y) > kZigzagGoneBelow) {
        ObjectFree(zigzagger);
        return;
    }
    // It swings toward its target column; once past it, the target moves
    // to the far side.
    if (zigzagger->x < zigzagger->aux1) {
        if (oldX > zigzagger->aux1) zigzagger->aux1 = kZigzagRightTurn;
        zigzagger->dx += kZigzagSwing;
    } else {
        // Landing exactly on the target from the left also counts as passing it, since equality
        // falls into this branch.
        if (oldX < zigzagger->aux1) zigzagger->aux1 = kZigzagLeftTurn;
        zigzagger->dx -= kZigzagSwing;
    }
    zigzagger->dx = ValueClamp(zigzagger->dx, kZigzagMaxSpeed);
    // The division drops the fraction toward zero, so any dx between -511 and 511 shows the level
    // frame 3. With dx held within 1536 either way the result runs from 0 to 6; without the clamp
    // it could fall below 0.
    zigzagger->anim = static_cast<uint8_t>(zigzagger->dx / kZigzagBankStep + kZigzagLevelFrame);

    if (zigzagger->timer > 0) --zigzagger->timer;
    if (zigzagger->timer != 0) return;
    SfxPlay(kSoundZigzagShot, 1200);
    // As with the horde's gunners, the reload is set only while the record still holds this
    // zigzagger.
    if (!FirePair(zigzagger, TypeZigzagShot, kZigzagShotSide, kZigzagShotBelow)) return;
    zigzagger->timer = kZigzagReload;
}
