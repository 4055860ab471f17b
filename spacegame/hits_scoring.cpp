/*
 * Settles what shots, bombs and the invasion do to enemies, bases and the ship, and keeps the
 * score and the debris that go with it. A base lives in two places, its stage and hit points in
 * bases and its look and height in the world cells; next_stage changes both, while the tests for a
 * standing base read the height. Shot_Hits leads through destroy_enemy to Add_Score, and
 * Check_Extra_Life later compares the new score with the one it saw last. Kill_Player and
 * formation.alive set the conditions that Run_Death_Sequence and Check_Level_End wait on, and both
 * hold back until the bombs pool is empty.
 */
#include "spacegame/hits_scoring.h"

#include <cmath>

#include "crt_random.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "spacegame/formation_motion.h"
#include "spacegame/ship_weapons.h"
#include "spacegame/space_state.h"
#include "tile3d/world_objects.h"

namespace {

constexpr s16 kBlankHeight = -11;     // every cell but the bases' row
// Also the dividing line for a standing base: its stages are -6, -7 and -8, above this height,
// while ruins, gaps and blank cells are not.
constexpr s16 kFlattenedHeight = -10; // a destroyed base or a gap
constexpr s16 kStandingHeight = -6;   // an intact base; each stage one lower
// Stage 1 shows tiles 4 and 9, stage 2 tiles 5 and 10.
constexpr s16 kTileBase = 3, kTileBaseRight = 8;         // intact; + stage when damaged
constexpr s16 kTileRuin = 2, kTileRuinRight = 7;
constexpr s16 kTileGap = 1, kTileGapRight = 6;
constexpr u8 kFullBrightness = 15;
constexpr s32 kDestroyedStage = 3;
constexpr s32 kRuinDebris = 5;
constexpr double kErosionInterval = 2.0;
constexpr s32 kDebrisRoom = 10;       // free particles an optional one leaves
constexpr s32 kDebrisLife = 150;
constexpr s32 kHitSmokeTimer = 85;
constexpr s16 kFallingBodySpeed = 45;
constexpr s16 kPickupSpeed = 25;
constexpr s16 kFirstPickupSprite = 73;
constexpr s32 kPickupKinds = 4;
constexpr double kPickupHeight = -10.0;
constexpr float kDeathTime = 100.0f, kDeathWait = 5.0f;
constexpr float kLevelEndTime = 75.0f;
constexpr float kExtraLifeBanner = 80.0f;
constexpr s16 kFirstHighEnemySprite = 50;
// Distances to either side of the shot, compared strictly: an enemy exactly 1.0 away in depth is
// missed.
constexpr double kEnemyHitDepth = 1.0, kEnemyHitWidth = 1.5, kBombHitSize = 0.7;

enum : s32 {
    SOUND_ENEMY = 14, SOUND_BOMB = 15, SOUND_BASE = 16, SOUND_SHIP = 17, SOUND_MOTHERSHIP = 18,
    SOUND_PICKUP = 19, SOUND_FALLING_ENEMY = 20, SOUND_EXTRA_LIFE = 21, SOUND_LEVEL_END = 7,
};

// Cells are stored row by row. There is no range check here, so a position from outside must pass
// cell_in_grid first, as in Standing_Base_At.
WorldCell& cell_at(s32 row, s32 column) { return world[row * level_settings.world_width + column]; }

void set_lower(WorldCell& cell, s16 height) {
    for (s16& corner : cell.lower) corner = height;
}

void set_cell(s32 row, s32 column, s16 tile, s16 height) {
    WorldCell& cell = cell_at(row, column);
    cell.tile = tile;
    set_lower(cell, height);
}

s32 base_row() { return scene_rows() - BASE_ROWS_FROM_END; }
// A base takes two columns and the gap after it two more, hence the step of 4.
s32 base_column(s32 b) { return BASE_FIRST_COLUMN + 4 * b; }

// The next damage stage of base b: new tiles and lower heights, and a ruin
// lets the gap on its right be seen as its own.
void next_stage(s32 b) {
    BaseState& base = bases[b];
    ++base.stage;
    const s32 row = base_row(), column = base_column(b);
    if (base.stage < kDestroyedStage) {
        // A surviving stage gets a full set of hit points, so a base has to be worn down three
        // times before it is a ruin.
        base.hit_points = BASE_HIT_POINTS;
        const s16 height = static_cast<s16>(kStandingHeight - base.stage);
        set_cell(row, column, static_cast<s16>(kTileBase + base.stage), height);
        set_cell(row, column + 1, static_cast<s16>(kTileBaseRight + base.stage), height);
        return;
    }
    set_cell(row, column, kTileRuin, kFlattenedHeight);
    set_cell(row, column + 1, kTileRuinRight, kFlattenedHeight);
    // Just the tile changes, as the gap is already flat. The last base has no gap to its right.
    if (b < BASE_COUNT - 1) cell_at(row, column + 2).tile = kTileGapRight;
}

// The rubble of a base's stage giving way.
void base_rubble(s32 b, double height) {
    const s32 cell = level_settings.cell_size;
    // Read before next_stage raises it, so the rubble starts at the height of the stage that is
    // giving way.
    const double stage = bases[b].stage;
    for (s32 i = 0; i < kRuinDebris; ++i) {
        const s32 kind = 10 + crt_rand() % 5;
        const s32 age_step = 2 + crt_rand() % 2;
        const s32 size = 9 + crt_rand() % 5;
        const s32 rise_step = 5 + crt_rand() % 10;
        const double x = base_column(b) * cell + crt_rand() % (2 * cell);
        const double z = base_row() * cell + crt_rand() % cell;
        Spawn_Debris(kind, age_step, size, rise_step, x, height + 3.0 - stage, z, 0);
    }
}

// A burst of debris where something was destroyed.
void explosion(double x, double height, double z) {
    // Debris kinds come in groups of five: 0 to 4 for explosions, 5 to 9 for smoke and 10 to 14
    // for rubble. The draws are separate statements because C++ does not fix the order in which
    // call arguments are evaluated.
    const s32 kind = crt_rand() % 5;
    const s32 age_step = 2 + crt_rand() % 2;
    const s32 size = 12 + crt_rand() % 7;
    const s32 rise_step = 6 + crt_rand() % 10;
    Spawn_Debris(kind, age_step, size, rise_step, x, height, z, 0);
}

// A bombs-pool object takes `sprite` at a position; its kind and speed set.
void launch_falling(s32 object, s16 sprite, double x, double height, double z, s16 kind, s16 speed) {
    objects[object].sprite = sprite;
    apply_sprite_definition(object);
    place_object(object, x, height, z);
    // Parameters 5 and 6 are not set here; a caller that needs one, such as the smoke timer of a
    // falling body, sets it after this call.
    parameter(object, 4) = kind;
    parameter(object, 7) = speed;
}

// The mothership leaves a weapon in the first free bombs-pool object.
void drop_pickup(const WorldObject& mothership_object) {
    const s32 object = first_parked(object_pools.bombs);
    // With the pool full the pickup is lost, and no Game_Rand draw is taken.
    if (object < 0) return;
    const s32 pick = Game_Rand() % kPickupKinds;
    // Pick 0 gives sprite 73 and weapon 1, pick 3 sprite 79 and weapon 4. Weapon 0 is not dropped;
    // Collect_Pickup recovers the number by subtracting PICKUP_KIND.
    launch_falling(object, static_cast<s16>(kFirstPickupSprite + 2 * pick), mothership_object.x, kPickupHeight,
                   mothership_object.z, static_cast<s16>(PICKUP_KIND + 1 + pick), kPickupSpeed);
}

void destroy_enemy(s32 slot) {
    // The enemy is still standing when this returns. The caller parks it afterwards, because its
    // position and sprite are read throughout.
    const s32 enemy = object_pools.enemies[slot];
    const WorldObject& e = objects[enemy];
    if (e.sprite == SPRITE_FALLING_ENEMY) {
        const s32 body = first_parked(object_pools.bombs);
        // Without a free object there is no falling body, but the hit scores just the same.
        if (body >= 0) {
            launch_falling(body, SPRITE_FALLING_BODY, e.x, e.y, e.z, BOMB_FALLING_BODY, kFallingBodySpeed);
            parameter(body, 5) = kHitSmokeTimer;
        }
    }
    explosion(e.x, e.y, e.z);
    // The mothership is not part of formation.alive, so shooting it neither speeds up the
    // formation nor helps to end the level.
    if (slot == formation.mothership_slot) {
        Add_Score(SCORE_MOTHERSHIP);
        Play_Sound_Effect(SOUND_MOTHERSHIP);
        drop_pickup(e);
    } else {
        if (e.sprite == SPRITE_FALLING_ENEMY) {
            Add_Score(SCORE_FALLING_ENEMY);
            Play_Sound_Effect(SOUND_FALLING_ENEMY);
        } else {
            Play_Sound_Effect(SOUND_ENEMY);
            Add_Score(e.sprite < kFirstHighEnemySprite ? SCORE_LOW_ENEMY : SCORE_HIGH_ENEMY);
        }
        --formation.alive;
    }
}

// A shot that is not piercing ends at its first hit.
void spend_shot(s32 shot) {
    if (parameter(shot, 4) != SHOT_PIERCING) park_object(shot);
}

void hit_enemies(s32 shot) {
    // Covers the whole pool, the mothership included. An ordinary shot is parked at its first hit,
    // which ends the loop, while a piercing one can destroy several enemies in one pass.
    for (s32 slot = 0; slot < ENEMY_POOL && !is_parked(shot); ++slot) {
        const s32 enemy = object_pools.enemies[slot];
        if (is_parked(enemy)) continue;
        const WorldObject &e = objects[enemy], &s = objects[shot];
        if (std::fabs(e.z - s.z) >= kEnemyHitDepth || std::fabs(e.x - s.x) >= kEnemyHitWidth) continue;
        destroy_enemy(slot);
        spend_shot(shot);
        park_object(enemy);
    }
}

// Shots pass through the other kinds, among them fragments, falling bodies and pickups.
bool shootable(s16 kind) { return kind == BOMB_HOMING_SLOW || kind == BOMB_HOMING || kind == BOMB_SPLITTING; }

void hit_bombs(s32 shot) {
    for (s32 i = 0; i < BOMB_POOL && !is_parked(shot); ++i) {
        const s32 bomb = object_pools.bombs[i];
        if (is_parked(bomb) || !shootable(parameter(bomb, 4))) continue;
        const WorldObject &b = objects[bomb], &s = objects[shot];
        if (std::fabs(b.z - s.z) >= kBombHitSize || std::fabs(b.x - s.x) >= kBombHitSize) continue;
        Play_Sound_Effect(SOUND_BOMB);
        const s32 kind = crt_rand() % 5;
        const s32 rise_step = 3 + crt_rand() % 4;
        Spawn_Debris(kind, 2, 4, rise_step, b.x, b.y, b.z, 0);
        Add_Score(SCORE_BOMB);
        spend_shot(shot);
        // A splitting bomb that is shot leaves just its two outer fragments. Split_Bomb parks the
        // bomb itself, and as fragments are not shootable a piercing shot cannot hit them in the
        // same pass.
        if (parameter(bomb, 4) == BOMB_SPLITTING) Split_Bomb(bomb, 1);
        else park_object(bomb);
    }
}

// The translucency of a particle through its life: faint at both ends.
u8 debris_fade(s32 age) {
    // A higher value is fainter: age 10 gives 3, 20 gives 2, 35 gives 1, 50 gives 0, and from 71
    // on it climbs back to 3.
    if (age < 15 || age > 130) return 3;
    if (age < 30 || age > 105) return 2;
    if (age < 40 || age > 70) return 1;
    return 0;
}

s32 next_threshold(s32 score) {
    for (s32 i = 0; i < EXTRA_LIFE_SEARCHED; ++i)
        if (ExtraLifeTable[i] > score) return ExtraLifeTable[i];
    return NO_EXTRA_LIFE;
}

}  // namespace

