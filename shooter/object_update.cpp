// Making objects with each type's start values, the per-step walk over the
// table with its dispatch to the behaviours, and queueing their sprites.
#include <cstdlib>

#include "graphics.h"
#include "missions.h"
#include "objects.h"
#include "player.h"
#include "sound.h"

// Turns spawn requests into records of the shared ObjectTable, walks that table once per step to
// run the behaviours, and walks it again to queue sprites. Both spawn calls meet in Make, which
// takes the lowest free slot, writes the common fields, adds the type's start values and measures
// the box last. The update walk refreshes a record's box before its behaviour runs, and those
// boxes are what the cell test and the collision tests read. StartValues, ObjectUpdate and
// ObjectRender each switch on the type, so a new type needs a look at all three.
uint8_t ObjectFrameCounter;

namespace {

constexpr int32_t kGridColumns = 30;
constexpr int32_t kObstacleRows = 28;  // rows 28 and 29 stay free of them
constexpr int32_t kScavengerFirstRow = 23;
constexpr int32_t kScavengerRows = 7;
constexpr int32_t kScavengerTries = 10000;
constexpr uint8_t kColourAsIs = 255;
constexpr uint8_t kQueueVisible = 1;
constexpr uint8_t kQueueShadow = 3;
constexpr uint8_t kQueueTint = 9;
constexpr int32_t kSmallSet = 11;
constexpr int32_t kMonsterSet = 12;
constexpr int32_t kObstacleSet = 10;
constexpr int32_t kSerpentSet = 3;

constexpr uint16_t kWalkerFlags = ObjHurtsShip | ObjPlayerShotTarget | ObjOccupiesCell | ObjEatsObstacles |
                                  ObjPlayerZone | ObjMayLeaveField;
constexpr uint16_t kHostileTargetFlags = ObjHurtsShip | ObjPlayerShotTarget | ObjMissionTarget;
constexpr uint16_t kEnemyShotFlags = ObjPassable | ObjHurtsShip;

// Grows by one with each record taken and is not reset here, so a slot that is freed and filled
// again carries a different serial. ObjectStillSame depends on that difference.
uint32_t SpawnSerial;

bool OnBonusStage() { return StageBonusKind() != BONUS_NONE; }

// A free record cleared whole, so nothing of its last object survives.
GameObject* TakeFreeRecord() {
    // The lowest free slot wins, so objects made one after the other in a freshly cleared table
    // sit in neighbouring slots. Chain bodies depend on this, since they name slot - 1 as their
    // leader.
    for (int32_t i = 0; i < kObjectCount; ++i) {
        GameObject* object = &ObjectTable[i];
        if (object->type != TypeFree) continue;
        *object = GameObject{};
        object->slot = static_cast<uint8_t>(i);
        object->serial = ++SpawnSerial;
        return object;
    }
    return nullptr;
}

// Fills the whole trail with the spawn point. Left as cleared, its steps would name position 0, 0
// instead of the place where the piece stands.
void TrailAtStart(GameObject* object) {
    for (TrailStep& step : object->trail) step = TrailStep{0, 0, object->x, object->y, 0};
}

// Walkers enter from either side and walk toward the middle.
void WalkInward(GameObject* object, int32_t speed, uint8_t poseLeft) {
    object->speed = speed;
    object->flags = kWalkerFlags;
    // The side is read from the sign of x: a start left of the field has a negative x and walks
    // right, anything else walks left.
    if (object->x >= 0) {
        object->dx = -speed;
        object->pose = poseLeft;
    } else {
        object->dx = speed;
        object->pose = 0;
    }
    object->dy = 0;
}

// The sideways speed falls in -reach to reach - 1, the fall in fallMin to fallMin + fallRange - 1.
// For the big asteroid that is dx from -512 to 511, at most two pixels a step, and dy from 32 to
// 543. Each draw has its own statement, which fixes their order as anim, dx, dy.
void AsteroidStart(GameObject* object, int32_t reach, int32_t fallRange, int32_t fallMin) {
    object->flags = ObjHurtsShip | ObjPlayerShotTarget | ObjMayLeaveField;
    object->misc = 1;
    const int animDraw = RandomInt(256);
    object->anim = static_cast<uint8_t>(animDraw);
    const int dxDraw = RandomInt(2 * reach);
    object->dx = dxDraw - reach;
    const int dyDraw = RandomInt(fallRange);
    object->dy = dyDraw + fallMin;
}

// Wingmen are made from inside the ship's own start. By then Make has written the ship's type, so
// the nested ObjectSpawn calls can't take the same slot. Their last argument ends up in misc as
// the wingman's number.
void ShipStart(GameObject* ship) {
    ship->flags = ObjEnemyShotTarget | ObjOccupiesCell;
    ship->pose = 128;
    ship->anim = OnBonusStage() ? 0 : 13;
    PlayerShip = ship;
    if (PlayerWingmen() >= 1) ObjectSpawn(TypeWingman, ship->x, ship->y, 0);
    if (PlayerWingmen() >= 2) ObjectSpawn(TypeWingman, ship->x, ship->y, 1);
}

// The start values of every type beyond the common ones (type, position,
// slot, no leader, no flags, 1 hit point, the rest 0).
void StartValues(GameObject* object, int32_t param, int32_t row) {
    // param differs by type: a speed for chains, walkers and marchers, a fan position for pellets,
    // a timer for the gunship. Speeds are in 1/256 pixel and negative dy goes up, so the shot's
    // -3072 is 12 pixels a step upward.
    switch (object->type) {
    case TypeShot:
        object->flags = ObjProjectile;
        object->dy = -3072;
        break;
    case TypeGuidedMissile: {
        object->flags = ObjProjectile;
        const int dxDraw = RandomInt(4096);
        object->dx = dxDraw - 2048;
        const int dyDraw = RandomInt(1024);
        object->dy = dyDraw - 256;
        break;
    }
    case TypeAutocannonShot: {
        object->flags = ObjProjectile;
        const int dxDraw = RandomInt(1024);
        object->dx = dxDraw - 512;
        object->dy = -3584;
        break;
    }
    case TypeShotgunPellet:
        object->flags = ObjProjectile;
        // param 2 is the middle pellet, with dx 0 and dy -2560. param 0 gives dx -1024 and dy (2 -
        // 10) * 256 = -2048, so the outer pellets spread sideways and climb more slowly.
        object->dx = (param - 2) * 512;
        object->dy = (std::abs(param - 2) - 10) * 256;
        break;
    case TypeBeamSegment:
        object->flags = ObjProjectile;
        object->timer = 2;
        break;
    case TypeWarhead:
        object->flags = ObjProjectile;
        object->dy = -2048;
        break;
    case TypeWingman:
        object->flags = ObjEnemyShotTarget;
        object->misc = static_cast<uint8_t>(param);
        break;
    case TypeFlyShot:
    case TypeHordeShot:
    case TypeZigzagShot:
        object->flags = kEnemyShotFlags;
        object->dy = 2048;
        break;
    case TypeLaserHead:
    case TypeLaserSegment:
        object->flags = kEnemyShotFlags;
        object->timer = 16;
        object->anim = 7;
        break;
    case TypeShip: ShipStart(object); break;
    case TypeCrawlerHead:
    case TypeSerpentHead:
        object->flags = kHostileTargetFlags;
        object->speed = param;
        object->dx = param / 2;
        object->dy = param;
        object->timer = 2 * CentipedeDropSteps(param);
        TrailAtStart(object);
        break;
    case TypeCrawlerBody: {
        object->flags = kHostileTargetFlags;
        object->speed = param;
        // The leader is simply the slot before, so a chain has to be spawned front to back with no
        // other object between its pieces.
        object->leader = static_cast<uint8_t>(object->slot - 1);
        TrailAtStart(object);
        const int animDraw = RandomInt(256);
        object->anim = static_cast<uint8_t>(animDraw);
        // The number of walk frames per pose, which ObjectRender multiplies by the pose. It has to
        // match ObjectAnimFrame, which yields steps 0 to 4 on planet 1 and 0 to 7 elsewhere.
        object->misc = PlayerPlanet() == 1 ? 5 : 8;
        break;
    }
    case TypeSerpentBody:
        object->flags = kHostileTargetFlags;
        object->speed = param;
        object->leader = static_cast<uint8_t>(object->slot - 1);
        TrailAtStart(object);
        break;
    case TypeObstacle:
        object->flags = ObjPlayerShotTarget | ObjOccupiesCell;
        object->hitPoints = kObstacleHitPoints;
        ++ObstacleCount;
        break;
    case TypeSpider:
    case TypeSpider2:
        WalkInward(object, param, 4);
        object->timer = 16;
        break;
    case TypeScavengerItem: object->flags = ObjInactive | ObjOccupiesCell; break;
    case TypeSnowman:
        object->flags = ObjRepairsObstacles | ObjHurtsShip | ObjPlayerShotTarget;
        object->aux2 = row * kCellUnits + kCellUnits;
        object->dy = param;
        object->hitPoints = 2;
        break;
    case TypeFly:
        object->flags = ObjPassable | ObjHurtsShip | ObjPlayerShotTarget;
        SfxPlay(21, 1200);
        object->aux1 = 61440;
        object->aux2 = 61440;
        object->timer = 30;
        object->misc = 2;
        break;
    case TypeStrider: {
        WalkInward(object, param, 32);
        object->timer = 60;
        object->anim = 31;
        const int senseDraw = RandomInt(2);
        object->misc = static_cast<uint8_t>(senseDraw * 2);
        break;
    }
    case TypeFrog:
        object->flags = ObjRepairsObstacles | ObjHurtsShip | ObjPlayerShotTarget | ObjMayLeaveField;
        SfxPlay(22, 1200);
        object->hitPoints = 2;
        object->dx = 1024;
        object->dy = param;
        break;
    case TypeAsteroidBig: AsteroidStart(object, 512, 512, 32); break;
    case TypeAsteroidMedium: AsteroidStart(object, 1024, 1024, 64); break;
    case TypeAsteroidSmall: AsteroidStart(object, 1536, 1536, 64); break;
    case TypePowerPod:
        object->flags = ObjInactive | ObjMissionTarget;
        object->dx = 1536;
        object->dy = 512;
        object->aux1 = object->x;
        break;
    case TypeSwooper:
        object->flags = kHostileTargetFlags;
        object->aux2 = 61440;
        object->dx = param;
        object->dy = 768;
        break;
    case TypeGunship:
        object->flags = kHostileTargetFlags;
        object->hitPoints = 10;
        object->timer = param;
        object->misc = 2;
        break;
    case TypeZigzagger:
        object->flags = kHostileTargetFlags;
        object->aux1 = param != 0 ? 102400 : 20480;
        object->dy = 768;
        // Lower rows get a shorter first timer: row 0 starts at 20, row 2 at 10 and row 4 at 0.
        object->timer = 20 - 5 * row;
        break;
    case TypeHordeAlien:
        object->flags = ObjPlayerShotTarget | ObjMissionTarget;
        object->dx = 512;
        object->aux1 = 0x1C000;
        object->pose = 2;
        break;
    case TypeBonusFlier:
        object->flags = ObjPlayerShotTarget | ObjMissionTarget;
        object->dx = object->x >= 0 ? -param : param;
        break;
    case TypeHordeGunner: {
        object->flags = ObjPlayerShotTarget | ObjMissionTarget;
        object->dx = 512;
        object->aux1 = 0x1C000;
        const int timerDraw = RandomInt(60);
        object->timer = timerDraw;
        break;
    }
    default: break;
    }
}

GameObject* Make(uint8_t type, int32_t x, int32_t y, int32_t param, int32_t row) {
    GameObject* object = TakeFreeRecord();
    if (!object) return nullptr;
    object->type = type;
    object->x = x;
    object->y = y;
    object->leader = kNoLeader;
    object->hitPoints = 1;
    StartValues(object, param, row);
    // The box comes last because it can depend on start values: a laser segment measures frame 64
    // + anim / 2, which is 67 with its starting anim of 7.
    ObjectUpdateBox(object);
    return object;
}

void Queue(const GameObject* object, int32_t set, int32_t frame, int32_t z, uint8_t flags, int8_t delta = 0) {
    GfxQueueSprite(ObjectPixel(object->x), ObjectPixel(object->y), z, kColourAsIs, delta, set, frame, flags);
}

void QueueWithShadow(const GameObject* object, int32_t set, int32_t frame, int32_t z) {
    Queue(object, set, frame, z, kQueueVisible);
    Queue(object, set, frame, 0, kQueueShadow);
}

void RenderShip(const GameObject* ship) {
    // Blinks while invulnerable: hidden on odd counts.
    if (PlayerInvulnerability() & 1) return;
    QueueWithShadow(ship, 0, ship->anim, 8);
    if (!PlayerShield()) return;
    // The shield takes a number from RandomInt, the source the spawns also draw from, so rendering
    // has a side effect while the shield is up.
    const int shimmerDraw = RandomInt(3);
    const bool bonus = OnBonusStage();
    Queue(ship, kSmallSet, bonus ? 46 : 89, bonus ? 9 : 19, kQueueTint, static_cast<int8_t>(shimmerDraw));
}

}  // namespace

