/*
 * Works out the settings for a generated level from its world and number alone, so the same pair
 * gives the same plan. maze_level_plan sets the seed and loops, then passes the plan to its
 * world's function, which fills in shape, size and tiles. Fields a function doesn't touch keep
 * MazePlan's defaults, and later lines may replace earlier choices.
 */
#include "mazegame_level_plans.h"

#include <algorithm>

namespace {

// 0 at a world's first level, 1 at its last.
double progress(int level) { return (level - 1) / 23.0; }

// `from` at the first level growing to `to` at the last, in whole steps.
int grow(int level, int from, int to) { return from + static_cast<int>((to - from + 1) * progress(level) * 0.999); }

void plan_first_world(MazePlan& p, int level) {
    constexpr MazeShape kShapes[] = {MazeShape::Rectangle, MazeShape::CutCorners, MazeShape::Cross, MazeShape::Waist,
                                     MazeShape::Islands};
    p.shape = kShapes[level % 5];
    // Adding in twos keeps the number odd: 9 up to level 6, 11 from level 7 and 15 at level 24.
    p.node_columns = 9 + 2 * grow(level, 0, 3);
    p.node_rows = grow(level, 9, 15);
    p.power_pellets = level < 16 ? 4 : 2;
    if (level >= 3) p.bounces = grow(level, 1, 4);
    if (level >= 6) p.glues = grow(level, 1, 4);
    // grow() counts from the world's first level, not from this threshold, so level 11 already
    // gets 2.
    if (level >= 11) p.free_turns = grow(level, 1, 3);
    if (level >= 17) p.soft_arrows = grow(level, 1, 2);
}

void plan_second_world(MazePlan& p, int level) {
    p.shape = level % 2 ? MazeShape::Waist : MazeShape::Islands;
    p.water = true;
    p.shallow_water = level % 5 == 4;
    p.node_columns = 11 + 2 * grow(level, 0, 2);
    p.node_rows = grow(level, 10, 15);
    p.power_pellets = level < 14 ? 4 : 2;
    p.door_kinds = {0};
    if (level >= 8) p.door_kinds = {0, level % 2 ? 3 : 1};
    // Replaces the pair chosen above, so it must come after it.
    if (level >= 16) p.door_kinds = {1, 3};
    if (level >= 5) p.soft_arrows = grow(level, 1, 4);
    if (level >= 12) p.hard_arrows = grow(level, 1, 3);
}

void plan_third_world(MazePlan& p, int level) {
    constexpr MazeShape kShapes[] = {MazeShape::Rectangle, MazeShape::Cross, MazeShape::Islands, MazeShape::CutCorners};
    p.shape = kShapes[level % 4];
    p.dark = true;
    // Rectangles fall on multiples of 4, so levels 20 and 24 stay dry.
    p.water = level >= 18 && p.shape != MazeShape::Rectangle;
    p.shallow_water = level == 22;
    p.node_columns = 11 + 2 * grow(level, 0, 2);
    p.node_rows = grow(level, 10, 15);
    p.power_pellets = level < 6 ? 4 : 2;
    p.lamps = grow(level, 2, 4);
    if (level >= 4) p.deadly = grow(level, 1, 4);
    if (level >= 10 && p.shape == MazeShape::Rectangle) p.door_kinds = {2, 4};
    else if (level >= 10) p.door_kinds = {2};
    if (level >= 14) p.soft_arrows = 2, p.hard_arrows = 1;
    if (level >= 18) p.bounces = 2, p.glues = 2, p.free_turns = 2;
}

}  // namespace

MazePlan maze_level_plan(int world, int level) {
    MazePlan p;
    p.seed = static_cast<uint32_t>(world * 1000 + level);
    // Falls from 15 at level 2 to the floor of 4 at level 24.
    p.loops = std::max(4, 16 - level / 2);
    if (world == 1) plan_first_world(p, level);
    else if (world == 2) plan_second_world(p, level);
    else plan_third_world(p, level);
    return p;
}
