/*
 * Moves the enemies and what falls from them over shared object pools, in which a parked object is
 * a free one. The formation moves by Move_Grid or Move_Rings, Escalate_Bombs and Drop_Bomb decide
 * when a standing enemy lets a bomb go, and Move_Bombs carries the bombs pool toward larger z
 * until a base, the ship or the field's end stops it. What an object is doing lives in its
 * numbered parameters: in the bombs pool 4 is the kind, 7 the speed, and 5 and 6 change meaning
 * with the kind.
 */
#include "spacegame/formation_motion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "crt_random.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/hits_scoring.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_state.h"
#include "tile3d/world_objects.h"

const BombKindInfo BombKind[BOMB_KIND_COUNT] = {{30, 25}, {31, 25}, {32, 16}, {33, 38}, {34, 25}, {35, 16}};

namespace {

constexpr double kDescent = 0.25;
constexpr s32 kInvasionRowsFromEnd = 5;
constexpr s32 kTurn = 6280;                 // a full turn in milliradians
constexpr double kSwayWidth = 15.0;
// The first factor is 1/1.1, so one escalation shortens the interval in the same proportion as it
// raises the chance.
constexpr double kEscalationFactor = 0.9090909090909092, kChanceFactor = 1.1;
constexpr double kMinInterval = 3.0, kMaxChance = 100.0;
constexpr s32 kDropperTries = 30;
constexpr s16 kFirstFragmentSprite = 36;
constexpr s32 kFragments = 3;
constexpr double kSineSwing = 15.0;
constexpr double kFragmentDrift = 0.125;
constexpr s32 kSmokeRate = 10, kSmokeInterval = 60;
constexpr double kShipReachDepth = 1.1, kShipReachWidth = 1.8, kJumpClear = 1.0;
constexpr s32 kSplitRowsFromEnd = 6, kGoneRowsFromEnd = 3;
constexpr s32 kMothershipKinds = 5;
constexpr s32 kMothershipLeftCell = 24, kMothershipRightCell = 50;
constexpr double kMothershipHeight = -11.0;
constexpr s32 kMothershipRowsFromEnd = 11;
constexpr s32 kMothershipSound = 23;

const LevelInfo& level() { return Level_Info(progress.level); }

s32 enemy(s32 slot) { return object_pools.enemies[slot]; }

// Every standing enemy back into its cells at the position it moved to.
void place_enemies() {
    // Runs over the whole enemies pool, not just the formation's slots, so a standing enemy that
    // did not move is simply placed where it was.
    for (u16 object : object_pools.enemies)
        if (!is_parked(object)) place_object(object, objects[object].x, objects[object].y, objects[object].z);
}

// The whole grid a step nearer the bases; the invasion when one gets there.
void descend() {
    const double invasion_depth = (scene_rows() - kInvasionRowsFromEnd) * scene_cell();
    bool invaded = false;
    for (s32 slot = 0; slot < formation.size; ++slot) {
        WorldObject& e = objects[enemy(slot)];
        if (is_parked(enemy(slot))) continue;
        e.z += kDescent;
        // One enemy past the line is enough, but the loop goes on so that the whole formation
        // takes the same step down.
        invaded |= e.z > invasion_depth;
    }
    if (!invaded) return;
    formation.invasion = 1;
    // An expired timer makes the next Erode_Bases call damage the bases at once instead of waiting
    // out an interval.
    formation.erosion_timer = 0.0f;
}

// The dropping enemy: 30 tries at random, then the first standing one; -1
// when none stands.
s32 find_dropper() {
    for (s32 i = 0; i < kDropperTries; ++i) {
        // Each try costs one draw, so a thinned formation uses up more of them. The size must be
        // above 0 here, which Drop_Bomb checks before calling.
        const s32 slot = Game_Rand() % formation.size;
        if (!is_parked(enemy(slot))) return slot;
    }
    // The fallback takes no draw and favours the lowest slot.
    for (s32 slot = 0; slot < formation.size; ++slot)
        if (!is_parked(enemy(slot))) return slot;
    return -1;
}

void drop_from(s32 bomb, s32 slot) {
    const char* kinds = level().bomb_kinds;
    // The level's string is a weighted list: with "0013" a straight bomb comes up half the time.
    // It must hold at least one digit, each from 0 to 5, because the digit indexes BombKind.
    const u32 pick = static_cast<u32>(Game_Rand()) % static_cast<u32>(std::strlen(kinds));
    const s32 kind = kinds[pick] - '0';
    const WorldObject& dropper = objects[enemy(slot)];
    objects[bomb].sprite = BombKind[kind].sprite;
    apply_sprite_definition(bomb);
    place_object(bomb, dropper.x, dropper.y + 0.5, dropper.z + 0.5);
    parameter(bomb, 4) = static_cast<s16>(kind);
    // The sine bomb's centre line in tenths of a unit: x 12.34 is kept as 123, and steer scales it
    // back by 0.1. Parameter 6 is the phase of its swing and starts at 0.
    parameter(bomb, 5) = static_cast<s16>(saturating_trunc(dropper.x * 10));
    parameter(bomb, 6) = 0;
    parameter(bomb, 7) = BombKind[kind].speed;
}

// A falling body trails smoke while the debris pool has room.
void smoke(s32 body) {
    // For a falling body parameter 5 is a smoke timer, not a position. It loses 10 per time unit,
    // so the 85 set by destroy_enemy gives the first puff after about 8.5 units and the reload of
    // 60 one about every 6.
    s16& timer = parameter(body, 5);
    timer = static_cast<s16>(saturating_trunc(timer - time_step * kSmokeRate));
    if (timer > 0) return;
    timer = kSmokeInterval;
    const s32 kind = 5 + crt_rand() % 5;
    const s32 age_step = 1 + crt_rand() % 2;
    const WorldObject& o = objects[body];
    Spawn_Debris(kind, age_step, 3, 3, o.x, o.y, o.z, 1);
}

// Sideways motion of a falling object by its kind.
void steer(s32 object) {
    WorldObject& o = objects[object];
    switch (parameter(object, 4)) {
        case BOMB_SINE: {
            s16& phase = parameter(object, 6);
            // The phase gains 0.3 radians per time unit. With a centre of 123 the bomb swings
            // between x 10.8 and 13.8.
            phase = static_cast<s16>(saturating_trunc(phase + time_step * 30));
            o.x = (parameter(object, 5) + std::sin(phase * 0.01) * kSineSwing) * 0.1;
            break;
        }
        case FRAGMENT_FIRST: o.x += time_step * kFragmentDrift; break;
        case FRAGMENT_LAST: o.x -= time_step * kFragmentDrift; break;
        case BOMB_HOMING_SLOW:
        case BOMB_HOMING: {
            // A homing bomb shifts at most a sixth of a unit per time unit. The min and max stop
            // it at the ship's x, where it would otherwise overshoot and jitter from side to side.
            const double reach = time_step / 6;
            if (o.x < ship.x) o.x = std::min(o.x + reach, static_cast<double>(ship.x));
            else if (o.x > ship.x) o.x = std::max(o.x - reach, static_cast<double>(ship.x));
            break;
        }
        default: break;
    }
}

bool reaches_ship(const WorldObject& o) {
    // Both distances are measured to either side of the ship. A jump of height 1 or more clears
    // the object, and a ship already dying is not hit a second time.
    return std::fabs(ship.z - o.z) < kShipReachDepth && std::fabs(ship.x - o.x) < kShipReachWidth && !ship.dying &&
           ship.jump_height < kJumpClear;
}

// One object of the bombs pool falls a step: it may hit a base, leave the
// field, reach the ship or split.
void fall(s32 object) {
    WorldObject& o = objects[object];
    const s16 kind = parameter(object, 4);
    o.z += parameter(object, 7) * time_step * 0.01;
    if (kind == BOMB_FALLING_BODY) smoke(object);
    steer(object);
    const double cell = scene_cell();
    // Bases are tested before the ship, and for whatever the pool holds, so a pickup that comes
    // down on a standing base is lost and damages it like a bomb.
    if (Standing_Base_At(o.x, o.z)) {
        Damage_Base(1, o.x, o.y, o.z);
        park_object(object);
        return;
    }
    if (o.z > (scene_rows() - kGoneRowsFromEnd) * cell) {
        park_object(object);
        return;
    }
    if (reaches_ship(o)) {
        // The kind was copied at the top, so it can still choose the outcome after the object is
        // freed. In attract mode the object disappears without killing the ship.
        park_object(object);
        if (kind >= PICKUP_KIND) Collect_Pickup(kind);
        else if (!attract_mode) Kill_Player();
        return;
    }
    // The split line lies three rows before the line where objects leave the field. Split_Bomb
    // frees the bomb, so it must not be placed again afterwards.
    if (kind == BOMB_SPLITTING && o.z > (scene_rows() - kSplitRowsFromEnd) * cell) {
        Split_Bomb(object, 0);
        return;
    }
    place_object(object, o.x, o.y, o.z);
}

void launch_mothership(s32 object) {
    const LevelInfo& l = level();
    const double cell = scene_cell();
    Play_Sound_Effect(kMothershipSound);
    // The delay is reloaded at launch but runs down only while the mothership is parked, so it
    // measures the gap between two flights.
    mothership.delay_timer = static_cast<float>(l.mothership_delay);
    // The step already includes time_step, which is why Move_Mothership adds it unscaled. It
    // starts out toward larger x and is negated for a launch from the right.
    mothership.x_step = static_cast<float>(l.mothership_speed * time_step * 0.01);
    --mothership.left;
    objects[object].sprite = static_cast<s16>(SPRITE_MOTHERSHIP + Game_Rand() % kMothershipKinds);
    apply_sprite_definition(object);
    const s32 side = Game_Rand() % 2;
    double x = kMothershipLeftCell * cell;
    if (side == 1) {
        x = kMothershipRightCell * cell;
        mothership.x_step = -mothership.x_step;
    }
    place_object(object, x, kMothershipHeight, (scene_rows() - kMothershipRowsFromEnd) * cell);
}

}  // namespace

