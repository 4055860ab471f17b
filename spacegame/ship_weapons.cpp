/*
 * Moves the ship and its shots through one step of play, with speeds and waits scaled by
 * time_step. Fire_Weapon takes parked objects from the shots pool and stores each shot's speed
 * and, for the special weapons, its kind in the object's parameters. Move_Shots later reads them
 * back to fly each shot, and hands those still in flight to Shot_Hits. Steer_Ship and Run_Jump
 * only change the ship's state; Bank_Ship turns that state into the sprite and position of its
 * object, so it belongs after them.
 */
#include "spacegame/ship_weapons.h"

#include <algorithm>
#include <cmath>

#include "crt_random.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/hits_scoring.h"
#include "spacegame/space_state.h"
#include "tile3d/world_objects.h"

// Indexed by progress.weapon. Row 0 is the weapon that uses no ammunition and that the others fall
// back to when theirs runs out.
const WeaponInfo WeaponTable[WEAPONS] = {
    {1, 100, 18.0f, 7.0f, 0, 1},  {2, 100, 18.0f, 7.0f, 50, 2}, {1, 75, 18.0f, 7.0f, 40, 3},
    {3, 100, 18.0f, 7.0f, 25, 4}, {1, 60, 35.0f, 20.0f, 15, 5},
};

namespace {

constexpr float kMaxVelocity = 9.0f;
constexpr double kJumpRate = 0.05, kJumpEnd = 3.14, kJumpHeight = 7.0;
constexpr s32 kJumpSound = 22;
constexpr double kTwinOffset = 1.0;
constexpr s32 kPiercingTrailTimer = 70, kTrailInterval = 60, kTrailKinds = 5;
constexpr s32 kFirstTrailDebris = 15;
constexpr double kSpreadDrift = 0.5;
constexpr s32 kFarEndRowsFromBegin = 13, kReturnedRowsFromEnd = 3;
constexpr double kShipReach = 1.0, kReturnJumpClear = 0.3;
constexpr float kBankFactor = 0.5555556f;

enum : u8 { WEAPON_TWIN = 1, WEAPON_RETURNING = 2, WEAPON_SPREAD = 3, WEAPON_PIERCING = 4 };

// Shot k of a press of the current weapon, in a free shots-pool object;
// false when none is free.
bool create_shot(s32 k) {
    const s32 shot = first_parked(object_pools.shots);
    if (shot < 0) return false;
    const u8 weapon = progress.weapon;
    objects[shot].sprite = static_cast<s16>(SPRITE_SHOT + weapon);
    apply_sprite_definition(shot);
    double x = ship.x;
    // The twin's shots start 1.0 to the left and 1.0 to the right of the ship.
    if (weapon == WEAPON_TWIN) x += k == 0 ? -kTwinOffset : kTwinOffset;
    place_object(shot, x, ship.height + 0.5, ship.z - 0.5);
    parameter(shot, 11) = WeaponTable[weapon].speed;
    if (weapon == WEAPON_RETURNING) parameter(shot, 4) = SHOT_RETURNING_OUT;
    // The three shots get consecutive kinds, from which fly tells their paths: the first drifts
    // left, the second goes straight, the third drifts right.
    if (weapon == WEAPON_SPREAD) parameter(shot, 4) = static_cast<s16>(SHOT_SPREAD_FIRST + k);
    if (weapon == WEAPON_PIERCING) {
        parameter(shot, 4) = SHOT_PIERCING;
        parameter(shot, 5) = kPiercingTrailTimer;
        parameter(shot, 6) = 0;
    }
    return true;
}

// The piercing shot leaves a trail of sparks of five colours in turn.
void trail(s32 shot) {
    s16& timer = parameter(shot, 5);
    // The timer counts tenths: at a time_step of 1.0 the first spark comes after 7 steps, the next
    // ones after 6 each. Truncation takes off at least 1 in any step that advances time, so very
    // short steps cannot stall it.
    timer = static_cast<s16>(saturating_trunc(timer - time_step * 10));
    if (timer > 0) return;
    timer = kTrailInterval;
    s16& colour = parameter(shot, 6);
    const s32 age_step = 1 + crt_rand() % 2;
    const WorldObject& s = objects[shot];
    Spawn_Debris(kFirstTrailDebris + colour, age_step, 3, 3, s.x, s.y, s.z, 1);
    // The colour runs 0 to 4 and wraps, giving debris kinds 15 to 19.
    colour = static_cast<s16>(colour + 1 < kTrailKinds ? colour + 1 : 0);
}

// A shot's flight of one step, up to its hits; false when it has ended.
bool fly(s32 shot) {
    WorldObject& s = objects[shot];
    s16& kind = parameter(shot, 4);
    const double distance = parameter(shot, 11) * time_step * 0.01;
    // Smaller z is toward the far end, so only a returning shot on its way back adds to z. A speed
    // of 100 covers 1.0 in a time_step of 1.0.
    s.z += kind == SHOT_RETURNING_IN ? distance : -distance;
    if (kind == SHOT_SPREAD_FIRST) s.x -= time_step * kSpreadDrift;
    if (kind == SHOT_SPREAD_FIRST + 2) s.x += time_step * kSpreadDrift;
    if (kind == SHOT_PIERCING) trail(shot);
    // A standing base stops every kind of shot, the piercing one and the returning one on either
    // leg included.
    if (Standing_Base_At(s.x, s.z)) {
        Damage_Base(1, s.x, s.y, s.z);
        park_object(shot);
        return false;
    }
    const double cell = scene_cell();
    if (s.z < (scene_rows() - kFarEndRowsFromBegin) * cell) {
        if (kind != SHOT_RETURNING_OUT) {
            park_object(shot);
            return false;
        }
        // kind refers to the object's own parameter, so the turn lasts into later steps; the shot
        // then goes on through the return checks below.
        kind = SHOT_RETURNING_IN;
    }
    if (kind != SHOT_RETURNING_IN) return true;
    if (s.z > (scene_rows() - kReturnedRowsFromEnd) * cell) {
        park_object(shot);
        return false;
    }
    // On its way back the shot kills the ship when both distances are under 1.0. A jump of 0.3 or
    // higher lets it pass beneath.
    if (std::fabs(ship.z - s.z) < kShipReach && std::fabs(ship.x - s.x) < kShipReach && !ship.dying &&
        !attract_mode && ship.jump_height < kReturnJumpClear) {
        park_object(shot);
        Kill_Player();
        return false;
    }
    return true;
}

}  // namespace

