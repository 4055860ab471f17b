/*
 * Moves the enemies through one logic step and settles their meetings with the player. The flags
 * in_house and waiting say what an enemy is doing, and Step_Enemies picks its step from them:
 * being eaten in Collide_Enemies starts a flight, the end of the flight starts a wait, and the end
 * of the wait lets it roam again. Ghosts and fruits share EnemyTable, ghosts first, and the same
 * roaming code. Random numbers are drawn along the way, so the order of the enemies and of the
 * tests before a draw decides which number goes where.
 */
#include "mazegame/ghosts.h"

#include <algorithm>
#include <cmath>

#include "mazegame/maze_directions.h"
#include "mazegame/maze_state.h"
#include "mazegame/player_state.h"
#include "shell/game_rand.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/error_box.h"
#include "tile3d/renderer.h"
#include "tile3d/world.h"
#include "tile3d/world_objects.h"

s32 ghost_value = FIRST_GHOST_VALUE;

namespace {

constexpr double kHouseDepth = 55.0;        // a waiting ghost hides this far below the house floor
// Must stay above zero: the wait is what takes the ghost from the top of its flight to below the
// house floor. At zero its height would already exceed the floor and it would roam at once.
constexpr double kReturnRelease = 1.0;      // release time of a ghost back from being eaten
constexpr float kFruitRelease = 140.0f;     // time an eaten fruit stays away
constexpr double kFruitParking = 5000.0;    // how far above its next spot an eaten fruit waits
constexpr double kGhostFlight = 250.0;      // how high an eaten ghost flies
constexpr double kGhostFlightSpeed = 4.0, kFruitFlightSpeed = 3.0;  // per unit of step time
constexpr float kTurnSlowdown = 20.0f;
constexpr s32 kDecisionChoices = 6;         // a crossing's draw: 0..3 a direction, 4 and 5 straight on
constexpr s32 kMaxAttempts = 30;
constexpr s32 kReverseDraw = 15, kReverseRefused = 7;  // a reverse candidate survives 8 of 15 draws
constexpr s32 kFruitSpotDraws = 30;
constexpr double kBlinkTime = 80.0;         // frightened ghosts blink once the time left is this short
constexpr s32 kBlinkPeriod = 15, kBlinkNormal = 7;
constexpr s32 kOutOfReach = 30;             // a player jumping this high is out of reach
constexpr s32 kGhostSound = 4, kFruitSound = 21;

constexpr s16 kGhostSprite = 120, kFrightenedSprite = 123, kEatenGhostSprite = 126;
constexpr s16 kFruitSprite = 140, kEatenFruitSprite = 143;

enum class Mode { waiting, flying, roaming, unused };

// Both flags set is a wait, in_house alone a flight, neither is roaming. The fourth combination
// gets no step and no collision.
Mode mode_of(const Enemy& e) {
    if (e.in_house) return e.waiting ? Mode::waiting : Mode::flying;
    return e.waiting ? Mode::unused : Mode::roaming;
}


// 0 sideways, 1 toward smaller z, 2 toward larger z.
s16 facing(u8 direction) {
    if (direction == DIRECTION_UP) return 1;
    if (direction == DIRECTION_DOWN) return 2;
    return 0;
}

// Ghost bodies 120, 130, 133, 136 by index mod 4.
s16 body_offset(s32 index) {
    // Index 1 gives 10, 2 gives 13 and 3 gives 16, spaced by three so that facing 0 to 2 can be
    // added. The first body is apart from the rest because 123 to 129 hold the frightened and
    // eaten sprites.
    const s32 k = index % 4;
    return static_cast<s16>(k == 0 ? 0 : 3 * k + 7);
}

void show_sprite(s32 index, s16 sprite, bool mirrored) {
    const s32 object = enemy_object[index];
    objects[object].sprite = sprite;
    apply_sprite_definition(object);
    // Written after the sprite definition is applied, so the values set here are the ones that
    // stand.
    objects[object].mirror = mirrored;
    objects[object].flip = 0;
}

// 126 for 200 up to 129 for 1600.
s16 eaten_ghost_sprite(s16 shown) {
    s16 sprite = kEatenGhostSprite;
    // One sprite further per doubling: for 800 the loop passes 200 and 400 and ends on 128. The
    // cap stops larger values at 129.
    for (s32 v = FIRST_GHOST_VALUE; v < shown && sprite < kEatenGhostSprite + 3; v *= 2) ++sprite;
    return sprite;
}

void roaming_sprite(s32 index) {
    const Enemy& e = EnemyTable[index];
    const s16 d = facing(e.direction);
    s16 sprite = static_cast<s16>(kFruitSprite + d);
    if (!e.is_fruit) {
        // Remainders 0 to 7 show the normal body and 8 to 14 the frightened one. With 44.6 left,
        // 44 % 15 is 14 and the ghost looks frightened; with 37.0 left the remainder is 7 and it
        // looks normal.
        const bool blink_normal = frightened_timer <= kBlinkTime &&
                                  static_cast<s32>(frightened_timer) % kBlinkPeriod <= kBlinkNormal;
        sprite = e.frightened && !blink_normal ? static_cast<s16>(kFrightenedSprite + d)
                                               : static_cast<s16>(kGhostSprite + d + body_offset(index));
    }
    // Left and right share facing 0, so the mirror flag is what tells them apart.
    show_sprite(index, sprite, e.direction == DIRECTION_RIGHT);
}

void start_fruit_animation(s32 index) {
    static constexpr const char* kName = "spr_animated_fruit_start";
    const s32 animation = find_sprite_animation(kName);
    if (animation < 0) fatal_error("Cant find animated sprite bitmap '%s'", kName);
    asign_animation_to_object(enemy_object[index], animation, 1, 0);
}

// A ghost in its house rises through the floor once its release time is up.
void step_waiting_ghost(s32 index) {
    Enemy& e = EnemyTable[index];
    // Set on each waiting step, because a flight ends above the place where the ghost was eaten,
    // not above the house.
    e.x = enemy_start.x;
    e.z = enemy_start.z;
    if (!start_timer_running()) {
        const double floor = floor_height_at(e.x, e.z);
        if (e.release_timer > 0.0f) {
            e.release_timer = std::max(0.0f, static_cast<float>(e.release_timer - time_step));
            e.height = floor - kHouseDepth;
        } else {
            // From 55 below the floor, at a third of a unit per unit of step time, the climb takes
            // about 165 units.
            e.height += time_step / 3.0;
            if (e.height > floor) {
                e.in_house = e.waiting = 0;
                // Frighten_Ghosts may have turned the ghost while it waited; matching the two
                // keeps that from counting as a turn on its first roaming step.
                e.previous_direction = e.direction;
            }
        }
    }
    // A waiting ghost shows its normal body even when already frightened; the frightened look
    // begins when it roams.
    show_sprite(index, static_cast<s16>(kGhostSprite + body_offset(index)), false);
}

// An eaten fruit reappears with its start animation and roams once that has
// played. True when it roams from this step.
bool step_waiting_fruit(s32 index) {
    Enemy& e = EnemyTable[index];
    if (start_timer_running()) return false;
    if (e.release_timer > 0.0f) {
        e.release_timer = static_cast<float>(e.release_timer - time_step);
        if (e.release_timer > 0.0f) return false;
        // Exactly zero keeps later steps out of this block, so the animation is started once per
        // wait. Those steps go straight to the loop test below.
        e.release_timer = 0.0f;
        start_fruit_animation(index);
        e.height = floor_height_at(e.x, e.z);
    }
    if (Object_EStuff[enemy_object[index]].loops != 0) return false;
    e.in_house = e.waiting = 0;
    return true;
}

// The next spot of an eaten fruit: where a ghost roams, else the house.
void park_fruit(Enemy& e) {
    // Borrowing the position of a ghost in the maze gives a spot an enemy can stand on. The draws
    // stop at the first ghost outside its house, so how many are used depends on the ghosts'
    // states. The modulo needs at least one ghost.
    for (s32 draw = 0; draw < kFruitSpotDraws; ++draw) {
        const Enemy& ghost = EnemyTable[Game_Rand() % ghost_count];
        if (ghost.in_house) continue;
        e.x = ghost.x;
        e.z = ghost.z;
        e.height = floor_height_at(e.x, e.z);
        return;
    }
    e.x = enemy_start.x;
    e.z = enemy_start.z;
    e.height = floor_height_at(e.x, e.z);
}

void step_flying(s32 index) {
    Enemy& e = EnemyTable[index];
    if (!start_timer_running()) {
        const double speed = time_step * (e.is_fruit ? kFruitFlightSpeed : kGhostFlightSpeed);
        // A flight always rises; flight_x and flight_z carry any drift across.
        e.x += e.flight_x * speed;
        e.height += speed;
        e.z += e.flight_z * speed;
        e.flight_distance -= speed;
        // The distance has to drop below zero, not just reach it: with a step time of 1, a ghost's
        // 250 units at 4 per step end on the 63rd step.
        if (e.flight_distance < 0.0) {
            e.waiting = 1;
            if (e.is_fruit) {
                park_fruit(e);
                // park_fruit leaves the fruit on the floor of its new spot. It is lifted far above
                // until step_waiting_fruit sets it down again for the start animation.
                e.height += kFruitParking;
                e.release_timer = kFruitRelease;
            } else {
                e.release_timer = kReturnRelease;
            }
        }
    }
    // For a fruit shown_score counts hundreds, so 300 points show sprite 146; for a ghost it is
    // the full value.
    const s16 sprite = e.is_fruit ? static_cast<s16>(kEatenFruitSprite + e.shown_score)
                                  : eaten_ghost_sprite(e.shown_score);
    show_sprite(index, sprite, false);
    objects[enemy_object[index]].light = 0;
}

// Toward the player along one axis, or away from it while frightened.
u8 chase(bool below_player, u8 toward_larger, const Enemy& e) {
    const u8 toward = below_player ? toward_larger : reverse_direction(toward_larger);
    return e.frightened ? reverse_direction(toward) : toward;
}

// A blocked enemy looks for another way: ghosts first try toward the player
// (away while frightened), then at random; a reverse is refused in 8 of 15.
void choose_new_direction(Enemy& e) {
    u8 candidate = e.direction;
    // A fruit starts behind the two chasing attempts, so it has 27 random tries, while a ghost has
    // two aimed ones and 28 random ones.
    s32 attempt = e.is_fruit ? 3 : 0;
    const s32 column = cell_of(e.x), row = cell_of(e.z);
    while (candidate == e.direction && attempt < kMaxAttempts) {
        ++attempt;
        if (attempt == 1) {
            // In the player's row already, this attempt yields nothing and the next one tries the
            // column.
            if (row != cell_of(maze_player.z)) candidate = chase(e.z < maze_player.z, DIRECTION_DOWN, e);
        } else if (attempt == 2) {
            if (column != cell_of(maze_player.x)) candidate = chase(e.x < maze_player.x, DIRECTION_RIGHT, e);
        } else {
            candidate = static_cast<u8>(Game_Rand() % 4);
        }
        // A failed candidate falls back to the current direction, which keeps the loop going. A
        // blocked reverse is dropped here, before the next line, and so uses up no draw there.
        if (candidate != e.direction && step_height_toward(e.x, e.z, candidate) != 0) candidate = e.direction;
        // Remainders 8 to 14 refuse the reverse, 7 draws in 15, and 0 to 7 let it stand. The
        // number is drawn only when the candidate is a reverse.
        if (candidate == reverse_direction(e.direction) && Game_Rand() % kReverseDraw > kReverseRefused)
            candidate = e.direction;
    }
    // With no way found the direction stays, and as move_roaming has put the position back, the
    // enemy tries again on its next step.
    if (candidate == e.direction) return;
    // Marks this cell as decided, so that decide_at_crossing does not draw again before the enemy
    // has left it.
    e.decision_column = column;
    e.decision_row = row;
    e.direction = candidate;
}

// At a new cell's middle: one draw, which may turn the enemy into an open
// side, never back.
void decide_at_crossing(Enemy& e) {
    // Recorded before the draw, so a cell gets one draw even when the drawn direction is refused.
    e.decision_column = cell_of(e.x);
    e.decision_row = cell_of(e.z);
    const s32 c = Game_Rand() % kDecisionChoices;
    if (c > DIRECTION_RIGHT) return;
    const u8 choice = static_cast<u8>(c);
    if (choice == reverse_direction(e.direction) || step_height_toward(e.x, e.z, choice) != 0) return;
    e.direction = choice;
}

// At a ghost_speed of 6 a fruit moves at 3, a frightened ghost at 2 and a ghost just after a turn
// at 3. The turn slowdown leaves a frightened ghost's speed alone, though its time still runs
// down.
double roaming_speed(Enemy& e) {
    if (e.is_fruit) return ghost_speed / 2.0;
    double speed = e.frightened ? ghost_speed / 3.0 : ghost_speed;
    if (e.turn_slowdown > 0.0f) {
        if (!e.frightened) speed = ghost_speed / 2.0;
        e.turn_slowdown = std::max(0.0f, static_cast<float>(e.turn_slowdown - time_step));
    }
    return speed;
}

void move_roaming(Enemy& e, double speed) {
    const double saved_x = e.x, saved_height = e.height, saved_z = e.z;
    const CellStep step = direction_step(e.direction);
    e.x += step.dx * speed;
    e.z += step.dz * speed;
    const s32 half = level_settings.cell_size / 2;
    const s32 offset = offset_in_cell(e.x, e.z, e.direction);
    const bool toward_smaller = e.direction == DIRECTION_UP || e.direction == DIRECTION_LEFT;
    // Moving up or left the offset shrinks, so the middle is reached from above: in a cell of 64,
    // moving left, 32 is at the middle and 31 past it.
    const bool at_middle = toward_smaller ? offset <= half : offset >= half;
    const bool past_middle = toward_smaller ? offset < half : offset > half;
    // The step is made first and judged afterwards. With the way ahead blocked it is undone, so
    // the enemy turns from where it stood before the step instead of creeping toward the wall.
    if (past_middle && step_height_toward(e.x, e.z, e.direction) != 0) {
        e.x = saved_x;
        e.height = saved_height;
        e.z = saved_z;
        choose_new_direction(e);
        return;
    }
    if (at_middle && (cell_of(e.x) != e.decision_column || cell_of(e.z) != e.decision_row)) decide_at_crossing(e);
}

void step_roaming(s32 index) {
    Enemy& e = EnemyTable[index];
    const double speed = roaming_speed(e);
    if (!start_timer_running()) move_roaming(e, speed);
    // Comparing with the last roaming step also catches the reversal that Frighten_Ghosts makes
    // outside this function.
    if (e.direction != e.previous_direction) e.turn_slowdown = kTurnSlowdown;
    e.previous_direction = e.direction;
    roaming_sprite(index);
}

double distance(const Enemy& e) {
    const double dx = e.x - maze_player.x, dz = e.z - maze_player.z;
    return std::sqrt(dx * dx + dz * dz);
}

// These flags make the enemy a flying one, which Collide_Enemies passes over. With frightened
// cleared, a ghost comes back dangerous even while others are still frightened.
void take_off(Enemy& e, double height) {
    e.frightened = 0;
    e.in_house = 1;
    e.waiting = 0;
    e.flight_x = e.flight_z = 0.0;
    e.flight_distance = height;
}

void eat_enemy(Enemy& e) {
    if (e.is_fruit) {
        const s32 world = game_progress.world;
        const s32 value = Fruit_Value(game_progress.lap[world], game_progress.level[world]);
        game_progress.score += value;
        e.shown_score = static_cast<s16>(value / 100);
        Play_Sound_Effect(kFruitSound);
        take_off(e, fruit_flight_height);
        // The next fruit flies a third higher and so stays away longer: 550, then 733, then 977.
        // The division drops fractions.
        fruit_flight_height += static_cast<s32>(fruit_flight_height) / 3;
        return;
    }
    game_progress.score += ghost_value;
    e.shown_score = static_cast<s16>(ghost_value);
    Play_Sound_Effect(kGhostSound);
    // Doubled after the score and the shown value have been taken, so the first ghost counts 200
    // and the second 400.
    ghost_value = std::min(2 * ghost_value, MAX_GHOST_VALUE);
    take_off(e, kGhostFlight);
}

}  // namespace