void Move_Grid() {
    const double cell = scene_cell();
    // The fewer stand, the faster they go: at level speed 100, 48 enemies move at 2 and 8 enemies
    // at 10. The added 2 also keeps the divisor above 0 when none is left.
    const float speed = level().speed / static_cast<float>(formation.alive + 2);
    // Of the stored velocity just the direction counts; its size is worked out afresh.
    const float velocity = formation.x_velocity > 0.0f ? speed : -speed;
    float next = velocity;
    for (s32 slot = 0; slot < formation.size; ++slot) {
        if (is_parked(enemy(slot))) continue;
        WorldObject& e = objects[enemy(slot)];
        e.x += velocity * time_step;
        if (velocity > 0.0f && e.x >= SHIP_RIGHT_CELL * cell) {
            e.x = SHIP_RIGHT_CELL * cell;
            // The turn is noted for the next step, so the enemies later in the loop still move the
            // old way and the formation keeps together.
            next = -velocity;
        } else if (velocity < 0.0f && e.x <= SHIP_LEFT_CELL * cell) {
            e.x = SHIP_LEFT_CELL * cell;
            next = -velocity;
        }
    }
    if (next != velocity && !ship.dying && !formation.stop_descending) descend();
    // After the invasion starts the grid goes on sweeping but comes no nearer, so descend cannot
    // restart the erosion timer.
    if (formation.invasion) formation.stop_descending = 1;
    place_enemies();
    formation.x_velocity = next;
}

