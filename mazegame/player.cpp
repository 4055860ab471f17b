/*
 * Runs the player's part of a maze step on shared state such as maze_player, game_progress and
 * maze_camera. Step_Speeds has to come before Step_Player, whose movement uses the speed it sets.
 * Step_Player takes inputs from the keys or a demo's table, turns them into a jump and a wanted
 * direction, then eats, turns, pushes, moves and places the object. A death_state of 2 seen by
 * Step_Collisions becomes 1 in start_death, and from the next Step_Player on rise() plays the
 * death out until life_lost or demo_over is set.
 */
#include "mazegame/player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mazegame/game_tables.h"
#include "mazegame/ghosts.h"
#include "mazegame/maze_directions.h"
#include "mazegame/maze_state.h"
#include "mazegame/player_state.h"
#include "mazegame/world_list.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "tile3d/error_box.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"
#include "tile3d/world_objects.h"

namespace {

constexpr double kGhostSpeedScale = 0.025;   // enemy speed 100 gives 2.5 units per unit of step time
constexpr double kPlayerMinSpeed = 4.0;      // per unit of step time
constexpr double kPlayerToGhost = 0.9;
constexpr float kKeyGuard = 24.0f;

constexpr double kJumpHeight = 60.0;
constexpr double kJumpRate = 0.1;            // phase per unit of step time
// Just short of pi, so the sine in move_jump stays positive up to the last height of a jump.
constexpr double kJumpEnd = 3.14;

constexpr s16 kGlueFirst = 100, kGlueLast = 104;
constexpr s16 kArrowFirst = 115, kArrowLast = 134;
constexpr s32 kArrowTiles = 5;               // per direction: three soft, then two hard
constexpr s32 kFirstHardArrow = 3;
constexpr s16 kFreeTurnFirst = 190, kFreeTurnLast = 194;

constexpr s16 kLastEatable = 25;
constexpr s32 kEatHeight = 20;               // the player reaches objects less than this far up or down
constexpr double kEatenPosition = -999.0;
constexpr s16 kPowerFirst = 10, kPowerLast = 19, kKeyFirst = 20, kKeyLast = 24;
constexpr s32 kPelletScore = 10, kPowerScore = 50;
constexpr double kFrightenedTime = 200.0;
constexpr double kGrowLimit = 20.0;          // the enlargement at most, and the time it takes to grow
constexpr float kCompletionTime = 130.0f;

constexpr s16 kSpriteUp = 101, kSpriteDown = 102, kSpriteDying = 103;
// The rise starts at 1 because a death_rise of 0 means that the player has not left the floor yet.
constexpr float kRiseStart = 1.0f, kRiseRate = 3.0f, kRiseEnd = 210.0f;

constexpr s32 kHorizonMax = 300, kTiltLimit = 50;

constexpr s32 kDeathDistanceOffset = -185, kRiseDistanceOffset = -50, kWinDistanceOffset = -150;

enum Sound : s32 {
    kSoundPellet = 1, kSoundPower = 2, kSoundDeath = 3, kSoundJump = 5, kSoundKey = 6, kSoundGlue = 7,
    kSoundArrow = 8, kSoundStart = 9, kSoundWin = 10, kSoundHubReturn = 12, kSoundHubFirst = 13,
    kSoundExtraLife = 20,
};

constexpr double kExtraLifeBanner = 80.0;

// True for state 2 (caught, death not started) as well as state 1 (death under way).
bool dying() { return maze_player.death_state != 0; }
// The exact comparison works because move_jump stores a plain 0.0 when no jump runs. The first
// step of a jump also has height 0, so arrows still act in it.
bool on_ground() { return maze_player.jump_height == 0.0; }

// The tile under a position, 0 off the map.
s16 tile_at(double x, double z) {
    const s32 column = cell_of(x), row = cell_of(z);
    if (!cell_in_grid(row, column)) return 0;
    return world[row * level_settings.world_width + column].tile;
}

// This step's recorded inputs of a playing demo.
u8 recorded_inputs() {
    // With no table, or past its end, a demo step counts as having no inputs.
    if (!Player_Movement_Table || demo_step_index < 0 || demo_step_index >= PLAYER_MOVEMENT_TABLE_SIZE) return 0;
    return Player_Movement_Table[demo_step_index];
}

// Picks the table column by the first world's lap: lap 1 reads column 0, and laps beyond the table
// keep using the last column. Levels count from 1, hence the level - 1 below.
s32 enemy_speed_setting() {
    const s32 column = std::clamp(game_progress.lap[0] - 1, 0, ENEMY_SPEED_LAPS - 1);
    const s32 world_number = game_progress.world;
    if (!in_range(world_number, 0, WORLD_COUNT - 1)) return DEFAULT_ENEMY_SPEED;
    const WorldInfo& info = WorldList[world_number];
    const s32 level = game_progress.level[world_number];
    if (!in_range(level, 1, info.level_count)) return DEFAULT_ENEMY_SPEED;
    return info.level[level - 1].speed[column];
}

void start_animation(s32 object, const char* name) {
    const s32 animation = find_sprite_animation(name);
    if (animation < 0) fatal_error("Cant find animated sprite bitmap '%s'", name);
    asign_animation_to_object(object, animation, 1, 0);
}

// Extra lives: a gain that reaches the threshold gives one life and moves
// the threshold on at once, so that a second gain in the next step cannot
// give another; a step without a gain finds the threshold above the score.
void check_extra_life() {
    const s32 score = game_progress.score;
    const bool gained = score > previous_score;
    // Steps without a gain come through here too, so a score that was reset or loaded gets its
    // proper threshold without a life being given.
    if (!gained || score >= next_extra_life) {
        if (gained) {
            ++game_progress.lives;
            Play_Sound_Effect(kSoundExtraLife);
            extra_life_banner_timer = kExtraLifeBanner;
        }
        next_extra_life = NO_EXTRA_LIFE;
        // Takes the first entry above the score, so the table has to ascend. If it held 10000 and
        // 30000, going from 9990 to 10040 would give a life and set 30000. A gain that passes two
        // entries at once gives one life.
        for (s32 threshold : ExtraLifeTable)
            if (threshold > score) {
                next_extra_life = threshold;
                break;
            }
    }
    previous_score = score;
}

bool jump_requested(u8 inputs) {
    if (start_timer_running() || maze_player.jumping || dying()) return false;
    return demo_playback ? (inputs & STEP_JUMP) != 0 : Key_Pressed(SCAN_JUMP);
}

void play_start_sound() {
    if (demo_playback) return;
    if (!In_Hub_Level())
        Play_Sound_Effect(kSoundStart);
    else
        Play_Sound_Effect(game_progress.score == 0 ? kSoundHubFirst : kSoundHubReturn);
}

void start_jump() {
    // Recorded before the glue test, so that a jump refused on glue is in the demo too; playback
    // comes through the same test.
    if (!demo_playback) step_byte |= STEP_JUMP;
    if (in_range(tile_at(maze_player.x, maze_player.z), kGlueFirst, kGlueLast)) {
        Play_Sound_Effect(kSoundGlue);
        return;
    }
    maze_player.jumping = 1;
    maze_player.jump_phase = 0.0;
    Play_Sound_Effect(kSoundJump);
}

void move_jump() {
    if (!maze_player.jumping) {
        maze_player.jump_height = 0.0;
        return;
    }
    // The height is taken before the phase advances, so a jump begins at 0, peaks at 60 near phase
    // 1.57 and lasts about 31 units of step time. When the flag drops, the last height stands
    // until the next call sets 0.
    maze_player.jump_height = kJumpHeight * std::sin(maze_player.jump_phase);
    maze_player.jump_phase += time_step * kJumpRate;
    if (maze_player.jump_phase > kJumpEnd) maze_player.jumping = 0;
}

// One direction held (or recorded) sets the wanted direction; two or more
// change nothing.
void read_direction(u8 inputs) {
    if (start_timer_running()) return;
    static constexpr u8 kScan[4] = {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT};
    static constexpr u8 kBit[4] = {STEP_UP, STEP_DOWN, STEP_LEFT, STEP_RIGHT};
    s32 held = 0, which = 0;
    for (s32 d = 0; d < 4; ++d) {
        if (demo_playback ? !(inputs & kBit[d]) : !Key_Pressed(kScan[d])) continue;
        ++held;
        which = d;
    }
    // With two keys held the earlier wanted direction stays and no direction bit is recorded. The
    // index found is stored as the direction itself, so both arrays above must keep the order of
    // the direction numbers.
    if (held != 1) return;
    maze_player.wanted_direction = static_cast<u8>(which);
    if (!demo_playback) step_byte |= kBit[which];
}

void complete_level() {
    level_complete = 1;
    start_banner = 0;
    maze_camera.distance_offset = kWinDistanceOffset;
    maze_camera.height_offset = (viewport.horizon_shift + 10) * 24 / 22;
    // Reads the height_offset set just above, so the order matters; a larger gap gives a
    // proportionally faster approach.
    maze_camera.height_factor =
        static_cast<float>(std::fabs(maze_camera.previous_height_target - maze_camera.height_offset) / 30.0);
    // The dolly-in is paced by the distance it covers, as at a death.
    maze_camera.distance_factor =
        static_cast<float>(std::fabs(maze_camera.previous_distance_target - kWinDistanceOffset) / 30.0);
    maze_camera.lateral_factor = 0.0f;
    level_start_timer = kCompletionTime;
    start_animation(player_object, "spr_animated_player_win");
    // Makes show_player leave sprite and size alone; otherwise it would replace the win animation
    // in the same step.
    maze_player.won = 1;
    Play_Sound_Effect(kSoundWin);
}

void eat_pellet() {
    --game_progress.pellets_left;
    game_progress.score += kPelletScore;
    Play_Sound_Effect(kSoundPellet);
    // The test is for exactly 0 after the decrement, so the count must be at least 1 when a pellet
    // is eaten. A demo that clears the maze does not complete the level.
    if (game_progress.pellets_left == 0 && !demo_playback) complete_level();
}

// A power pellet eaten while already frightened with more than 20 left
// keeps the player's size and only renews the time.
void eat_power_pellet() {
    game_progress.score += kPowerScore;
    Play_Sound_Effect(kSoundPower);
    ghost_value = FIRST_GHOST_VALUE;
    // Must read frightened_timer before it is renewed below. From 0 the growth starts at 1; with
    // 12 left, when the player is shrinking and 12 larger, it resumes at 13 instead of dropping
    // back to normal size. The added 1 also keeps the timer off 0, which means not growing.
    if (maze_player.grow_timer == 0.0 && frightened_timer < kGrowLimit) maze_player.grow_timer = frightened_timer + 1.0;
    frightened_timer = kFrightenedTime;
    Frighten_Ghosts();
}

// Runs after eat() has moved the object away, so a sprite outside these ranges vanishes without
// effect. Key sprite 20 opens door 0 and sprite 24 door 4.
void take_object(s32 sprite) {
    if (in_range(sprite, SPRITE_PELLET_FIRST, SPRITE_PELLET_LAST)) {
        eat_pellet();
    } else if (in_range(sprite, kPowerFirst, kPowerLast)) {
        eat_power_pellet();
    } else if (in_range(sprite, kKeyFirst, kKeyLast)) {
        DoorTable[sprite - kKeyFirst].opening = 1;
        Play_Sound_Effect(kSoundKey);
    }
}

// The objects listed in the player's cell, in its column and within reach
// of its height.
void eat() {
    const s32 column = cell_of(maze_player.x), row = cell_of(maze_player.z);
    if (!cell_in_grid(row, column)) return;
    // A copy: each object taken leaves the cell's list.
    const CellObjectList listed = tiles_obj[row * level_settings.world_width + column];
    for (s32 k = 0; k < listed.count && k < CELL_MAX_OBJECTS; ++k) {
        const s32 index = listed.objects[k];
        if (!in_range(index, 1, last_object)) continue;
        const WorldObject& object = objects[index];
        if (!in_range(object.sprite, 0, kLastEatable) || cell_of(object.x) != column) continue;
        // The player's height is the one placed in the previous step, as place_player runs later.
        // The difference is truncated first: 19.9 counts as 19 and is eaten, 20.9 as 20 and is
        // not. A jump can therefore pass over objects near the floor.
        if (std::abs(saturating_trunc(maze_player.height - object.y)) >= kEatHeight) continue;
        const s32 sprite = object.sprite;
        place_object(index, kEatenPosition, kEatenPosition, kEatenPosition);
        take_object(sprite);
    }
}

// Where the player may turn: toward smaller z in the last two thirds of the
// cell, otherwise in the half beyond its middle.
bool in_turning_window() {
    // With cells of 90, a player going up may turn from offset 60 downward, left from 45 downward,
    // right or down from 45 upward. The wider window for up takes in the 3/5 line (54) on which
    // move_player keeps a player walking along a row.
    const s32 cell = level_settings.cell_size;
    const s32 offset = offset_in_cell(maze_player.x, maze_player.z, maze_player.direction);
    switch (maze_player.direction) {
        case DIRECTION_UP: return offset <= 2 * cell / 3;
        case DIRECTION_LEFT: return offset <= cell / 2;
        default: return offset >= cell / 2;
    }
}

void turn_and_eat() {
    const u8 wanted = maze_player.wanted_direction;
    // Reversing needs no window, since the player stays in the same lane. Outside the window any
    // other wish waits in wanted_direction, and nothing is eaten in that step.
    if (wanted != reverse_direction(maze_player.direction) && !in_turning_window()) return;
    if (!dying()) eat();
    // A turn needs level ground ahead; the free-turn tiles waive this. A refused turn leaves
    // wanted_direction set, so it is tried again in later steps.
    if (step_height_toward(maze_player.x, maze_player.z, wanted) == 0 ||
        in_range(tile_at(maze_player.x, maze_player.z), kFreeTurnFirst, kFreeTurnLast))
        maze_player.direction = wanted;
}

struct Arrow {
    bool present;
    u8 direction;
    bool hard;
};

Arrow arrow_at(s16 tile) {
    if (!in_range(tile, kArrowFirst, kArrowLast)) return {false, 0, false};
    // Tile 124 gives n = 9: direction 9 / 5 = 1, and the remainder 4 is at least 3, so the arrow
    // is hard.
    const s32 n = tile - kArrowFirst;
    return {true, static_cast<u8>(n / kArrowTiles), n % kArrowTiles >= kFirstHardArrow};
}

void move_by(double distance, u8 direction) {
    const CellStep step = direction_step(direction);
    maze_player.x += step.dx * distance;
    maze_player.z += step.dz * distance;
}

// Arrows push a player on the ground, even during the level-start time; a
// push that would cross onto another height is taken back.
void push_by_arrow() {
    if (!on_ground()) return;
    const Arrow arrow = arrow_at(tile_at(maze_player.x, maze_player.z));
    if (!arrow.present) return;
    const double old_x = maze_player.x, old_z = maze_player.z;
    // This comes on top of the player's own step: walking along a hard arrow covers twice the
    // speed, walking against a soft one half of it.
    move_by(arrow.hard ? maze_player.speed : maze_player.speed / 2.0, arrow.direction);
    if (arrow.hard) {
        maze_player.direction = maze_player.wanted_direction = arrow.direction;
    } else if (maze_player.direction != reverse_direction(arrow.direction)) {
        maze_player.wanted_direction = arrow.direction;
    }
    if (!demo_playback) Play_Sound_Effect(kSoundArrow);
    const bool crossed = cell_of(maze_player.x) != cell_of(old_x) || cell_of(maze_player.z) != cell_of(old_z);
    // Looks back from the new cell to the one just left. Taking the push back restores the
    // position but keeps the directions set above.
    if (crossed && step_height_toward(maze_player.x, maze_player.z, reverse_direction(arrow.direction)) != 0) {
        maze_player.x = old_x;
        maze_player.z = old_z;
    }
}

void move_player() {
    if (dying() || start_timer_running()) return;
    MazePlayer& p = maze_player;
    const double old_x = p.x, old_z = p.z;
    move_by(p.speed, p.direction);
    // A hard arrow cannot be walked against, nor entered against its push.
    const Arrow arrow = arrow_at(tile_at(p.x, p.z));
    // The tile is read after the move, so one test covers both standing on the arrow and stepping
    // onto it. In the air the arrow does not stop the player.
    if (on_ground() && arrow.present && arrow.hard && arrow.direction == reverse_direction(p.direction)) {
        p.x = old_x;
        p.z = old_z;
    }
    const s32 cell = level_settings.cell_size, half = cell / 2;
    const s32 column = cell_of(p.x), row = cell_of(p.z);
    // Draws the player sideways into its lane while it walks: the column's middle when moving
    // along z, 3/5 down the row when moving along x. With cells of 100, row 2 gives z = 260.
    if (along_z(p.direction))
        p.x = approach(p.x, column * cell + half, p.speed * 0.1);
    else
        p.z = approach(p.z, row * cell + cell * 3 / 5, p.speed * 0.25);
    const s32 offset = offset_in_cell(p.x, p.z, p.direction);
    const bool toward_smaller = p.direction == DIRECTION_UP || p.direction == DIRECTION_LEFT;
    // Past the middle with a wall or another height ahead, the player is set back to the middle.
    // With cells of 100, going right in column 3 at offset 52 ends at x = 350.
    if ((toward_smaller ? offset < half : offset > half) && step_height_toward(p.x, p.z, p.direction) != 0) {
        if (along_z(p.direction))
            p.z = row * cell + half;
        else
            p.x = column * cell + half;
    }
    // The upper limit is one unit short of the map's edge, which keeps the position inside the
    // last cell.
    p.x = std::clamp(p.x, 0.0, static_cast<double>(cell * level_settings.world_width - 1));
    p.z = std::clamp(p.z, 0.0, static_cast<double>(cell * level_settings.world_height - 1));
}

void read_view_keys() {
    MazeCamera& c = maze_camera;
    if (Key_Pressed(SCAN_HORIZON_UP)) c.horizon_value = std::min(c.horizon_value + 1, kHorizonMax);
    if (Key_Pressed(SCAN_HORIZON_DOWN)) c.horizon_value = std::max(c.horizon_value - 1, 0);
    // Whole-number arithmetic: a value of 300 gives -132, while 1 and 2 still give 0.
    viewport.horizon_shift = -22 * c.horizon_value / 50;
    if (Key_Pressed(SCAN_TILT_UP)) c.tilt = std::min(c.tilt + 1, kTiltLimit);
    if (Key_Pressed(SCAN_TILT_DOWN)) c.tilt = std::max(c.tilt - 1, -kTiltLimit);
}

void place_player(double above_floor) {
    maze_player.height = floor_height_at(maze_player.x, maze_player.z) + above_floor;
    place_object(player_object, maze_player.x, maze_player.height, maze_player.z);
}

// The player grows while the ghosts are frightened: first over 20 units of
// time, then 20 larger until the last 20 units, where it shrinks back.
void grow(WorldObject& object) {
    // The enlargement is added to the size the object has now, so grow() must follow
    // apply_sprite_definition in the same step.
    if (frightened_timer <= 0.0) return;
    double extra;
    if (maze_player.grow_timer > 0.0) {
        extra = maze_player.grow_timer;
        maze_player.grow_timer += time_step;
        // Back to 0, which hands over to the other branch; with more than 20 of the frightened
        // time left that one carries on at 20, so the size does not jump.
        if (maze_player.grow_timer >= kGrowLimit) maze_player.grow_timer = 0.0;
    } else {
        extra = std::min(frightened_timer, kGrowLimit);
    }
    object.height = static_cast<s16>(object.height + extra);
    object.width = static_cast<s16>(object.width + extra);
}

void show_player() {
    if (!maze_player.won) {
        WorldObject& object = objects[player_object];
        const u8 d = maze_player.direction;
        // Left and right share one sprite, mirrored for right.
        object.sprite = d == DIRECTION_UP ? kSpriteUp : d == DIRECTION_DOWN ? kSpriteDown : SPRITE_PLAYER;
        apply_sprite_definition(player_object);
        object.mirror = d == DIRECTION_RIGHT;
        grow(object);
    }
    place_player(maze_player.jump_height);
}

// The dying player stands until its animation has played, then rises out
// of the maze; the life is over (or the demo, in playback) above 210.
void rise() {
    if (maze_player.death_rise == 0.0f && Object_EStuff[player_object].loops != 0) return;
    if (maze_player.death_rise == 0.0f) maze_player.death_rise = kRiseStart;
    objects[player_object].sprite = kSpriteDying;
    apply_sprite_definition(player_object);
    place_player(maze_player.death_rise);
    // Raised after placing, so the first step of the rise shows height 1. At 3 per unit of step
    // time it passes 210 after about 70 units.
    maze_player.death_rise = static_cast<float>(maze_player.death_rise + time_step * kRiseRate);
    maze_camera.distance_offset = kRiseDistanceOffset;
    maze_camera.distance_factor =
        static_cast<float>(std::fabs(maze_camera.previous_distance_target - kRiseDistanceOffset) / 60.0);
    if (maze_player.death_rise <= kRiseEnd) return;
    if (demo_playback)
        demo_over = 1;
    else
        life_lost = 1;
}

void start_death() {
    Play_Sound_Effect(kSoundDeath);
    // Moves on from state 2, so that Step_Collisions does not start the same death again, and lets
    // Step_Player call rise().
    maze_player.death_state = 1;
    start_animation(player_object, "spr_animated_player_die");
    maze_camera.distance_offset = kDeathDistanceOffset;
    maze_camera.distance_factor =
        static_cast<float>(std::fabs(maze_camera.previous_distance_target - kDeathDistanceOffset) / 30.0);
}

}  // namespace

