// The object table, its boxes, the collision tests and what one hit does.
#include "objects.h"

#include "game.h"
#include "graphics.h"
#include "mission_awards.h"
#include "missions.h"
#include "particles.h"
#include "player.h"
#include "sound.h"

// Keeps the fixed table of game objects and decides what happens when they meet. A move goes
// through ObjectMoveAxis, which tries a step and calls a blocking test; that test looks for
// overlapping boxes, deals damage through ObjectHit or ObjectExpire and reports whether the step
// has to shrink. Boxes are derived from the position by ObjectUpdateBox and are stale until it
// runs again. A hit can free the mover or even refill its slot, so the move code notes the serial
// first and asks ObjectStillSame afterwards.
GameObject ObjectTable[kObjectCount];
uint8_t CapsuleOnField;
// Raised when an obstacle gets its start values. ObjectFree leaves it alone, so code that frees an
// obstacle has to lower it as well.
uint8_t ObstacleCount;
// Never null: before the first ship is made it names slot 0, so a reader
// of the ship's position finds a record, not a crash.
GameObject* PlayerShip = &ObjectTable[0];
// Belongs to the latest ObjectMoveBlocked call, which clears it on entry, so it must be read
// before the next such call.
uint8_t CrawlerBumped;

namespace {

constexpr int32_t kEightPixels = 8 * kPixelUnits;
constexpr int32_t kMissingBoxHalf = 4;
constexpr int32_t kPieceBoxHalf = 7;
constexpr int32_t kBlastBoxHalf = 100;
constexpr int32_t kShipSet = 0;
constexpr int32_t kSmallSet = 11;
constexpr int32_t kMonsterSet = 12;
constexpr uint8_t kSoundCrawlerHit = 2;
constexpr uint8_t kSoundObstacleHit = 4;
constexpr uint8_t kSoundShipDies = 5;
constexpr uint8_t kSoundShieldHit = 6;
constexpr uint8_t kSoundWarhead = 13;
constexpr uint8_t kSoundMissile = 19;
constexpr uint8_t kSoundBigBang = 60;
constexpr uint8_t kSoundSmallBang = 61;
constexpr uint8_t kSoundMediumBang = 62;
constexpr int32_t kShieldInvulnerableSteps = 30;
constexpr int32_t kCapsuleChance = 4;
// A leader chain is at most the table long; a longer walk is a loop.
constexpr int32_t kLeaderWalkCap = kObjectCount;

int32_t IndexOf(const GameObject* object) { return static_cast<int32_t>(object - ObjectTable); }

// The small pop of a killed monster.
void Pop(const GameObject* object) { ParticleSpawn(3, object->x, object->y, 1, 9); }

void Killed(const GameObject* object) { GameEventNotify(EVENT_KILLED, object->type); }

void ObstacleCountDrop() {
    // Stops at 0, because the 8-bit count would otherwise wrap to 255 and read as a crowded field.
    if (ObstacleCount > 0) --ObstacleCount;
}

bool IsCrawlerPiece(uint8_t type) {
    return type == TypeCrawlerHead || type == TypeCrawlerBody || type == TypeSerpentHead || type == TypeSerpentBody;
}

// Edges are inclusive, so boxes that merely share an edge overlap. Two pieces with a half size of
// 7 meet when their centres are 14 pixels apart, but not at 15.
bool Overlap(const GameObject* a, const GameObject* b) {
    return a->boxLeft <= b->boxRight && a->boxTop <= b->boxBottom && a->boxRight >= b->boxLeft &&
           a->boxBottom >= b->boxTop;
}

bool Collidable(const GameObject* object) { return object->type != TypeFree && !(object->flags & ObjInactive); }

// The field test shared by ObjectOutOfField and ObjectMoveBlocked.
bool BeyondFieldEdge(const GameObject* object) {
    const int32_t topLine = (object->flags & ObjPlayerZone) ? kPlayerZoneTop : 0;
    return object->boxLeft < 0 || object->boxRight >= kFieldSize || object->boxBottom >= kFieldSize ||
           object->boxTop <= topLine;
}

// The first collidable record from `from` on, other than `self`, that
// carries one of `flags` and overlaps `self`; nullptr when none.
GameObject* FirstOverlapping(const GameObject* self, uint16_t flags, int32_t from) {
    for (int32_t i = from; i < kObjectCount; ++i) {
        GameObject* other = &ObjectTable[i];
        if (other == self || !Collidable(other) || !(other->flags & flags)) continue;
        if (Overlap(self, other)) return other;
    }
    return nullptr;
}

// True when `follower`'s leader chain reaches `mover`.
bool Follows(const GameObject* follower, const GameObject* mover) {
    const int32_t start = IndexOf(follower);
    const int32_t target = IndexOf(mover);
    int32_t at = follower->leader;
    // A chain's own bodies must not block its head, which is what ObjectMoveBlocked asks here. The
    // walk also ends when it comes back to the follower; the hop limit covers loops that don't
    // include it.
    for (int32_t hops = 0; hops < kLeaderWalkCap && at != kNoLeader && at != start; ++hops) {
        if (at == target) return true;
        at = ObjectTable[at].leader;
    }
    return false;
}

void BoxAround(GameObject* object, int32_t px, int32_t py, int32_t half) {
    object->boxLeft = px - half;
    object->boxTop = py - half;
    object->boxRight = px + half;
    object->boxBottom = py + half;
}

void BoxOfFrame(GameObject* object, int32_t set, int32_t frame, int32_t px, int32_t py) {
    GfxSpriteBounds(set, frame, px, py, &object->boxLeft, &object->boxTop, &object->boxRight, &object->boxBottom);
}

// The sprite frame whose rectangle is a type's box; false for the types
// with a fixed box.
bool BoxFrame(const GameObject* object, int32_t* set, int32_t* frame) {
    *set = kSmallSet;
    // All but the laser segment measure one fixed frame, so their box keeps its size while they
    // animate. A laser segment with anim 7 measures frame 67, with anim 0 frame 64.
    switch (object->type) {
    case TypeShot: *frame = 0; return true;
    case TypeGuidedMissile: *frame = 1; return true;
    case TypeCapsule: *frame = 17; return true;
    case TypeAutocannonShot: *frame = 20; return true;
    case TypeShotgunPellet: *frame = 19; return true;
    case TypeBeamSegment: *frame = 22; return true;
    case TypeWarhead: *frame = 24; return true;
    case TypeWingman: *frame = 47; return true;
    case TypeScavengerItem: *frame = 48; return true;
    case TypeFlyShot: *frame = 49; return true;
    case TypeLaserHead: *frame = 60; return true;
    case TypeLaserSegment: *frame = 64 + object->anim / 2; return true;
    case TypePowerPod: *frame = 73; return true;
    case TypeHordeShot: *frame = 90; return true;
    case TypeZigzagShot: *frame = 99; return true;
    default: break;
    }
    *set = kMonsterSet;
    switch (object->type) {
    // The planet-2 spider measures with the planet-1 frame, and the gunship
    // with its open frame: both boxes are meant so.
    case TypeSpider:
    case TypeSpider2: *frame = 0; return true;
    case TypeFly: *frame = 31; return true;
    case TypeStrider: *frame = 41; return true;
    case TypeFrog: *frame = 65; return true;
    case TypeAsteroidBig: *frame = 198; return true;
    case TypeAsteroidMedium: *frame = 166; return true;
    case TypeAsteroidSmall: *frame = 182; return true;
    case TypeSwooper: *frame = 229; return true;
    case TypeGunship: *frame = 249; return true;
    case TypeZigzagger: *frame = 250; return true;
    case TypeHordeAlien: *frame = 257; return true;
    case TypeBonusFlier: *frame = 262; return true;
    case TypeHordeGunner: *frame = 276; return true;
    default: return false;
    }
}

// The next slot's body of the same family becomes a head, so a chain hit
// in its middle splits in two and the back half keeps the direction.
void PromoteSuccessor(const GameObject* hit) {
    // Only the next slot is looked at, which works because a chain lies in consecutive slots. The
    // pieces behind it need no change: they already lead back to that slot, directly or through
    // each other.
    const int32_t next = IndexOf(hit) + 1;
    if (next >= kObjectCount) return;
    GameObject* successor = &ObjectTable[next];
    const bool serpent = hit->type == TypeSerpentHead || hit->type == TypeSerpentBody || hit->type == TypeSerpentTail;
    if (serpent) {
        if (successor->type != TypeSerpentBody && successor->type != TypeSerpentTail) return;
        successor->type = TypeSerpentHead;
    } else {
        if (successor->type != TypeCrawlerBody) return;
        successor->type = TypeCrawlerHead;
    }
    successor->anim = 0;
    successor->leader = kNoLeader;
    // ObjMovingLeft comes over with the flags, and the next line turns that bit into the sign of
    // dx. The cleared dy starts the new head on a level run.
    successor->flags = hit->flags;
    successor->dx = (hit->flags & ObjMovingLeft) ? -successor->speed : successor->speed;
    successor->dy = 0;
    successor->timer = 0;
}

void CrawlerPieceHit(GameObject* piece, int32_t score) {
    PlayerAddScore(score);
    SfxPlay(kSoundCrawlerHit, 1200);
    // Has to come before ObjectFree, because PromoteSuccessor and Killed read the piece's type.
    PromoteSuccessor(piece);
    Killed(piece);
    // Freed first so that even a full table has room for the obstacle, which may land in this very
    // slot. The position is still readable after the free and is passed on by value.
    ObjectFree(piece);
    ObjectPutObstacle(ObjectCell(ObjectPixel(piece->x)), ObjectCell(ObjectPixel(piece->y)));
}

// A destroyed obstacle may leave the mission capsule in its place. The
// tests run in this order and stop at the first that fails, so the random
// draw happens only when both others pass.
void CapsuleRule(GameObject* obstacle) {
    if (!SpecialMissionIdle()) return;
    if (CapsuleOnField != 0) return;
    const int capsuleDraw = RandomInt(kCapsuleChance);
    if (capsuleDraw != 0) return;
    CapsuleOnField = 1;
    // Turns the record just freed by ObstacleHit back into a live object, keeping slot, serial and
    // position. If the free came after this call, it would wipe the capsule at once.
    obstacle->type = TypeCapsule;
    obstacle->hitPoints = 1;
    obstacle->dx = 0;
    obstacle->dy = kPixelUnits;
    obstacle->anim = 0;
    obstacle->flags = ObjInactive;
    ParticleBurst(6, obstacle->x, obstacle->y, 5, 5);
}

void ObstacleHit(GameObject* obstacle) {
    SfxPlay(kSoundObstacleHit, 1000);
    if (obstacle->hitPoints > 0) --obstacle->hitPoints;
    if (obstacle->hitPoints > 0) return;
    Killed(obstacle);
    PlayerAddScore(5);
    ObjectFree(obstacle);
    CapsuleRule(obstacle);
    ObstacleCountDrop();
}

void ShipHit(GameObject* ship) {
    // A shield takes the whole hit: it is spent, no life is lost, and 30 invulnerable steps
    // follow. In both outcomes ObjInactive takes the ship out of the overlap searches, so an enemy
    // that moves later doesn't find it until the flag is cleared.
    if (PlayerShield()) {
        SfxPlay(kSoundShieldHit, 1400);
        PlayerSetShield(0);
        PlayerSetInvulnerability(kShieldInvulnerableSteps);
        ship->flags |= ObjInactive;
        return;
    }
    SfxPlay(kSoundShipDies, 1400);
    const int32_t y = ship->y - kEightPixels;
    ParticleSpawn(4, ship->x, y, 1, 19);
    ParticleBurst(5, ship->x, y, 10, 25);
    ParticleBurst(5, ship->x, y, 3, 25);
    PlayerAfterDeath();
    ship->flags |= ObjInactive;
    if (PlayerAddLives(-1)) GameShowGameOver();
}

void WingmanHit(GameObject* wingman) {
    SfxPlay(kSoundSmallBang, 1200);
    const int32_t y = wingman->y - kEightPixels;
    ParticleSpawn(3, wingman->x, y, 1, 9);
    ParticleBurst(5, wingman->x, y, 5, 10);
    ObjectFree(wingman);
    // The count is already 0 when a death destroys the wingmen.
    if (PlayerWingmen() > 0) PlayerSetWingmen(PlayerWingmen() - 1);
}

// Snowman and frog: pushed back while hit points remain.
void ToughWalkerHit(GameObject* walker, uint8_t particleKind, uint8_t deathSpread, int32_t deathCount) {
    if (walker->hitPoints > 0) --walker->hitPoints;
    // With the starting 2 hit points, the first hit moves the walker up one cell and only the
    // second kills and scores.
    if (walker->hitPoints > 0) {
        walker->y -= kCellUnits;
        ParticleBurst(particleKind, walker->x, walker->y, 2, 3);
        SfxPlay(kSoundObstacleHit, 900);
        return;
    }
    Killed(walker);
    PlayerAddScore(100);
    SfxPlay(kSoundCrawlerHit, 1200);
    ParticleBurst(particleKind, walker->x, walker->y, deathSpread, deathCount);
    ObjectFree(walker);
}

// Swoopers, zigzaggers, horde members.
void FlierHit(GameObject* flier) {
    Killed(flier);
    PlayerAddScore(100);
    SfxPlay(kSoundSmallBang, 1200);
    Pop(flier);
    ParticleBurst(14, flier->x, flier->y, 2, 5);
    ObjectFree(flier);
}

void GunshipHit(GameObject* gunship) {
    // From the starting 10 hit points, nine hits only spark and the tenth scores 500.
    if (gunship->hitPoints > 0) --gunship->hitPoints;
    if (gunship->hitPoints > 0) {
        SfxPlay(kSoundObstacleHit, 1200);
        ParticleBurst(14, gunship->x, gunship->y, 2, 3);
        return;
    }
    Killed(gunship);
    PlayerAddScore(500);
    SfxPlay(kSoundBigBang, 1200);
    SfxPlay(kSoundMediumBang, 1200);
    ParticleSpawn(4, gunship->x, gunship->y, 1, 19);
    ParticleBurst(14, gunship->x, gunship->y, 2, 5);
    ParticleBurst(9, gunship->x, gunship->y, 4, 5);
    ParticleBurst(14, gunship->x, gunship->y, 6, 5);
    ObjectFree(gunship);
}

void AsteroidHit(GameObject* asteroid) {
    Killed(asteroid);
    // The cell is worked out before the free, since the first fragment may take this slot and
    // overwrite the position. ObjectPutInCell drops fragments whose cell is outside or occupied. A
    // big asteroid whose pieces all fit is worth 50 + 2 * 25 + 4 * 10 = 140 points.
    const int32_t col = ObjectCell(ObjectPixel(asteroid->x));
    const int32_t row = ObjectCell(ObjectPixel(asteroid->y));
    switch (asteroid->type) {
    case TypeAsteroidBig:
        PlayerAddScore(50);
        SfxPlay(kSoundBigBang, 1200);
        ParticleSpawn(4, asteroid->x, asteroid->y, 1, 19);
        ObjectFree(asteroid);
        ObjectPutInCell(TypeAsteroidMedium, col - 1, row);
        ObjectPutInCell(TypeAsteroidMedium, col + 1, row);
        break;
    case TypeAsteroidMedium:
        PlayerAddScore(25);
        SfxPlay(kSoundMediumBang, 1200);
        Pop(asteroid);
        ObjectFree(asteroid);
        ObjectPutInCell(TypeAsteroidSmall, col, row - 1);
        ObjectPutInCell(TypeAsteroidSmall, col, row + 1);
        break;
    default:
        PlayerAddScore(10);
        SfxPlay(kSoundSmallBang, 1200);
        ParticleBurst(14, asteroid->x, asteroid->y, 2, 4);
        ParticleBurst(14, asteroid->x, asteroid->y, 4, 4);
        ObjectFree(asteroid);
        break;
    }
}

// Spiders, flies and striders: one hit kills.
void SmallMonsterHit(GameObject* monster, int32_t score) {
    Killed(monster);
    if (monster->type == TypeSpider || monster->type == TypeSpider2) {
        Pop(monster);
        PlayerAddScore(score);
        SfxPlay(kSoundCrawlerHit, 1200);
    } else {
        PlayerAddScore(score);
        SfxPlay(kSoundCrawlerHit, 1200);
        Pop(monster);
        if (monster->type == TypeStrider) ParticleBurst(10, monster->x, monster->y, 2, 5);
    }
    ObjectFree(monster);
}

void BonusFlierHit(GameObject* flier) {
    Killed(flier);
    PlayerAddScore(50);
    SfxPlay(kSoundMediumBang, 1200);
    Pop(flier);
    ParticleBurst(14, flier->x, flier->y, 2, 5);
    // The pod takes a different slot, as the flier still holds its own, and starts at the centre
    // of the flier's cell rather than at its exact place.
    ObjectSpawnInCell(TypePowerPod, ObjectCell(ObjectPixel(flier->x)), ObjectCell(ObjectPixel(flier->y)), 0);
    ObjectFree(flier);
}

}  // namespace