void Reset_Map() {
    // Blanks the whole map first and then lays the row of bases over it. The stages and hit points
    // in bases are not touched here.
    const s32 cells = level_settings.world_width * level_settings.world_height;
    for (s32 i = 0; i < cells; ++i) {
        WorldCell& cell = world[i];
        cell.tile = 0;
        set_lower(cell, kBlankHeight);
        for (s16& corner : cell.upper) corner = kBlankHeight;
        cell.light = 0;
        cell.brightness = kFullBrightness;
    }
    const s32 row = base_row();
    for (s32 b = 0; b < BASE_COUNT; ++b) {
        set_cell(row, base_column(b), kTileBase, kStandingHeight);
        set_cell(row, base_column(b) + 1, kTileBaseRight, kStandingHeight);
        if (b == BASE_COUNT - 1) break;
        set_cell(row, base_column(b) + 2, kTileGap, kFlattenedHeight);
        set_cell(row, base_column(b) + 3, kTileGapRight, kFlattenedHeight);
    }
}

bool Standing_Base_At(double x, double z) {
    const double cell = scene_cell();
    const s32 row = saturating_trunc(z / cell), column = saturating_trunc(x / cell);
    // One corner stands for the cell, since set_lower gives them all the same height. The range
    // check must come first, because cell_at reads straight from the array.
    return cell_in_grid(row, column) && cell_at(row, column).lower[0] > kFlattenedHeight;
}

