// The object table: everything that moves or can be hit in a mission (the
// ship, shots, wingmen, crawlers, obstacles, monsters, pickups) is one
// record in one fixed table of 256. Positions and velocities are 24.8 fixed
// point pixels; the field is 480 x 480 pixels in 16-pixel cells (30 x 30).
//
// A behaviour that can hit its own object (through ObjectMoveBlocked,
// PlayerShipMoveBlocked or a hit scan) saves the record's serial first and
// stops as soon as ObjectStillSame says the record was freed or reused.
#pragma once

#include <cstdint>

constexpr int32_t kObjectCount = 256;
constexpr uint8_t kNoLeader = 255;
constexpr int32_t kTrailLength = 8;
constexpr int32_t kFieldSize = 480;   // pixels, both ways
constexpr int32_t kCellPixels = 16;
constexpr int32_t kCellUnits = 4096;  // one cell in 24.8
constexpr int32_t kPixelUnits = 256;  // one pixel in 24.8
constexpr int32_t kPlayerZoneTop = 360;
constexpr uint8_t kObstacleLimit = 128;
constexpr uint8_t kObstacleHitPoints = 4;

enum ObjectFlags : uint16_t {
    ObjMovingUp = 0x0001,
    ObjMovingLeft = 0x0002,
    ObjMayLeaveField = 0x0004,
    ObjMissionTarget = 0x0008,
    ObjPlayerZone = 0x0010,
    ObjEatsObstacles = 0x0020,
    ObjOccupiesCell = 0x0040,
    ObjInactive = 0x0080,
    ObjPlayerShotTarget = 0x0100,
    ObjEnemyShotTarget = 0x0200,
    ObjHurtsShip = 0x0400,
    ObjProjectile = 0x0800,
    ObjRepairsObstacles = 0x1000,
    ObjPassable = 0x2000,
};

enum ObjectType : uint8_t {
    TypeFree = 0,
    TypeShip = 1,
    TypeCrawlerHead = 2,
    TypeCrawlerBody = 3,
    TypeObstacle = 4,
    TypeShot = 5,
    TypeGuidedMissile = 6,
    TypeSpider = 7,
    TypeCapsule = 8,
    TypeAutocannonShot = 9,
    TypeShotgunPellet = 10,
    TypeBeamSegment = 11,
    TypeWarhead = 12,
    TypeBlast = 13,
    TypeWingman = 14,
    TypeScavengerItem = 15,
    TypeSpider2 = 16,
    TypeSnowman = 17,
    TypeSerpentHead = 18,
    TypeSerpentBody = 19,
    TypeSerpentTail = 20,
    TypeFly = 21,
    TypeFlyShot = 22,
    TypeStrider = 23,
    TypeFrog = 24,
    TypeAsteroidBig = 36,
    TypeAsteroidMedium = 37,
    TypeAsteroidSmall = 38,
    TypeLaserHead = 44,
    TypeLaserSegment = 45,
    TypePowerPod = 46,
    TypeSwooper = 47,
    TypeGunship = 48,
    TypeZigzagger = 49,
    TypeHordeAlien = 50,
    TypeBonusFlier = 51,
    TypeHordeGunner = 53,
    TypeHordeShot = 68,
    TypeZigzagShot = 75,
};

// One move of a crawler piece. dir: 0 no move, else 1 + facing (0 right,
// then clockwise in eighths: 1 down-right, 2 down, ... 7 up-right).
struct TrailStep {
    int32_t dx, dy, x, y;
    uint8_t dir;
};

struct GameObject {
    uint8_t slot;       // index in ObjectTable
    uint8_t type;       // ObjectType; 0 = free
    uint16_t flags;     // ObjectFlags
    uint8_t anim;
    uint8_t pose;       // crawler facing, ship tilt (128 level), strider heading...
    uint8_t hitPoints;
    int32_t timer;
    uint8_t misc;
    int32_t speed;
    int32_t x, y;       // hot spot, 24.8
    int32_t dx, dy;     // per step, 24.8
    int32_t aux1, aux2;
    int32_t boxLeft, boxTop, boxRight, boxBottom;  // whole pixels, inclusive
    TrailStep trail[kTrailLength];                 // newest first
    uint8_t leader;     // slot followed by a crawler body; 255 none
    uint32_t serial;    // new on every spawn: tells a reused record apart
};

extern GameObject ObjectTable[kObjectCount];
extern uint8_t CapsuleOnField;
extern uint8_t ObstacleCount;
extern GameObject* PlayerShip;
extern uint8_t CrawlerBumped;       // side channel of ObjectMoveBlocked
extern uint8_t ObjectFrameCounter;  // +1 per ObjectsUpdateAll

// ---- The table, boxes, tests and hits ----