s32 Fruit_Value(s32 lap, s32 level) {
    constexpr s32 kTopValue = 1000;
    return lap > 1 ? kTopValue : std::min(100 * level, kTopValue);
}

void Step_Enemies() {
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        const Enemy& e = EnemyTable[i];
        switch (mode_of(e)) {
            case Mode::waiting:
                if (!e.is_fruit) {
                    step_waiting_ghost(i);
                } else if (step_waiting_fruit(i)) {
                    step_roaming(i);
                }
                break;
            case Mode::flying: step_flying(i); break;
            case Mode::roaming: step_roaming(i); break;
            case Mode::unused: break;
        }
    }
}

void Frighten_Ghosts() {
    for (s32 i = 0; i < ghost_count; ++i) {
        Enemy& e = EnemyTable[i];
        const Mode mode = mode_of(e);
        if (mode != Mode::roaming && mode != Mode::waiting) continue;
        e.frightened = 1;
        e.direction = reverse_direction(e.direction);
    }
}

void Place_Enemy_Objects() {
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        Enemy& e = EnemyTable[i];
        // Waiting and flying enemies keep the height their own step gave them; putting them on the
        // floor would reveal ghosts still hidden under the house.
        if (mode_of(e) == Mode::roaming) e.height = floor_height_at(e.x, e.z);
        place_object(enemy_object[i], e.x, e.height, e.z);
    }
}

void Collide_Enemies() {
    const double reach = level_settings.cell_size / 2.0;
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        // Tested again for each enemy, because a ghost earlier in this loop may have just killed
        // the player, who must not eat anything after that.
        if (maze_player.death_state != 0 || maze_player.jump_height >= kOutOfReach || level_complete) return;
        Enemy& e = EnemyTable[i];
        if (mode_of(e) != Mode::roaming) continue;
        if (distance(e) >= reach) continue;
        if (e.is_fruit || e.frightened) {
            eat_enemy(e);
        } else if (!no_death) {
            maze_player.death_state = 2;
        }
    }
}