void Step_Speeds() {
    ghost_speed = enemy_speed_setting() * kGhostSpeedScale * time_step;
    // At time_step 1 a setting of 100 gives ghosts 2.5 and the player the minimum of 4; a setting
    // of 200 gives 5 and 4.5. The minimum holds up to a setting of about 177.
    maze_player.speed = std::max(time_step * kPlayerMinSpeed, kPlayerToGhost * ghost_speed);
}

void Step_Pause_Keys() {
    if (demo_playback) return;
    if (Key_Pressed(SCAN_PAUSE) && key_repeat_guard == 0.0f) {
        game_paused = !game_paused;
        // Without the guard a key held down would toggle the pause at each call.
        key_repeat_guard = kKeyGuard;
    }
    // Leaves 1 and not 0, because eat_pellet completes the level on the decrement that reaches 0.
    if (Key_Pressed(SCAN_CHEAT) && game_progress.pellets_left > 1) game_progress.pellets_left = 1;
}

void Step_Player() {
    // Cleared first, as start_jump and read_direction add their bits to it.
    if (!demo_playback) step_byte = 0;
    const u8 inputs = demo_playback ? recorded_inputs() : 0;
    bool jump = jump_requested(inputs);
    // Runs before turn_and_eat, so points eaten in this step count toward an extra life in the
    // next one.
    check_extra_life();
    if (maze_camera.first_step) {
        // The opening jump bypasses the refusals in jump_requested, in a demo as well.
        jump = true;
        play_start_sound();
    }
    if (jump) start_jump();
    // The jump height has to be settled before push_by_arrow and move_player, which both ask
    // on_ground().
    move_jump();
    read_direction(inputs);
    turn_and_eat();
    push_by_arrow();
    move_player();
    read_view_keys();
    if (maze_player.death_state == 0)
        show_player();
    else if (maze_player.death_state == 1)
        rise();
}

void Step_Collisions() {
    // The enemies' objects are placed first, so that the meeting is judged on this step's
    // positions.
    Place_Enemy_Objects();
    Collide_Enemies();
    if (maze_player.death_state == 2) start_death();
}