// The shift rounds down, so -1 becomes pixel -1, left of the field; a division by 256 would give 0
// and put it inside.
int32_t ObjectPixel(int32_t value) { return value >> 8; }

int32_t ObjectCell(int32_t pixel) { return pixel / kCellPixels; }

// The type test catches a slot that is now free, the serial test one that has been filled again by
// a new object.
bool ObjectStillSame(const GameObject* object, uint32_t serial) {
    return object->type != TypeFree && object->serial == serial;
}

// Only the type changes. The other fields stay readable until TakeFreeRecord clears the slot,
// which CrawlerPieceHit and CapsuleRule count on.
void ObjectFree(GameObject* object) { object->type = TypeFree; }

// Takes the full step, then cuts the speed by one pixel at a time until the test passes: 640 is
// tried, then 384, then 128, and 0 ends the loop untested. The reduced velocity is left for the
// caller. The test runs anew for each try and may deal damage each time. False means the mover is
// gone and must not be touched. held is only ever set, so the caller clears it.
bool ObjectMoveAxis(GameObject* mover, int32_t* position, int32_t* velocity, bool (*blocked)(GameObject*),
                    bool* held) {
    const uint32_t serial = mover->serial;
    *position += *velocity;
    ObjectUpdateBox(mover);
    while (*velocity != 0) {
        const bool stopped = blocked(mover);
        if (!ObjectStillSame(mover, serial)) return false;
        if (!stopped) break;
        if (held) *held = true;
        *position -= *velocity;
        *velocity = ValueApproachZero(*velocity, kPixelUnits);
        *position += *velocity;
        ObjectUpdateBox(mover);
    }
    return true;
}

