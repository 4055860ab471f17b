/*
 * Runs the player's ship and what it fires, plus the wingmen, one update per object and step. The
 * ship turns mouse and key input into speed, tilts, moves, then fires by spawning objects whose
 * own updates carry on from there. Projectiles share ProjectileHitAndExpire. Hits and spawns can
 * end an object and let its record be reused, so code that goes on afterwards compares a saved
 * serial first. On the ship, timer is the gun's reload and misc the special weapon's; other
 * objects use these fields differently.
 */
#include "ship.h"

#include <cstdint>

#include "controls.h"
#include "missions.h"
#include "objects.h"
#include "particles.h"
#include "player.h"
#include "sound.h"

namespace {

constexpr uint8_t kLevelPose = 128;
constexpr int32_t kKeyMove = 20;       // pixels of mouse movement a held key stands for
// The speed limits are reached at 32 mouse pixels sideways and 24 vertically; a held key gives 20
// * 128 = 2560, or 10 px a step.
constexpr int32_t kMouseScale = 128;   // a mouse pixel is half a field pixel per step
constexpr int32_t kShipMaxDx = 4096;   // 16 px per step
constexpr int32_t kShipMaxDy = 3072;   // 12 px per step

constexpr int32_t kGunSound = 1;
constexpr int32_t kGunPriority = 1000;
constexpr int32_t kGunReload = 10;
constexpr int32_t kGunReloadPerPower = 3;

constexpr int32_t kMissileCount = 5;
constexpr int32_t kPelletCount = 5;
constexpr int32_t kMissileClimb = -2560;  // the missile speeds up until it climbs 10 px a step
constexpr int32_t kMissileThrust = 128;
constexpr int32_t kMissileSteer = 512;
constexpr int32_t kMissileMaxDx = 2048;
constexpr int32_t kMissileFastSmoke = -1024;

constexpr int32_t kBeamStep = 32 * kPixelUnits;
constexpr int32_t kBeamHoldSteps = 8;
constexpr uint8_t kBlastLastFrame = 27;
constexpr uint8_t kBlastBurstFrame = 3;
constexpr int32_t kBlastHits = 30;

constexpr int32_t kWingmanPost = 32 * kPixelUnits;
constexpr int32_t kWingmanPull = 256;
constexpr int32_t kWingmanDrag = 128;
constexpr int32_t kWingmanMaxSpeed = 2048;
constexpr int32_t kWingmanFiresAtGunTimer = 3;
constexpr int32_t kWingmanReload = 10;

// Counts 2, 1, 0, 2, ... once per ship update; the exhaust puffs at 0.
uint8_t ShipAnimCycle = 0;

bool ShipOnBonusStage() { return StageBonusKind() != BONUS_NONE; }

// The normal stage's tilt: a fast swing through level, a slow return.
void ShipTiltNormal(GameObject* ship) {
    // Turning back through level is quicker: from 200 a left move gives 192, then 180, but from
    // 128 only 120. The steps are multiples of 4, so from a pose that is one too, the return by 4
    // lands exactly on 128.
    if (ship->dx < 0 && ship->pose >= 8) {
        ship->pose = static_cast<uint8_t>(ship->pose - 8);
        if (ship->pose > kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose - 12);
    } else if (ship->dx > 0 && ship->pose <= 247) {
        ship->pose = static_cast<uint8_t>(ship->pose + 8);
        if (ship->pose < kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose + 12);
    } else if (ship->dx == 0) {
        if (ship->pose > kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose - 4);
        if (ship->pose < kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose + 4);
    }
    // Pose 0 gives 9, level 13 and 248 gives 16. The division drops the fraction, so up to 31
    // either side of level still shows 13.
    ship->anim = static_cast<uint8_t>(13 + (ship->pose - kLevelPose) / 32);
    if (ShipAnimCycle == 0) ParticleSpawnExact(15, ship->x, ship->y - 18 * kPixelUnits, 0, 0, 1536, 0, 5);
}

void ShipTiltBonus(GameObject* ship) {
    if (ship->dx < 0 && ship->pose > 15) {
        ship->pose = static_cast<uint8_t>(ship->pose - 4);
        if (ship->pose > kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose - 12);
    } else if (ship->dx > 0 && ship->pose < 240) {
        ship->pose = static_cast<uint8_t>(ship->pose + 4);
        if (ship->pose < kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose + 12);
    } else if (ship->dx == 0) {
        // A pose of 132 goes to 124 and the next line brings it back to 132, so the ship can come
        // to rest beside 128 rather than on it. The band 121-135 below shows these poses as level.
        if (ship->pose > kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose - 8);
        if (ship->pose < kLevelPose) ship->pose = static_cast<uint8_t>(ship->pose + 8);
    }
    // Left tilts run from 5 just past level to 8 at the far end, right tilts from 0 to 3: pose 120
    // gives 5, pose 240 gives 3.
    if (ship->pose < 121) {
        ship->anim = static_cast<uint8_t>(8 - ship->pose / 32);
    } else if (ship->pose > 135) {
        ship->anim = static_cast<uint8_t>(ship->pose / 32 - 4);
    } else {
        ship->anim = 0;
    }
    for (int32_t puff = 0; puff < 2; ++puff) {
        const int32_t offsetX = RandomInt(16 * kPixelUnits);
        const int32_t fall = RandomInt(128);
        ParticleSpawnExact(17, ship->x - 8 * kPixelUnits + offsetX, ship->y + 4 * kPixelUnits, 0, 0, 128 + fall, 0, 30);
    }
}

// A wingman's pull toward its post on one axis, braking when it heads away.
void WingmanSteerAxis(int32_t position, int32_t target, int32_t* velocity) {
    // The later pair of tests sees the speed already changed, which doubles the pull while the
    // wingman is still heading away: short of the target at -600 it becomes -344, then -88. On the
    // target itself only the drag acts.
    if (position < target) *velocity += kWingmanPull;
    if (position > target) *velocity -= kWingmanPull;
    if (position < target && *velocity < 0) *velocity += kWingmanPull;
    if (position > target && *velocity > 0) *velocity -= kWingmanPull;
    *velocity = ValueClamp(ValueApproachZero(*velocity, kWingmanDrag), kWingmanMaxSpeed);
}

// A projectile's hit on the first target under it ends it (a warhead
// bursts there).
void ProjectileHitAndExpire(GameObject* projectile) {
    // Taken before the hit, which may itself end the projectile; without the comparison
    // ObjectExpire could strike a new object in the same record.
    const uint32_t serial = projectile->serial;
    const bool hit = ObjectHitFirstTarget(projectile);
    if (hit && ObjectStillSame(projectile, serial)) ObjectExpire(projectile);
}

}  // namespace