// Frees every record; clears the capsule and obstacle counts.
void ObjectsClear();
// Keeps the records of one type (hit points back to 4), frees the rest and
// moves the kept ones down to slots 0, 1, 2, ... in their old order.
void ObjectsKeepType(uint8_t type);
void ObjectUpdateBox(GameObject* object);
bool ObjectOutOfField(const GameObject* object);
// The move test of every mover but the ship; may hit the mover.
bool ObjectMoveBlocked(GameObject* mover);
// The ship's move test; may hit the ship.
bool PlayerShipMoveBlocked(GameObject* ship);
// Player projectiles: the first player-shot target overlapping gets a hit.
bool ObjectHitFirstTarget(GameObject* projectile);
// The blast: every player-shot target overlapping gets a hit.
bool ObjectHitAllTargets(GameObject* projectile);
// Enemy projectiles: the first enemy-shot target overlapping gets a hit.
bool ObjectHitFirstFriendly(GameObject* projectile);
bool ObjectsOverlap(const GameObject* a, const GameObject* b);
void ObjectHit(GameObject* object);
// The end of a projectile (some stay, a warhead becomes a blast).
void ObjectExpire(GameObject* object);
// The record is the object whose serial was saved, and still live.
bool ObjectStillSame(const GameObject* object, uint32_t serial);
// Gives the record back at once: no particles, no event.
void ObjectFree(GameObject* object);
// Moves along one axis (position += velocity); while `blocked` says no, the
// move is taken back and tried again 1 px slower, so the mover slides up to
// what stops it. `*held` (when given) is set when the move was cut short.
// False when a hit during the tests freed or replaced the mover.
bool ObjectMoveAxis(GameObject* mover, int32_t* position, int32_t* velocity, bool (*blocked)(GameObject*),
                    bool* held);
// Whole pixels of a 24.8 value (toward minus infinity), and the cell of a
// pixel value (toward zero).
int32_t ObjectPixel(int32_t value);
int32_t ObjectCell(int32_t pixel);

int32_t ValueApproachZero(int32_t value, int32_t step);
int32_t ValueClamp(int32_t value, int32_t limit);

// ---- Spawning, the per-step walk and drawing ----

// The first free record, or -1 when all 256 are live.
int32_t ObjectSpawn(uint8_t type, int32_t x, int32_t y, int32_t param);
// At the centre of a cell (which may lie off the grid); false when the
// table is full or an obstacle is refused.
bool ObjectSpawnInCell(uint8_t type, int32_t col, int32_t row, int32_t param);
// Nothing outside columns 0-29, rows 0-27 or on an occupied cell.
void ObjectPutInCell(uint8_t type, int32_t col, int32_t row);
void ObjectPutObstacle(int32_t col, int32_t row);
bool ObjectCellOccupied(int32_t col, int32_t row);
// Up to n items in rows 23-29; gives up after 10000 failed tries.
void ScavengerItemsPlace(int32_t n);
void WingmanAdd();
// Destroys every wingman; the player then has none.
void WingmenDestroyAll();
// The record of a type nearest the ship (by horizontal, then vertical
// distance); its position in whole pixels; -1 (and 0, 0) when none.
int32_t ObjectFindNearest(uint8_t type, int32_t* outX, int32_t* outY);
// One logic step of every live object; true while an object that must be
// destroyed to finish the mission is still present.
bool ObjectsUpdateAll();
void ObjectUpdate(GameObject* object);
// Queues every object's sprites for the frame.
void ObjectsRenderAll();
void ObjectRender(GameObject* object);
// A crawler body's animation step on the current planet (kind 3).
int32_t ObjectAnimFrame(int32_t kind, int32_t anim);
int32_t ObstacleFrame(int32_t hitPoints, int32_t planet);

// ---- Behaviours, one per type, called by ObjectUpdate after the box ----

// The ship, its shots and special weapons, wingmen.
void PlayerShipUpdate(GameObject* object);
void ShotUpdate(GameObject* object);
void GuidedMissileUpdate(GameObject* object);
void BeamUpdate(GameObject* object);
void BlastUpdate(GameObject* object);
void WingmanUpdate(GameObject* object);
// Crawler chains and the sea serpent.
void CentipedeHeadUpdate(GameObject* object);
void CentipedeBodyUpdate(GameObject* object);
// Monsters of the planets and enemy shots.
void SpiderUpdate(GameObject* object);
void SnowmanUpdate(GameObject* object);
void FlyUpdate(GameObject* object);
void StriderUpdate(GameObject* object);
void FrogUpdate(GameObject* object);
void EnemyShotUpdate(GameObject* object);
// Bonus-stage objects and pickups.
void CapsuleUpdate(GameObject* object);
void ScavengerItemUpdate(GameObject* object);
void PowerPodUpdate(GameObject* object);
void AsteroidUpdate(GameObject* object);
void LaserHeadUpdate(GameObject* object);
void LaserSegmentUpdate(GameObject* object);
void SwooperUpdate(GameObject* object);
void GunshipUpdate(GameObject* object);
void ZigzaggerUpdate(GameObject* object);
void HordeAlienUpdate(GameObject* object);
void BonusFlierUpdate(GameObject* object);
void HordeGunnerUpdate(GameObject* object);

// Row-drop steps of a crawler of this speed (its head's timer is twice it).
int32_t CentipedeDropSteps(int32_t speed);