bool ObjectsOverlap(const GameObject* a, const GameObject* b) { return Overlap(a, b); }

void ObjectsClear() {
    for (GameObject& object : ObjectTable) object.type = TypeFree;
    CapsuleOnField = 0;
    ObstacleCount = 0;
}

// Packs the matching records into the lowest slots and frees the rest. It is written for
// obstacles: whatever type is kept gets full obstacle hit points and its number becomes
// ObstacleCount. Leaders are not renumbered.
void ObjectsKeepType(uint8_t type) {
    int32_t kept = 0;
    for (int32_t i = 0; i < kObjectCount; ++i) {
        if (ObjectTable[i].type != type) continue;
        // Forward order: a kept record never lands on one not yet looked at.
        ObjectTable[kept] = ObjectTable[i];
        ObjectTable[kept].slot = static_cast<uint8_t>(kept);
        ObjectTable[kept].hitPoints = kObstacleHitPoints;
        ++kept;
    }
    for (int32_t i = kept; i < kObjectCount; ++i) ObjectTable[i].type = TypeFree;
    CapsuleOnField = 0;
    ObstacleCount = static_cast<uint8_t>(kept);
}

void ObjectUpdateBox(GameObject* object) {
    const int32_t px = ObjectPixel(object->x);
    const int32_t py = ObjectPixel(object->y);
    switch (object->type) {
    case TypeShip:
        // On a bonus stage the ship's frame 0 is measured and trimmed. Elsewhere the box is a
        // fixed 17 by 21 pixels, most of it above the ship's position.
        if (StageBonusKind() != BONUS_NONE) {
            BoxOfFrame(object, kShipSet, 0, px, py);
            object->boxLeft += 8;
            object->boxRight -= 8;
            object->boxTop += 4;
            object->boxBottom -= 2;
        } else {
            object->boxLeft = px - 8;
            object->boxRight = px + 8;
            object->boxTop = py - 16;
            object->boxBottom = py + 4;
        }
        return;
    case TypeCrawlerHead:
    case TypeCrawlerBody:
    case TypeObstacle:
    case TypeSnowman:
    case TypeSerpentHead:
    case TypeSerpentBody:
    case TypeSerpentTail: BoxAround(object, px, py, kPieceBoxHalf); return;
    case TypeBlast: BoxAround(object, px, py, kBlastBoxHalf); return;
    default: break;
    }
    int32_t set = 0;
    int32_t frame = 0;
    if (BoxFrame(object, &set, &frame)) {
        BoxOfFrame(object, set, frame, px, py);
    } else {
        BoxAround(object, px, py, kMissingBoxHalf);
    }
}