// The floor has to be exactly 0, because Fire_Weapon fires only when the cooldown equals 0.
void Cool_Weapon() { ship.fire_cooldown = static_cast<float>(std::max(ship.fire_cooldown - time_step, 0.0)); }

void Run_Jump(u8 jump) {
    if (jump && !ship.jumping && (progress.jumps_left > 0 || attract_mode)) {
        ship.jumping = 1;
        --progress.jumps_left;
        ship.jump_phase = 0.0f;
        Play_Sound_Effect(kJumpSound);
    }
    if (!ship.jumping || ship.dying) {
        ship.jump_height = 0.0f;
        return;
    }
    // The jump is half a sine wave: at 0.05 per time unit the phase needs about 63 units to reach
    // 3.14, with the top of 7.0 halfway.
    ship.jump_phase = static_cast<float>(ship.jump_phase + time_step * kJumpRate);
    if (ship.jump_phase >= kJumpEnd) ship.jumping = 0;
    ship.jump_height = static_cast<float>(std::sin(static_cast<double>(ship.jump_phase)) * kJumpHeight);
}

void Fire_Weapon(u8 fire) {
    const WeaponInfo& w = WeaponTable[progress.weapon];
    // Letting go of the trigger shortens the wait to the weapon's cap, so tapping can fire faster
    // than holding.
    if (!fire && ship.fire_cooldown > w.cap) ship.fire_cooldown = w.cap;
    if (!fire || ship.fire_cooldown != 0.0f || ship.jumping) return;
    // The wait starts even if the pool turns out to be full; such a press makes no sound and costs
    // no ammunition.
    ship.fire_cooldown = w.cooldown;
    bool fired = false;
    for (s32 k = 0; k < w.shots; ++k) fired |= create_shot(k);
    if (!fired) return;
    Play_Sound_Effect(w.sound);
    if (progress.weapon == 0) return;
    // One press costs one unit of ammunition, however many shots it made.
    if (--progress.ammo <= 0) progress.weapon = 0;
}

void Steer_Ship(u8 input) {
    float& v = ship.x_velocity;
    if (input & INPUT_LEFT) v = static_cast<float>(v - 2 * time_step);
    if (input & INPUT_RIGHT) v = static_cast<float>(v + 2 * time_step);
    // Drag of 1 per time unit works against the push of 2, so a held key gains 1 net: from rest, 2
    // is added and 1 taken off. Stopping at 0 keeps drag from reversing the ship.
    if (v < 0.0f) v = static_cast<float>(std::min(v + time_step, 0.0));
    else if (v > 0.0f) v = static_cast<float>(std::max(v - time_step, 0.0));
    v = std::clamp(v, -kMaxVelocity, kMaxVelocity);
    ship.x = std::clamp(static_cast<float>(ship.x + v * time_step / 15), ship.x_min, ship.x_max);
}

void Move_Shots() {
    for (s32 i = 0; i < SHOT_POOL; ++i) {
        const s32 shot = object_pools.shots[i];
        // When fly returns false it has already parked the shot, so there are no hits to test.
        if (is_parked(shot) || !fly(shot)) continue;
        Shot_Hits(shot);
        // Shot_Hits may have parked the shot, and placing it again would undo that.
        if (!is_parked(shot)) place_object(shot, objects[shot].x, objects[shot].y, objects[shot].z);
    }
}

void Bank_Ship() {
    float& v = ship.x_velocity;
    // During a camera flight the ship is pushed to the right up to the top speed, which makes it
    // bank without any input.
    if (camera_flight())
        v = std::clamp(static_cast<float>(v + 2 * time_step), -kMaxVelocity, kMaxVelocity);
    s16 sprite = SPRITE_SHIP;
    // Left banks use sprites 2 to 7 and right banks 8 to 13: a speed of 4.5 gives 2.5, cut to 2,
    // so sprite 4 or 10.
    if (v < 0.0f) sprite = static_cast<s16>(2 + static_cast<s32>(-v * kBankFactor));
    else if (v > 0.0f) sprite = static_cast<s16>(8 + static_cast<s32>(v * kBankFactor));
    const s32 object = object_pools.ship;
    objects[object].sprite = sprite;
    apply_sprite_definition(object);
    // The jump is added only to the drawn object; ship.height itself stays at the resting height.
    place_object(object, ship.x, ship.height + ship.jump_height, ship.z);
}