void Move_Rings() {
    const double cell = scene_cell();
    const float speed = level().speed / static_cast<float>(formation.alive + 3);
    formation.ring_angle = static_cast<float>(formation.ring_angle + speed * 0.05);
    const double sway = std::sin(static_cast<double>(formation.ring_angle)) * kSwayWidth;
    const double turn = speed * 8.0;
    for (s32 slot = 0; slot < formation.size; ++slot) {
        const s32 object = enemy(slot);
        if (is_parked(object)) continue;
        // For a ring enemy parameter 5 is its ring and parameter 4 its angle in milliradians.
        const s32 r = parameter(object, 5);
        if (r < 0 || r >= ENEMY_LINES) continue;
        const RingInfo& ring = RingFormation[r];
        s32 angle = saturating_trunc(parameter(object, 4) + ring.turn * turn);
        // One correction is enough for an ordinary step: 6300 becomes 20 and -50 becomes 6230. The
        // result also has to fit the 16-bit parameter.
        if (angle > kTurn) angle -= kTurn;
        if (angle < 0) angle += kTurn;
        // A speed no level file should hold could turn past a whole turn.
        if (angle < 0 || angle > kTurn) angle = (angle % kTurn + kTurn) % kTurn;
        parameter(object, 4) = static_cast<s16>(angle);
        const double a = angle * 0.001;
        place_object(object, RING_CENTRE_CELL * cell + ring.x_radius * std::sin(a) + sway, objects[object].y,
                     (scene_rows() - RING_ROWS_ABOVE_BASES) * cell + ring.z_radius * std::cos(a));
    }
}