void Damage_Base(u8 extra, double x, double height, double) {
    const double cell = scene_cell();
    // Four columns go to one base, so the gap counts toward the base on its left: a hit five
    // columns past the first gives 1.25, which is base 1.
    const s32 b = saturating_trunc((x / cell - BASE_FIRST_COLUMN) * 0.25);
    // Anything standing outside the four bases is no base of theirs.
    if (b < 0 || b >= BASE_COUNT) return;
    // Keeps a ruin from being counted down further, as erosion goes on calling for destroyed bases
    // too.
    if (cell_at(base_row(), base_column(b)).lower[0] <= kFlattenedHeight) return;
    BaseState& base = bases[b];
    if (--base.hit_points == 0) {
        Play_Sound_Effect(SOUND_BASE);
        // Must come before next_stage, which changes the stage the rubble is placed by.
        base_rubble(b, height);
        next_stage(b);
    }
    if (!extra) return;
    const s32 kind = 5 + crt_rand() % 5;
    const s32 age_step = 1 + crt_rand() % 2;
    const s32 size = 4 + crt_rand() % 2;
    const s32 rise_step = 6 + crt_rand() % 10;
    Spawn_Debris(kind, age_step, size, rise_step, x, height + 1.0 - base.stage,
                 base_row() * cell + level_settings.cell_size / 2, 0);
}