void ShipResetAnimCycle() { ShipAnimCycle = 0; }

void PlayerShipUpdate(GameObject* ship) {
    ShipAnimCycle = ShipAnimCycle == 0 ? 2 : static_cast<uint8_t>(ShipAnimCycle - 1);
    // Counted down before the trigger tests, so a reload of 10 allows a shot exactly every 10
    // updates.
    if (ship->timer > 0) --ship->timer;
    if (ship->misc > 0) --ship->misc;

    int32_t wantedDx = 0;
    int32_t wantedDy = 0;
    PlayerMouseDelta(&wantedDx, &wantedDy);
    const uint8_t controls = ControlsRead();
    // A held key replaces the mouse on its axis only. With opposite keys held, down and right win
    // because they are tested last.
    if (controls & CONTROL_UP) wantedDy = -kKeyMove;
    if (controls & CONTROL_DOWN) wantedDy = kKeyMove;
    if (controls & CONTROL_LEFT) wantedDx = -kKeyMove;
    if (controls & CONTROL_RIGHT) wantedDx = kKeyMove;

    // Set or cleared afresh each step, so the flag follows the player's countdown without separate
    // code for its end.
    if (PlayerInvulnerability() > 0) {
        ship->flags = static_cast<uint16_t>(ship->flags | ObjInactive);
    } else {
        ship->flags = static_cast<uint16_t>(ship->flags & ~ObjInactive);
    }
    ship->dx = ValueClamp(wantedDx * kMouseScale, kShipMaxDx);
    ship->dy = ValueClamp(wantedDy * kMouseScale, kShipMaxDy);

    const bool bonus = ShipOnBonusStage();
    if (bonus) {
        ShipTiltBonus(ship);
    } else {
        ShipTiltNormal(ship);
    }

    // Each axis is moved and tested by itself. A false result ends the update before the ship is
    // used again or can fire.
    if (!ObjectMoveAxis(ship, &ship->x, &ship->dx, PlayerShipMoveBlocked, nullptr)) return;
    if (!ObjectMoveAxis(ship, &ship->y, &ship->dy, PlayerShipMoveBlocked, nullptr)) return;

    if ((MouseLeftHeld() || (controls & CONTROL_FIRE)) && ship->timer == 0) {
        const int32_t gunX = bonus ? ship->x : ship->x + 8 * kPixelUnits;
        ObjectSpawn(TypeShot, gunX, ship->y - 8 * kPixelUnits, 0);
        SfxPlay(kGunSound, kGunPriority);
        GameEventNotify(EVENT_PLAYER_FIRED, 0);
        // Fire power 0, 1 and 2 give reloads of 10, 7 and 4. Each passes through 3, the value that
        // WingmanUpdate waits for.
        ship->timer = kGunReload - kGunReloadPerPower * PlayerPower();
    }
    if ((MouseRightHeld() || (controls & CONTROL_SPECIAL)) && ship->misc == 0) {
        PlayerFireSpecial(ship);
        GameEventNotify(EVENT_PLAYER_FIRED, 0);
    }
}