void Escalate_Bombs() {
    BombState& b = bomb_state;
    b.escalation_timer = static_cast<float>(b.escalation_timer - time_step);
    // The timer runs on while the ship is dying, but the escalation waits until that is over.
    if (b.escalation_timer > 0.0f || ship.dying) return;
    // An interval of 33 becomes 30 while a chance of 10 becomes 11, until they stop at 3 and 100.
    b.interval = static_cast<float>(std::max(b.interval * kEscalationFactor, kMinInterval));
    b.escalation_timer = ESCALATION_TIME;
    b.chance = static_cast<float>(std::min(b.chance * kChanceFactor, kMaxChance));
}

void Drop_Bomb() {
    BombState& b = bomb_state;
    b.countdown = static_cast<float>(b.countdown - time_step);
    if (b.countdown > 0.0f || ship.dying) return;
    // Reloaded before the roll, so a failed roll costs a full interval. A chance of 100 succeeds
    // on each roll, since the roll is at most 99.
    b.countdown = b.interval;
    const s32 roll = Game_Rand() % 100;
    if (!(roll < b.chance) || formation.size <= 0) return;
    // With every enemy down each free object searches in vain: the draws
    // this takes are part of what a demo replays.
    for (u16 bomb : object_pools.bombs) {
        if (!is_parked(bomb)) continue;
        const s32 slot = find_dropper();
        if (slot < 0) continue;
        drop_from(bomb, slot);
        return;
    }
}

void Move_Bombs() {
    for (s32 i = 0; i < BOMB_POOL; ++i) {
        // Tested slot by slot because a split fills free slots during this loop: fragments put in
        // later slots already fall in this step, the others start in the next.
        const s32 object = object_pools.bombs[i];
        if (!is_parked(object)) fall(object);
    }
}

void Split_Bomb(s32 bomb, u8 skip_middle) {
    const WorldObject& o = objects[bomb];
    // Position and speed are copied first, since the first fragment may take over the bomb's own
    // object.
    const double x = o.x, y = o.y, z = o.z;
    const s16 speed = parameter(bomb, 7);
    // Freeing the bomb before the loop guarantees room for at least one fragment; when the pool
    // runs full, the rest are left out.
    park_object(bomb);
    for (s32 k = 0; k < kFragments; ++k) {
        if (skip_middle && k == 1) continue;
        const s32 fragment = first_parked(object_pools.bombs);
        if (fragment < 0) return;
        objects[fragment].sprite = static_cast<s16>(kFirstFragmentSprite + k);
        apply_sprite_definition(fragment);
        place_object(fragment, x, y, z);
        parameter(fragment, 4) = static_cast<s16>(FRAGMENT_FIRST + k);
        parameter(fragment, 7) = speed;
    }
}

void Move_Mothership() {
    const s32 object = enemy(formation.mothership_slot);
    WorldObject& o = objects[object];
    if (is_parked(object)) {
        mothership.delay_timer = static_cast<float>(mothership.delay_timer - time_step);
        // While a condition fails the timer stays expired, so the launch follows in the first step
        // that meets them all.
        if (mothership.delay_timer <= 0.0f && !ship.dying && formation.alive > 0 && mothership.left > 0)
            launch_mothership(object);
        return;
    }
    o.x += mothership.x_step;
    const double cell = scene_cell();
    if (o.x < kMothershipLeftCell * cell || o.x > kMothershipRightCell * cell) park_object(object);
    else place_object(object, o.x, o.y, o.z);
}
