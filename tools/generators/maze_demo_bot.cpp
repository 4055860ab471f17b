#include "maze_demo_bot.h"

#include <algorithm>

#include "mazegame/maze_directions.h"
#include "mazegame/maze_state.h"
#include "mazegame/player.h"
#include "tile3d/world.h"

namespace {

constexpr int32_t kNone = -1;
constexpr int32_t kDirections = 4;

constexpr int32_t kDangerCells = 2;     // a ghost this near along the maze is kept away from
constexpr int32_t kThreatCells = 6;     // a ghost this near sends the bot to a power pellet...
constexpr int32_t kPowerReach = 8;      // ...no further away than this
constexpr int32_t kHuntReach = 12;      // frightened ghosts this near are hunted...
constexpr double kHuntTimeLeft = 40.0;  // ...while this much frightened time is left
constexpr int32_t kFruitReach = 8;
constexpr int32_t kStickyCells = 2;     // a target is kept unless another is this much nearer
constexpr int32_t kFirstJump = 200, kJumpGapMin = 250, kJumpGapMax = 700;  // steps

constexpr s16 kArrowFirst = 115, kArrowLast = 134, kArrowTiles = 5;
constexpr s16 kPowerFirst = 10, kPowerLast = 19, kKeyFirst = 20, kKeyLast = 24;
constexpr double kEatenPosition = -999.0;

constexpr uint8_t kStepBit[kDirections] = {STEP_UP, STEP_DOWN, STEP_LEFT, STEP_RIGHT};

// What a cell holds for the bot this step.
enum Mark : uint8_t { kPellet = 1, kPower = 2, kFrightenedGhost = 4, kFruit = 8 };

int32_t columns() { return level_settings.world_width; }
int32_t cell_count() { return level_settings.world_width * level_settings.world_height; }

int32_t cell_at(double x, double z) {
    const int32_t column = cell_of(x), row = cell_of(z);
    return cell_in_grid(row, column) ? row * columns() + column : kNone;
}

// The neighbour of `cell` in `direction`, kNone off the map.
int32_t neighbour(int32_t cell, int32_t direction) {
    const CellStep step = direction_step(static_cast<u8>(direction));
    const int32_t column = cell % columns() + step.dx, row = cell / columns() + step.dz;
    return cell_in_grid(row, column) ? row * columns() + column : kNone;
}

// The step lets anyone cross between two cells only where they meet level.
bool level_move(int32_t cell, int32_t direction) {
    const CellStep step = direction_step(static_cast<u8>(direction));
    return neighbour(cell, direction) != kNone &&
           Step_Height(cell % columns(), cell / columns(), step.dx, step.dz) == 0;
}

// Tiles that would kill the player, send it through a portal or trap it in
// moving water.
bool harmful_tile(s16 tile) {
    return number_in(tile, TILE_DEADLY_FIRST, TILE_DEADLY_LAST) ||
           number_in(tile, TILE_PORTAL_FIRST, TILE_PORTAL_LAST) || number_in(tile, TILE_WATER_FIRST, TILE_WATER_LAST);
}

// A cell the player may stand on: no harmful tile, and no arrow pushing it
// onto one.
bool safe_cell(int32_t cell) {
    const s16 tile = world[cell].tile;
    if (harmful_tile(tile)) return false;
    if (!number_in(tile, kArrowFirst, kArrowLast)) return true;
    const int32_t pushed_to = neighbour(cell, (tile - kArrowFirst) / kArrowTiles);
    return pushed_to == kNone || !harmful_tile(world[pushed_to].tile);
}

bool player_move(int32_t cell, int32_t direction) {
    return level_move(cell, direction) && safe_cell(neighbour(cell, direction));
}

bool roaming(const Enemy& enemy) { return !enemy.in_house && !enemy.waiting; }

uint8_t pickup_mark(s16 sprite) {
    if (number_in(sprite, SPRITE_PELLET_FIRST, SPRITE_PELLET_LAST) || number_in(sprite, kKeyFirst, kKeyLast))
        return kPellet;
    return number_in(sprite, kPowerFirst, kPowerLast) ? kPower : 0;
}

}  // namespace

MazeDemoBot::MazeDemoBot(uint32_t seed) : random_(seed), steps_until_jump_(kFirstJump) {}

void MazeDemoBot::search(std::vector<int32_t>& distance, int32_t limit, Walker walker) {
    for (size_t head = 0; head < queue_.size(); ++head) {
        const int32_t cell = queue_[head];
        if (distance[cell] >= limit) continue;
        for (int32_t d = 0; d < kDirections; ++d) {
            const int32_t next = neighbour(cell, d);
            if (next == kNone || distance[next] != kNone) continue;
            if (!(walker == Walker::kGhost ? level_move(cell, d) : player_move(cell, d))) continue;
            // Near a ghost only the moves that leave it behind.
            const int32_t ghost = ghost_distance_[next];
            if (walker == Walker::kPlayerAwayFromGhosts && ghost != kNone && ghost <= kDangerCells &&
                ghost <= ghost_distance_[cell])
                continue;
            distance[next] = distance[cell] + 1;
            if (walker != Walker::kGhost) first_move_[next] = first_move_[cell] == kNone ? d : first_move_[cell];
            queue_.push_back(next);
        }
    }
}