int32_t ObjectSpawn(uint8_t type, int32_t x, int32_t y, int32_t param) {
    GameObject* object = Make(type, x, y, param, 0);
    return object ? object->slot : -1;
}

// Centres the object in the cell, but checks neither the cell's range nor whether it is taken;
// ObjectPutInCell does both. The obstacle limit is enforced here and not in ObjectSpawn, and this
// is the call that hands a real row to StartValues.
bool ObjectSpawnInCell(uint8_t type, int32_t col, int32_t row, int32_t param) {
    if (type == TypeObstacle && ObstacleCount >= kObstacleLimit) return false;
    return Make(type, col * kCellUnits + kCellUnits / 2, row * kCellUnits + kCellUnits / 2, param, row) != nullptr;
}

// Works on the boxes left by the last ObjectUpdateBox and counts only objects with
// ObjOccupiesCell, so crawlers, shots and asteroids leave a cell free. A box whose right edge
// equals the cell's left pixel already takes the cell.
bool ObjectCellOccupied(int32_t col, int32_t row) {
    const int32_t left = col * kCellPixels;
    const int32_t top = row * kCellPixels;
    for (const GameObject& object : ObjectTable) {
        if (object.type == TypeFree || !(object.flags & ObjOccupiesCell)) continue;
        if (object.boxLeft < left + kCellPixels && object.boxRight >= left && object.boxTop < top + kCellPixels &&
            object.boxBottom >= top) {
            return true;
        }
    }
    return false;
}