bool ObjectOutOfField(const GameObject* object) {
    if (object->flags & ObjMayLeaveField) return false;
    return BeyondFieldEdge(object);
}

bool ObjectMoveBlocked(GameObject* mover) {
    CrawlerBumped = 0;
    if (!(mover->flags & ObjMayLeaveField) && BeyondFieldEdge(mover)) return true;
    GameObject* blocker = nullptr;
    // Only the lowest slot that qualifies is treated per call. Free and inactive records, passable
    // ones such as enemy shots, and the mover's own followers don't block.
    for (int32_t i = 0; i < kObjectCount && !blocker; ++i) {
        GameObject* other = &ObjectTable[i];
        if (other == mover || !Collidable(other) || !Overlap(mover, other)) continue;
        if ((other->flags & ObjPassable) || Follows(other, mover)) continue;
        blocker = other;
    }
    if (!blocker) return false;
    const uint32_t serial = mover->serial;
    if (blocker->flags & ObjProjectile) {
        ObjectExpire(blocker);
        ObjectHit(mover);
        // If the hit killed the mover, its slot may already hold something new, such as the
        // obstacle a crawler leaves, so nothing below may touch it.
        if (!ObjectStillSame(mover, serial)) return true;
    }
    if ((mover->flags & ObjHurtsShip) && (blocker->flags & ObjEnemyShotTarget)) {
        ObjectHit(blocker);
        ObjectHit(mover);
        if (!ObjectStillSame(mover, serial)) return true;
    }
    if ((mover->flags & ObjEatsObstacles) && blocker->type == TypeObstacle) {
        // An eaten obstacle gives no score, no event and no capsule, unlike one destroyed through
        // ObstacleHit. The call still returns true, so the mover is slowed in this try.
        ObjectFree(blocker);
        ObstacleCountDrop();
    }
    if ((mover->flags & ObjRepairsObstacles) && blocker->type == TypeObstacle) {
        blocker->hitPoints = kObstacleHitPoints;
    }
    const bool moverIsHead = mover->type == TypeCrawlerHead || mover->type == TypeSerpentHead;
    if (moverIsHead && IsCrawlerPiece(blocker->type)) {
        CrawlerBumped = 1;
        const int32_t d = mover->dx >> 8;
        const bool sameSense = (mover->flags & ObjMovingLeft) == (blocker->flags & ObjMovingLeft);
        // A head that runs into a piece going the same way is set back by its own dx, provided
        // that leaves its box inside the field. Against a piece going the other way only
        // CrawlerBumped is set.
        if (sameSense && mover->boxLeft - d > 0 && mover->boxRight - d < kFieldSize) mover->x -= mover->dx;
    }
    return true;
}

