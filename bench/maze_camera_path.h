// A recorded walk through the loaded maze level and the camera that follows
// it as the maze game's camera follows its player: a player that runs along
// the open corridors from its start cell and, at each crossing, takes the
// way to the cell it has entered least often (up the maze first, other ties
// drawn with the runtime's linear congruential generator), so the walk
// spreads over the whole maze and every run replays the same frames; and the
// camera 200 units behind it at the height the game's view gives with its
// default view value and no tilt.
#pragma once

#include <cstdint>
#include <vector>

#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

namespace maze_path {

constexpr int kFrames = 1000;
constexpr double kPlayerSpeed = 4.0;       // world units a frame, near enough: a cell of 25 in 6 frames
constexpr double kCameraDistance = 200.0;  // the camera's distance behind the player, settled
constexpr int kPlayerSprite = 100;         // the player's sprite, whose height places the eye
constexpr int kViewValue = 50;             // the game's view value at a level start
constexpr int kStartTile = 198;            // the player's start cell

// The horizon shift the game's default view value gives.
constexpr int HorizonShift() { return -(22 * kViewValue) / 50; }

struct Point {
    double x, y, z;
};

// A cell the player may run through: a tile with the floor bitmap of the
// start cell and no walls (the ghost house and its door have floors of their
// own).
inline bool IsCorridor(int row, int column, int16_t floor_bitmap) {
    if (!cell_in_grid(row, column)) return false;
    const WorldCell& cell = world[row * level_settings.world_width + column];
    if (cell.tile <= 0 || cell.tile > MAX_TILE_NUMBER) return false;
    const TileDef& tile = tiles[cell.tile];
    return tile.lower == floor_bitmap && tile.left_wall < 0 && tile.right_wall < 0 && tile.front_wall < 0 &&
           tile.back_wall < 0;
}

// The player's positions (x, floor height, z), one a frame: empty when the
// level has no start cell.
inline std::vector<Point> PlayerWalk(int frames = kFrames) {
    const int width = level_settings.world_width, height = level_settings.world_height;
    const double cell = level_settings.cell_size;
    int row = -1, column = -1;
    for (int i = 0; i < width * height && row < 0; ++i)
        if (world[i].tile == kStartTile) row = i / width, column = i % width;
    if (row < 0) return {};
    const int16_t floor_bitmap = tiles[kStartTile].lower;
    // Up, down, left, right as the game numbers its directions.
    constexpr int kRowStep[4] = {-1, 1, 0, 0}, kColumnStep[4] = {0, 0, -1, 1};
    constexpr int kReverse[4] = {1, 0, 3, 2};
    uint32_t seed = 1;
    int direction = 2;  // the game starts its player running left
    const int steps_per_cell = static_cast<int>(cell / kPlayerSpeed);
    std::vector<int> entered(static_cast<size_t>(width) * height, 0);
    std::vector<Point> walk;
    walk.reserve(frames);
    int step = 0;
    while (static_cast<int>(walk.size()) < frames) {
        if (step == 0) {  // at a cell's centre: straight on, or a turn at a crossing
            int ways[4], count = 0, fewest = 0;
            for (int d = 0; d < 4; ++d) {
                const int r = row + kRowStep[d], c = column + kColumnStep[d];
                if (d == kReverse[direction] || !IsCorridor(r, c, floor_bitmap)) continue;
                const int times = entered[static_cast<size_t>(r) * width + c];
                if (count > 0 && times > fewest) continue;
                if (count == 0 || times < fewest) count = 0, fewest = times;
                ways[count++] = d;
            }
            if (count == 0) {
                direction = kReverse[direction];
            } else if (ways[0] == 0) {
                direction = 0;  // up the maze when that is as new as any way, so the walk reaches the far rows
            } else {
                seed = seed * 214013u + 2531011u;
                direction = ways[((seed >> 16) & 0x7FFF) % count];
            }
        }
        const double t = static_cast<double>(step) / steps_per_cell;
        const double x = (column + 0.5 + t * kColumnStep[direction]) * cell;
        const double z = (row + 0.5 + t * kRowStep[direction]) * cell;
        walk.push_back({x, floor_height_at(x, z), z});
        if (++step == steps_per_cell) {
            step = 0;
            row += kRowStep[direction];
            column += kColumnStep[direction];
            ++entered[static_cast<size_t>(row) * width + column];
        }
    }
    return walk;
}

// The camera behind a player at `player`, for the viewport in force with
// the game's horizon shift set.
inline Point CameraBehind(const Point& player) {
    const ViewportState& v = viewport;
    const double eye = sprites ? sprites[kPlayerSprite].height : 0.0;
    const double focal_y = v.focal_y;
    const int shifted_horizon = v.horizon_shift * v.max_y / 100 + v.horizon;
    const double height =
        player.y +
        ((eye * focal_y / kCameraDistance) * 0.5 + v.max_y * 40 / 100 - shifted_horizon) * kCameraDistance / focal_y;
    return {player.x, height, player.z + kCameraDistance};
}

// The cameras of the whole walk, for the viewport in force.
inline std::vector<Point> CameraPath(const std::vector<Point>& walk) {
    std::vector<Point> cameras;
    cameras.reserve(walk.size());
    for (const Point& p : walk) cameras.push_back(CameraBehind(p));
    return cameras;
}

}  // namespace maze_path