// A cell outside the grid, in the two bottom rows or already taken is silently skipped, so callers
// can pass neighbours such as col - 1 without checking.
void ObjectPutInCell(uint8_t type, int32_t col, int32_t row) {
    if (col < 0 || col >= kGridColumns || row < 0 || row >= kObstacleRows) return;
    if (ObjectCellOccupied(col, row)) return;
    ObjectSpawnInCell(type, col, row, 0);
}

void ObjectPutObstacle(int32_t col, int32_t row) { ObjectPutInCell(TypeObstacle, col, row); }

// Rows 23 to 29 are open to the items, including the two that ObjectPutInCell refuses. Failures
// are counted over the whole call, and after 10000 it stops with fewer than n items; without that
// limit a full table would keep it looping forever.
void ScavengerItemsPlace(int32_t n) {
    int32_t placed = 0;
    int32_t failures = 0;
    while (placed < n && failures < kScavengerTries) {
        const int col = RandomInt(kGridColumns);
        const int rowDraw = RandomInt(kScavengerRows);
        const int32_t row = kScavengerFirstRow + rowDraw;
        if (!ObjectCellOccupied(col, row) && ObjectSpawnInCell(TypeScavengerItem, col, row, 0)) {
            ++placed;
        } else {
            ++failures;
        }
    }
}