void Erode_Bases() {
    if (!formation.invasion) return;
    formation.erosion_timer = static_cast<float>(formation.erosion_timer - time_step);
    if (formation.erosion_timer > 0.0f) return;
    formation.erosion_timer = static_cast<float>(kErosionInterval);
    const double cell = scene_cell();
    // Aims at the seam between a base's two cells, which Damage_Base maps back to b: for base 2, 9
    // columns times 0.25 is 2.25. Erosion takes one hit point at a time, like a bomb, but without
    // the extra debris.
    for (s32 b = 0; b < BASE_COUNT; ++b)
        Damage_Base(0, (base_column(b) + 1) * cell, -10.0, base_row() * cell + level_settings.cell_size / 2);
}

void Shot_Hits(s32 shot) {
    // Enemies come first; a shot used up there is parked, so hit_bombs does nothing with it.
    hit_enemies(shot);
    hit_bombs(shot);
}

void Collect_Pickup(s32 kind) {
    Play_Sound_Effect(SOUND_PICKUP);
    const s32 weapon = kind - PICKUP_KIND;
    if (weapon < 0 || weapon >= WEAPONS) return;
    progress.weapon = static_cast<u8>(weapon);
    // The new weapon's ammunition replaces what was left instead of adding to it.
    progress.ammo = WeaponTable[weapon].ammo;
}

