#include "space_demo_bot.h"

#include <algorithm>
#include <cmath>

#include "spacegame/ship_weapons.h"
#include "spacegame/space_state.h"
#include "tile3d/world.h"

namespace {

constexpr int kJumpWaitMin = 500, kJumpWaitRange = 1500;  // steps between jumps
constexpr double kThreatAhead = 4.0;                      // cells a falling bomb is watched from
constexpr double kThreatWidth = 0.9;                      // cells either side of the ship
constexpr double kDodge = 1.6;                            // cells to slide out of the way
constexpr double kLinedUp = 0.25;                         // cells: close enough to fire
constexpr double kVelocityPerUnit = 3.0;                  // the speed wanted per unit still to go
constexpr float kMaxVelocity = 9.0f;
constexpr s16 kFirstPickup = 73, kLastPickup = 79;

bool is_bomb(s16 sprite) { return sprite >= SPRITE_BOMB && sprite <= SPRITE_FALLING_BODY; }
bool is_pickup(s16 sprite) { return sprite >= kFirstPickup && sprite <= kLastPickup && sprite % 2 == 1; }

// The nearest bomb falling onto the ship, -1 when none.
s32 threat() {
    const double cell = scene_cell();
    s32 nearest = -1;
    for (u16 object : object_pools.bombs) {
        const WorldObject& o = objects[object];
        if (is_parked(object) || !is_bomb(o.sprite)) continue;
        const bool ahead = o.z < ship.z + 1.0 && o.z > ship.z - kThreatAhead * cell;
        if (ahead && std::fabs(o.x - ship.x) < kThreatWidth * cell && (nearest < 0 || o.z > objects[nearest].z))
            nearest = object;
    }
    return nearest;
}

// The ship's cell column holds no standing base: its shots fly out.
bool over_gap() {
    const s32 column = static_cast<s32>(ship.x / scene_cell()) - BASE_FIRST_COLUMN;
    if (column < 0 || column >= 4 * BASE_COUNT) return true;
    return column % 4 >= 2 || bases[column / 4].stage >= 3;
}

// The nearest pickup on its way down, -1 when none.
s32 pickup() {
    for (u16 object : object_pools.bombs)
        if (!is_parked(object) && is_pickup(objects[object].sprite) && objects[object].z < ship.z) return object;
    return -1;
}

// The enemy to go for: the lowest (nearest the ship) of those closest
// across, scored by distance across plus height in the formation.
s32 prey() {
    const double cell = scene_cell();
    s32 best = -1;
    double best_score = 0.0;
    for (s32 slot = 0; slot < ENEMY_POOL; ++slot) {
        const s32 object = object_pools.enemies[slot];
        if (is_parked(object)) continue;
        const WorldObject& o = objects[object];
        if (o.x < ship.x_min || o.x > ship.x_max) continue;
        const double bonus = slot == formation.mothership_slot ? cell : 0.0;  // the mothership is worth a detour
        const double score = std::fabs(o.x - ship.x) + (ship.z - o.z) * 0.5 - bonus;
        if (best < 0 || score < best_score) {
            best = object;
            best_score = score;
        }
    }
    return best;
}

}  // namespace

SpaceDemoBot::SpaceDemoBot(uint32_t seed) : random_(seed), jump_wait_(kJumpWaitMin) {}

double SpaceDemoBot::choose_target(bool& may_fire) {
    const double cell = scene_cell();
    may_fire = false;
    const s32 bomb = threat();
    if (bomb >= 0) {
        // Out of the way, toward the side with more room.
        const double x = objects[bomb].x;
        const double left = x - kDodge * cell, right = x + kDodge * cell;
        const bool go_left = ship.x < x ? left >= ship.x_min : right > ship.x_max;
        return go_left ? left : right;
    }
    const s32 gift = pickup();
    if (gift >= 0) return objects[gift].x;
    const s32 enemy = prey();
    if (enemy < 0) return ship.x;
    may_fire = true;
    return objects[enemy].x;
}

uint8_t SpaceDemoBot::steer_to(double x) const {
    const double wanted = std::clamp((x - ship.x) * kVelocityPerUnit, -double(kMaxVelocity), double(kMaxVelocity));
    if (ship.x_velocity < wanted - 0.5) return INPUT_RIGHT;
    if (ship.x_velocity > wanted + 0.5) return INPUT_LEFT;
    return 0;
}

uint8_t SpaceDemoBot::next_step() {
    bool may_fire = false;
    const double x = choose_target(may_fire);
    uint8_t input = steer_to(x);
    if (may_fire && std::fabs(x - ship.x) < kLinedUp * scene_cell() && over_gap()) input |= INPUT_FIRE;
    if (--jump_wait_ <= 0) {
        input |= INPUT_JUMP;
        jump_wait_ = kJumpWaitMin + static_cast<int>(random_() % kJumpWaitRange);
    }
    return input;
}