void WingmanAdd() {
    // Counted even when the table is full and no record is made: the count
    // heals at the next death or mission.
    ObjectSpawn(TypeWingman, PlayerShip->x, PlayerShip->y, PlayerWingmen());
    PlayerSetWingmen(PlayerWingmen() + 1);
}

void WingmenDestroyAll() {
    for (GameObject& object : ObjectTable) {
        if (object.type == TypeWingman) ObjectHit(&object);
    }
    // WingmanHit lowers the count once per record, but the count can exceed the records when an
    // add found the table full, so it is set to 0 outright.
    PlayerSetWingmen(0);
}

int32_t ObjectFindNearest(uint8_t type, int32_t* outX, int32_t* outY) {
    const int32_t shipX = ObjectPixel(PlayerShip->x);
    const int32_t shipY = ObjectPixel(PlayerShip->y);
    int32_t best = -1;
    int32_t bestDx = 0;
    int32_t bestDy = 0;
    for (int32_t i = 0; i < kObjectCount; ++i) {
        const GameObject& object = ObjectTable[i];
        if (object.type == TypeFree || object.type != type) continue;
        const int32_t dx = std::abs(ObjectPixel(object.x) - shipX);
        const int32_t dy = std::abs(ObjectPixel(object.y) - shipY);
        // Sideways distance decides and height only breaks a tie. A target 10 pixels to the side
        // and 300 up beats one 11 to the side at the ship's own height. With both equal the lower
        // slot stays.
        if (best < 0 || dx < bestDx || (dx == bestDx && dy < bestDy)) {
            best = i;
            bestDx = dx;
            bestDy = dy;
        }
    }
    *outX = best < 0 ? 0 : ObjectPixel(ObjectTable[best].x);
    *outY = best < 0 ? 0 : ObjectPixel(ObjectTable[best].y);
    // With no match this is -1 and both outputs are 0, which is also a possible position, so test
    // the result and not the outputs.
    return best;
}