bool PlayerShipMoveBlocked(GameObject* ship) {
    if (ship->boxLeft < 0 || ship->boxRight > kFieldSize || ship->boxBottom > kFieldSize ||
        ship->boxTop < kPlayerZoneTop) {
        return true;
    }
    // An invulnerable ship passes through everything but still stops at the field's edges, which
    // are tested first.
    if (PlayerInvulnerability() > 0) return false;
    GameObject* blocker = FirstOverlapping(ship, ObjPlayerShotTarget | ObjHurtsShip, 0);
    if (!blocker) return false;
    // An obstacle lacks ObjHurtsShip and just stops the ship; an enemy is hit and hits back. The
    // step counts as blocked either way.
    if (blocker->flags & ObjHurtsShip) {
        ObjectHit(blocker);
        ObjectHit(ship);
    }
    return true;
}

bool ObjectHitFirstTarget(GameObject* projectile) {
    GameObject* target = FirstOverlapping(projectile, ObjPlayerShotTarget, 0);
    if (!target) return false;
    ObjectHit(target);
    return true;
}

bool ObjectHitAllTargets(GameObject* projectile) {
    bool any = false;
    for (int32_t from = 0; from < kObjectCount;) {
        GameObject* target = FirstOverlapping(projectile, ObjPlayerShotTarget, from);
        if (!target) break;
        ObjectHit(target);
        any = true;
        // Moving past the target gives each slot at most one hit, even if the hit left a fresh
        // obstacle in it. Going upward matters for chains: hitting a body promotes the next slot
        // to head, so three overlapping crawler bodies in a row score 50 + 100 + 100.
        from = IndexOf(target) + 1;
    }
    return any;
}