void PlayerFireSpecial(GameObject* object) {
    // Only a ship keeps its special reload in misc; on a wingman, for example, the same field
    // holds its side.
    if (object->type != TypeShip) return;
    const int32_t x = object->x;
    const int32_t y = object->y;
    switch (PlayerWeapon()) {
        case 1:
            // The volley is always five missiles, even with fewer rounds left; PlayerUseAmmo then
            // just empties the weapon.
            for (int32_t i = 0; i < kMissileCount; ++i) ObjectSpawn(TypeGuidedMissile, x, y - 20 * kPixelUnits, 0);
            SfxPlay(3, 1000);
            object->misc = 15;
            PlayerUseAmmo(5);
            break;
        case 2: {
            // Scatters the shots up to 4 px to either side and 12 to 20 px ahead. With misc left
            // at 0 the gun fires on every step the trigger is held.
            const int32_t offsetX = RandomInt(8 * kPixelUnits);
            const int32_t offsetY = RandomInt(8 * kPixelUnits);
            ObjectSpawn(TypeAutocannonShot, x + 4 * kPixelUnits - offsetX, y - 12 * kPixelUnits - offsetY, 0);
            SfxPlay(10, 800);
            object->misc = 0;
            PlayerUseAmmo(1);
            break;
        }
        case 3:
            for (int32_t pellet = 0; pellet < kPelletCount; ++pellet) {
                // The pellet's number, 0-4, goes along as the last argument, the one thing that
                // tells the five spawns apart.
                ObjectSpawn(TypeShotgunPellet, x, y - 20 * kPixelUnits, pellet);
            }
            SfxPlay(14, 1000);
            object->misc = 15;
            PlayerUseAmmo(1);
            break;
        case 4:
            // Spawns just the lowest segment; BeamUpdate grows the rest upward from it.
            ObjectSpawn(TypeBeamSegment, x, y - 32 * kPixelUnits, 0);
            SfxPlay(11, 1000);
            object->misc = 10;
            PlayerUseAmmo(1);
            break;
        case 5:
            ObjectSpawn(TypeWarhead, x, y - 32 * kPixelUnits, 0);
            SfxPlay(12, 1000);
            object->misc = 30;
            PlayerUseAmmo(1);
            break;
        default:
            break;
    }
}

void ShotUpdate(GameObject* shot) {
    shot->x += shot->dx;
    shot->y += shot->dy;
    // The box is still the one from the step's start.
    if (ObjectOutOfField(shot)) {
        // Returns at once, as the freed record must not go on to the hit test.
        ObjectFree(shot);
        return;
    }
    ProjectileHitAndExpire(shot);
}