// Objects spawned during the walk into a later slot are updated in this same step, those in an
// earlier slot in the next. The flag is read before the update, so a target that dies in its own
// update still counts. The 8-bit counter wraps after 256 steps, four full shimmer cycles of 64, so
// ObstacleFrame shows no jump.
bool ObjectsUpdateAll() {
    ++ObjectFrameCounter;
    bool targetPresent = false;
    for (GameObject& object : ObjectTable) {
        if (object.type == TypeFree) continue;
        if (object.flags & ObjMissionTarget) targetPresent = true;
        ObjectUpdate(&object);
    }
    return targetPresent;
}

void ObjectUpdate(GameObject* object) {
    // Another object's update may have moved or changed this record since its last turn, for
    // example a snowman pushed back by a hit.
    ObjectUpdateBox(object);
    switch (object->type) {
    case TypeShip: PlayerShipUpdate(object); break;
    case TypeShot:
    case TypeAutocannonShot:
    case TypeShotgunPellet:
    case TypeWarhead: ShotUpdate(object); break;
    case TypeGuidedMissile: GuidedMissileUpdate(object); break;
    case TypeBeamSegment: BeamUpdate(object); break;
    case TypeBlast: BlastUpdate(object); break;
    case TypeWingman: WingmanUpdate(object); break;
    case TypeCrawlerHead:
    case TypeSerpentHead: CentipedeHeadUpdate(object); break;
    case TypeCrawlerBody:
    case TypeSerpentBody:
    case TypeSerpentTail: CentipedeBodyUpdate(object); break;
    case TypeSpider:
    case TypeSpider2: SpiderUpdate(object); break;
    case TypeSnowman: SnowmanUpdate(object); break;
    case TypeFly: FlyUpdate(object); break;
    case TypeStrider: StriderUpdate(object); break;
    case TypeFrog: FrogUpdate(object); break;
    case TypeFlyShot:
    case TypeHordeShot:
    case TypeZigzagShot: EnemyShotUpdate(object); break;
    case TypeCapsule: CapsuleUpdate(object); break;
    case TypeScavengerItem: ScavengerItemUpdate(object); break;
    case TypePowerPod: PowerPodUpdate(object); break;
    case TypeAsteroidBig:
    case TypeAsteroidMedium:
    case TypeAsteroidSmall: AsteroidUpdate(object); break;
    case TypeLaserHead: LaserHeadUpdate(object); break;
    case TypeLaserSegment: LaserSegmentUpdate(object); break;
    case TypeSwooper: SwooperUpdate(object); break;
    case TypeGunship: GunshipUpdate(object); break;
    case TypeZigzagger: ZigzaggerUpdate(object); break;
    case TypeHordeAlien: HordeAlienUpdate(object); break;
    case TypeBonusFlier: BonusFlierUpdate(object); break;
    case TypeHordeGunner: HordeGunnerUpdate(object); break;
    default: break;
    }
}