bool ObjectHitFirstFriendly(GameObject* projectile) {
    GameObject* target = FirstOverlapping(projectile, ObjEnemyShotTarget, 0);
    if (!target) return false;
    ObjectHit(target);
    return true;
}

void ObjectHit(GameObject* object) {
    // Types without a case, such as capsules, power pods and laser heads, ignore hits.
    switch (object->type) {
    case TypeShip: ShipHit(object); break;
    case TypeCrawlerHead:
    case TypeSerpentHead: CrawlerPieceHit(object, 100); break;
    case TypeCrawlerBody:
    case TypeSerpentBody:
    case TypeSerpentTail: CrawlerPieceHit(object, 50); break;
    case TypeObstacle: ObstacleHit(object); break;
    case TypeSpider:
    case TypeSpider2:
    case TypeStrider: SmallMonsterHit(object, 100); break;
    case TypeFly: SmallMonsterHit(object, 20); break;
    case TypeWingman: WingmanHit(object); break;
    case TypeSnowman: ToughWalkerHit(object, 8, 2, 10); break;
    case TypeFrog: ToughWalkerHit(object, 11, 3, 5); break;
    case TypeAsteroidBig:
    case TypeAsteroidMedium:
    case TypeAsteroidSmall: AsteroidHit(object); break;
    case TypeSwooper:
    case TypeZigzagger:
    case TypeHordeGunner:
    case TypeHordeAlien: FlierHit(object); break;
    case TypeGunship: GunshipHit(object); break;
    case TypeBonusFlier: BonusFlierHit(object); break;
    case TypeFlyShot:
    case TypeLaserSegment:
    case TypeHordeShot:
    case TypeZigzagShot: ObjectExpire(object); break;
    default: break;
    }
}