void Spawn_Debris(s32 kind, s32 age_step, s32 size, s32 rise_step, double x, double height, double z,
                  u8 only_if_room) {
    // Optional particles such as smoke give way when fewer than 10 are free, which keeps room for
    // explosions and rubble. Those may use the last one and are dropped when none is left.
    if (only_if_room && parked_count(object_pools.debris) < kDebrisRoom) return;
    const s32 object = first_parked(object_pools.debris);
    if (object < 0) return;
    objects[object].sprite = static_cast<s16>(SPRITE_DEBRIS + kind);
    apply_sprite_definition(object);
    place_object(object, x, height, z);
    // Parameter 4 is the age, 5 the full size, 6 the starting height, 7 the rise so far in
    // hundredths, and 8 and 9 what each update adds to age and rise.
    parameter(object, 4) = 0;
    parameter(object, 5) = static_cast<s16>(size);
    parameter(object, 6) = static_cast<s16>(saturating_trunc(height));
    parameter(object, 7) = 0;
    parameter(object, 8) = static_cast<s16>(age_step);
    parameter(object, 9) = static_cast<s16>(rise_step);
}

void Update_Debris() {
    for (u16 object : object_pools.debris) {
        if (is_parked(object)) continue;
        WorldObject& d = objects[object];
        const s32 age = parameter(object, 4);
        // The particle grows all its life, from 0.3 of its size at age 0 to almost the whole at
        // 150: size 12 goes from 3 to 11.
        const s16 size = static_cast<s16>((std::sin(age * 0.01) * 0.7 + 0.3) * parameter(object, 5));
        d.height = d.width = size;
        // Ageing goes by updates, not by time_step: with an age step of 2 the particle is parked
        // in its 76th update, at age 152.
        parameter(object, 4) = static_cast<s16>(age + parameter(object, 8));
        d.flag = debris_fade(parameter(object, 4));
        const double y = parameter(object, 6) - size / 2 + parameter(object, 7) * 0.01;
        parameter(object, 7) = static_cast<s16>(parameter(object, 7) + parameter(object, 9));
        if (parameter(object, 4) > kDebrisLife) park_object(object);
        else place_object(object, d.x, y, d.z);
    }
}

void Kill_Player() {
    Play_Sound_Effect(SOUND_SHIP);
    // Must come before the ship's height is overwritten, so that the debris starts where the ship
    // was.
    Spawn_Debris(0, 1, 17, 10, ship.x, ship.height, ship.z, 0);
    ship.dying = 1;
    ship.height = SHIP_DEAD_HEIGHT;
    ship.death_timer = kDeathTime;
}

void Run_Death_Sequence() {
    if (!ship.dying) return;
    ship.death_timer = static_cast<float>(ship.death_timer - time_step);
    if (ship.death_timer > 0.0f) return;
    // The life counts as lost once nothing is falling any more; otherwise this looks again after 5
    // time units. Just the flag is raised here, and lives and dying stay as they are.
    if (parked_count(object_pools.bombs) == BOMB_POOL) ship.life_lost = 1;
    else ship.death_timer = kDeathWait;
}

void Check_Level_End() {
    // A falling pickup or fragment also holds the level open, so the player can still catch or be
    // hit by it.
    if (ship.dying || formation.alive != 0 || parked_count(object_pools.bombs) != BOMB_POOL) return;
    if (level_end_timer == LEVEL_END_OFF) level_end_timer = kLevelEndTime;
    level_end_timer = static_cast<float>(level_end_timer - time_step);
    // Even with the time up, the level does not end until the ship has landed.
    if (level_end_timer > 0.0f || ship.jump_height != 0.0f) return;
    Play_Sound_Effect(SOUND_LEVEL_END);
    camera.level_complete = 1;
    camera.fly_target = LEVEL_END_TARGET_CELL * scene_cell();
}

void Check_Extra_Life() {
    SpaceProgress& p = progress;
    if (p.score > p.previous_score && !attract_mode) {
        if (p.score >= p.next_extra_life) {
            ++p.lives;
            Play_Sound_Effect(SOUND_EXTRA_LIFE);
            p.extra_life_banner = kExtraLifeBanner;
            // One life per threshold, however many steps in a row score.
            p.next_extra_life = next_threshold(p.score);
        }
    } else {
        // Whenever the score has not risen, and throughout attract mode, the threshold is worked
        // out again, so a score set back to a lower value gets its earlier thresholds back.
        p.next_extra_life = next_threshold(p.score);
    }
    p.previous_score = p.score;
}

void Add_Score(s32 points) { progress.score += progress.loop > 0 ? 2 * points : points; }