void GuidedMissileUpdate(GameObject* missile) {
    missile->x += missile->dx;
    missile->y += missile->dy;
    if (missile->dy > kMissileClimb) missile->dy -= kMissileThrust;
    if (missile->y < 0) {
        ObjectFree(missile);
        return;
    }
    // Steers toward the ship's column, not toward a target, so the player guides the missile by
    // moving sideways. The random turn, below 2 px a step, differs per missile and pulls a volley
    // apart. With no ship it keeps its sideways speed.
    if (PlayerShip != nullptr) {
        if (missile->x < PlayerShip->x) {
            const int32_t turn = RandomInt(kMissileSteer);
            missile->dx += turn;
        } else if (missile->x > PlayerShip->x) {
            const int32_t turn = RandomInt(kMissileSteer);
            missile->dx -= turn;
        }
    }
    missile->dx = ValueClamp(missile->dx, kMissileMaxDx);
    ParticleSpawn(2, missile->x - missile->dx, missile->y - missile->dy, 64, 31);
    // Above 4 px a step a second puff, one and a half steps back, closes the gap in the trail.
    if (missile->dy < kMissileFastSmoke) {
        ParticleSpawn(2, missile->x - missile->dx - missile->dx / 2, missile->y - missile->dy - missile->dy / 2, 64,
                      31);
    }
    // Comes last because the hit may end the missile, whose position the smoke still needs.
    ProjectileHitAndExpire(missile);
}

void BeamUpdate(GameObject* segment) {
    // Freed above the field, a segment does nothing more: its successor
    // could otherwise take this very record.
    if (segment->y < 0) {
        ObjectFree(segment);
        return;
    }
    const int32_t timerBefore = segment->timer;
    --segment->timer;
    // A segment acts only when its timer runs out. First it hits and spawns its successor, 8 steps
    // later it moves to its last frame, and one step after that it is freed.
    if (timerBefore != 1) return;
    const uint8_t animBefore = segment->anim;
    ++segment->anim;
    if (animBefore == 0) {
        const uint32_t serial = segment->serial;
        ProjectileHitAndExpire(segment);
        // A segment ended by its hit spawns no successor, so the beam stops at the first target.
        if (!ObjectStillSame(segment, serial)) return;
        ObjectSpawn(TypeBeamSegment, segment->x, segment->y - kBeamStep, 0);
        if (!ObjectStillSame(segment, serial)) return;
        segment->timer = kBeamHoldSteps;
    } else if (animBefore == 1) {
        segment->timer = 1;
    } else {
        ObjectFree(segment);
    }
}

void BlastUpdate(GameObject* blast) {
    ++blast->anim;
    if (blast->anim > kBlastLastFrame) {
        ObjectFree(blast);
        return;
    }
    // The frame rises each step, so the damage falls in a single step: 30 passes over the targets.
    // The rest of the animation, up to frame 27, is only for show.
    if (blast->anim != kBlastBurstFrame) return;
    const uint32_t serial = blast->serial;
    for (int32_t pass = 0; pass < kBlastHits; ++pass) {
        ObjectHitAllTargets(blast);
        // A pass may end the blast itself; further passes would then work on a record that is no
        // longer this blast.
        if (!ObjectStillSame(blast, serial)) return;
    }
}

void WingmanUpdate(GameObject* wingman) {
    if (wingman->timer > 0) --wingman->timer;
    wingman->x += wingman->dx;
    wingman->y += wingman->dy;
    if (PlayerShip == nullptr) return;
    int32_t postX = PlayerShip->x - kWingmanPost;
    // Side 1 is the right post, 32 px from the ship. When only one wingman is left it switches to
    // the left post, starting with the next step.
    if (wingman->misc == 1) {
        postX = PlayerShip->x + kWingmanPost;
        if (PlayerWingmen() == 1) wingman->misc = 0;
    }
    const int32_t postY = PlayerShip->y;
    WingmanSteerAxis(wingman->x, postX, &wingman->dx);
    WingmanSteerAxis(wingman->y, postY, &wingman->dy);
    // The ship's timer stands at 3 for one step per shot. The wingman's own reload of 10 thins
    // this out: under steady fire it joins every shot at power 0, every second at power 1 (14
    // steps) and every third at power 2 (12 steps).
    if (PlayerShip->timer == kWingmanFiresAtGunTimer && wingman->timer == 0) {
        ObjectSpawn(TypeShot, wingman->x, wingman->y - 10 * kPixelUnits, 0);
        SfxPlay(kGunSound, kGunPriority);
        wingman->timer = kWingmanReload;
    }
}