void ObjectExpire(GameObject* object) {
    const int32_t x = object->x;
    const int32_t y = object->y;
    switch (object->type) {
    case TypeShot:
        ParticleBurst(1, x, y, 4, 4);
        ObjectFree(object);
        break;
    case TypeGuidedMissile:
        SfxPlay(kSoundMissile, 1000);
        ParticleSpawn(3, x, y, 1, 9);
        ObjectFree(object);
        break;
    case TypeAutocannonShot:
        ParticleBurst(9, x, y, 4, 2);
        ObjectFree(object);
        break;
    case TypeShotgunPellet:
    case TypeHordeShot:
        ParticleBurst(5, x, y, 4, 4);
        ObjectFree(object);
        break;
    case TypeZigzagShot:
        ParticleBurst(10, x, y, 4, 4);
        ObjectFree(object);
        break;
    // Only sparks here: the record stays in the table, as does the laser segment's below, so
    // expiry doesn't always mean that the slot is free.
    case TypeBeamSegment: ParticleBurst(10, x, y, 4, 2); break;
    case TypeWarhead:
        SfxPlay(kSoundWarhead, 1500);
        // The warhead becomes its blast in place, keeping slot, serial and flags. The wide blast
        // box appears at the next ObjectUpdateBox.
        object->type = TypeBlast;
        object->anim = 0;
        object->dx = 0;
        object->dy = 0;
        ParticleSpawn(7, x, y, 1, 6);
        break;
    case TypeFlyShot:
        ParticleBurst(11, x, y, 4, 4);
        ObjectFree(object);
        break;
    case TypeLaserSegment:
        for (uint8_t spread = 2; spread <= 6; spread += 2) ParticleBurst(11, x, y, spread, 5);
        break;
    case TypePowerPod:
        ParticleBurst(6, x, y, 2, 5);
        ParticleBurst(6, x, y, 4, 5);
        ObjectFree(object);
        break;
    default: break;
    }
}

// The result stops at 0 and never changes sign: with a step of 256, 640 becomes 384 and -128
// becomes 0.
int32_t ValueApproachZero(int32_t value, int32_t step) {
    if (value > 0) return value > step ? value - step : 0;
    if (value < 0) return value < -step ? value + step : 0;
    return 0;
}

int32_t ValueClamp(int32_t value, int32_t limit) {
    if (value > limit) return limit;
    if (value < -limit) return -limit;
    return value;
}