void MazeDemoBot::survey() {
    const int32_t cells = cell_count();
    marks_.assign(cells, 0);
    ghost_distance_.assign(cells, kNone);
    queue_.clear();
    for (s32 i = 1; i <= last_object; ++i) {
        const WorldObject& object = objects[i];
        const int32_t cell = object.x == kEatenPosition ? kNone : cell_at(object.x, object.z);
        if (cell != kNone) marks_[cell] |= pickup_mark(object.sprite);
    }
    for (s32 i = 0; i < ghost_count + fruit_count; ++i) {
        const Enemy& enemy = EnemyTable[i];
        const int32_t cell = cell_at(enemy.x, enemy.z);
        if (!roaming(enemy) || cell == kNone) continue;
        if (enemy.is_fruit || enemy.frightened) {
            marks_[cell] |= enemy.is_fruit ? kFruit : kFrightenedGhost;
        } else if (ghost_distance_[cell] != 0) {
            ghost_distance_[cell] = 0;
            queue_.push_back(cell);
        }
    }
    search(ghost_distance_, kThreatCells, Walker::kGhost);
}

void MazeDemoBot::reach(int32_t here, bool away_from_ghosts) {
    player_distance_.assign(cell_count(), kNone);
    first_move_.assign(cell_count(), kNone);
    player_distance_[here] = 0;
    queue_.assign(1, here);
    search(player_distance_, cell_count(), away_from_ghosts ? Walker::kPlayerAwayFromGhosts : Walker::kPlayer);
}

int32_t MazeDemoBot::nearest(uint8_t mark, int32_t limit) const {
    int32_t best = kNone;
    for (int32_t cell = 0; cell < static_cast<int32_t>(marks_.size()); ++cell) {
        const int32_t distance = player_distance_[cell];
        if (distance == kNone || distance > limit || !(marks_[cell] & mark)) continue;
        if (best == kNone || distance < player_distance_[best]) best = cell;
    }
    return best;
}

// Frightened ghosts while there is time to catch them, a power pellet when
// a ghost comes near, a fruit close by, else the nearest pellet or key
// (keeping the last one unless another is clearly nearer), power pellets
// last.
int32_t MazeDemoBot::choose_target(int32_t here) {
    const int32_t all = cell_count();
    int32_t target = frightened_timer > kHuntTimeLeft ? nearest(kFrightenedGhost, kHuntReach) : kNone;
    if (target == kNone && ghost_distance_[here] != kNone) target = nearest(kPower, kPowerReach);
    if (target == kNone) target = nearest(kFruit, kFruitReach);
    if (target != kNone) return target;
    int32_t pellet = nearest(kPellet, all);
    if (pellet == kNone) pellet = nearest(kPower, all);
    if (target_ == kNone || !(marks_[target_] & (kPellet | kPower)) || player_distance_[target_] == kNone)
        return pellet;
    const bool keep = pellet == kNone || player_distance_[target_] <= player_distance_[pellet] + kStickyCells;
    return keep ? target_ : pellet;
}

// The first move toward the target; in the air (where nothing is eaten) on
// rather than back to what was jumped over, unless a ghost is close; and
// never into harm: ahead when that is open, else any open way, back last.
uint8_t MazeDemoBot::choose_direction(int32_t here, int32_t target, bool threatened) const {
    const int32_t current = maze_player.direction;
    int32_t direction = target != kNone && target != here ? first_move_[target] : current;
    if (maze_player.jumping && !threatened && direction == (current ^ 1)) direction = current;
    if (player_move(here, direction)) return static_cast<uint8_t>(direction);
    const int32_t order[kDirections] = {current, current ^ 2, current ^ 3, current ^ 1};
    for (const int32_t d : order)
        if (player_move(here, d)) return static_cast<uint8_t>(d);
    return static_cast<uint8_t>(current ^ 1);
}

uint8_t MazeDemoBot::next_step() {
    const int32_t here = cell_at(maze_player.x, maze_player.z);
    if (here == kNone) return 0;
    survey();
    reach(here, true);
    int32_t target = choose_target(here);
    if (target == kNone) {
        reach(here, false);
        target = choose_target(here);
    }
    target_ = target;
    const int32_t ghost = ghost_distance_[here];
    const bool hunting = target != kNone && (marks_[target] & kFrightenedGhost);
    const bool threatened = !hunting && ghost != kNone && ghost <= kDangerCells;
    uint8_t step = kStepBit[choose_direction(here, target, threatened)];
    // A jump of its own now and then, and one over a ghost about to meet it.
    const bool jump_due = --steps_until_jump_ <= 0;
    if (!maze_player.jumping && (jump_due || (threatened && ghost <= 1))) {
        step |= STEP_JUMP;
        if (jump_due)
            steps_until_jump_ = kJumpGapMin + static_cast<int32_t>(random_() % (kJumpGapMax - kJumpGapMin + 1));
    }
    return step;
}