void ObjectsRenderAll() {
    for (GameObject& object : ObjectTable) {
        if (object.type != TypeFree) ObjectRender(&object);
    }
}

void ObjectRender(GameObject* object) {
    const int32_t planet = PlayerPlanet();
    const int32_t anim = object->anim;
    const int32_t pose = object->pose;
    // Four walk frames per pose: anim 5 and pose 3 give 2 + 12 = 14. Heads, bodies and tails start
    // 32 frames apart, room for eight poses.
    const int32_t serpentStep = (anim / 2) % 4 + 4 * pose;
    switch (object->type) {
    case TypeShip: RenderShip(object); break;
    case TypeCrawlerHead: QueueWithShadow(object, planet, pose, 6); break;
    case TypeCrawlerBody:
        QueueWithShadow(object, planet, 8 + pose * object->misc + ObjectAnimFrame(TypeCrawlerBody, anim), 0);
        break;
    case TypeSerpentHead: QueueWithShadow(object, kSerpentSet, serpentStep, 0); break;
    case TypeSerpentBody: QueueWithShadow(object, kSerpentSet, 32 + serpentStep, 0); break;
    case TypeSerpentTail: QueueWithShadow(object, kSerpentSet, 64 + serpentStep, 0); break;
    case TypeObstacle: Queue(object, kObstacleSet, ObstacleFrame(object->hitPoints, planet), 0, kQueueVisible); break;
    case TypeShot: QueueWithShadow(object, kSmallSet, 0, 12); break;
    case TypeGuidedMissile:
        Queue(object, kSmallSet, 1, 0, kQueueVisible);
        Queue(object, kSmallSet, 6, 0, kQueueTint);
        break;
    case TypeSpider: QueueWithShadow(object, kMonsterSet, anim, 0); break;
    case TypeSpider2: QueueWithShadow(object, kMonsterSet, anim + 12, 0); break;
    case TypeCapsule: QueueWithShadow(object, kSmallSet, 17 + anim / 2, 8); break;
    case TypeAutocannonShot: Queue(object, kSmallSet, 20, 0, kQueueVisible); break;
    case TypeShotgunPellet: Queue(object, kSmallSet, 19, 0, kQueueVisible); break;
    case TypeBeamSegment: Queue(object, kSmallSet, 21 + anim, 0, kQueueTint); break;
    case TypeWarhead: Queue(object, kSmallSet, 24, 0, kQueueVisible); break;
    case TypeBlast: Queue(object, kSmallSet, 25 + anim / 2, 0, kQueueTint); break;
    case TypeWingman: QueueWithShadow(object, kSmallSet, 47, 8); break;
    case TypeScavengerItem: Queue(object, kSmallSet, 48, 0, kQueueVisible); break;
    case TypeSnowman: QueueWithShadow(object, kMonsterSet, 24 + anim / 2, 0); break;
    case TypeFly: QueueWithShadow(object, kMonsterSet, 30 + anim, 16); break;
    case TypeFlyShot: QueueWithShadow(object, kSmallSet, 49, 16); break;
    case TypeStrider: QueueWithShadow(object, kMonsterSet, 33 + anim / 8 + 4 * (pose / 8), 0); break;
    // The frog's aux1 is its height in 1/256 pixel, passed on as z.
    case TypeFrog: QueueWithShadow(object, kMonsterSet, 65 + anim / 2, ObjectPixel(object->aux1)); break;
    case TypeAsteroidBig: Queue(object, kMonsterSet, 198 + (anim / 2) % 16, 0, kQueueVisible); break;
    case TypeAsteroidMedium: Queue(object, kMonsterSet, 166 + anim % 16, 0, kQueueVisible); break;
    case TypeAsteroidSmall: Queue(object, kMonsterSet, 182 + anim % 16, 0, kQueueVisible); break;
    case TypeLaserHead: Queue(object, kSmallSet, 60 + anim / 2, 0, kQueueTint); break;
    case TypeLaserSegment: Queue(object, kSmallSet, 64 + anim / 2, 0, kQueueTint); break;
    case TypePowerPod: Queue(object, kSmallSet, 73 + anim, 0, kQueueTint); break;
    case TypeSwooper: Queue(object, kMonsterSet, 229 + anim, 0, kQueueVisible); break;
    case TypeGunship: Queue(object, kMonsterSet, 245 + anim / 8, 0, kQueueVisible); break;
    case TypeZigzagger: Queue(object, kMonsterSet, 250 + anim, 0, kQueueVisible); break;
    case TypeHordeAlien: Queue(object, kMonsterSet, 257 + anim / 2, 0, kQueueVisible); break;
    case TypeBonusFlier: Queue(object, kMonsterSet, 262 + anim, 0, kQueueVisible); break;
    case TypeHordeGunner: Queue(object, kMonsterSet, 276, 0, kQueueVisible); break;
    case TypeHordeShot: Queue(object, kSmallSet, 90, 8, kQueueVisible); break;
    case TypeZigzagShot: Queue(object, kSmallSet, 99, 8, kQueueTint); break;
    default: break;
    }
}

int32_t ObjectAnimFrame(int32_t kind, int32_t anim) {
    // Five frames played there and back, 0 1 2 1 0 and then 3 4 3, while the other planets run
    // through eight in order.
    static const uint8_t kPlanet1Steps[8] = {0, 1, 2, 1, 0, 3, 4, 3};
    if (kind != TypeCrawlerBody) return 0;
    const int32_t step = (anim / 2) % 8;
    return PlayerPlanet() == 1 ? kPlanet1Steps[step] : step;
}

int32_t ObstacleFrame(int32_t hitPoints, int32_t planet) {
    static const uint8_t kShimmer[16] = {0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 4, 5, 6, 6, 5, 4};
    // Seven frames per damage level: 1 hit point starts at 21, and a counter of 20 picks entry 5,
    // which is 3, so frame 24. The entry changes every fourth step. The other planets have one
    // still frame per level, such as 31 on planet 2 with 1 hit point.
    if (planet == 1) return 28 - 7 * hitPoints + kShimmer[(ObjectFrameCounter / 4) % 16];
    if (planet == 2) return 32 - hitPoints;
    return 36 - hitPoints;
}
