#include "mazegame/maze_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mazegame/maze_directions.h"
#include "mazegame/maze_state.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

namespace {

constexpr double kCameraDistance = 200.0;
constexpr double kCameraStartDistance = 60.0;
constexpr float kCameraStartDistanceFactor = 4.0f;
constexpr double kNearestCamera = 1.0;  // Maze_Camera_Point divides by the camera distance
// The eye keeps at least this far above the floor under it. The camera
// comes within 15 units of a dying player, low enough to skim or sink into
// a raised cell behind it (a wall), which then fills the view; it rises
// over such a cell instead.
constexpr double kEyeClearance = 8.0;

}  // namespace

void Step_Camera() {
    MazeCamera& c = maze_camera;
    const double distance_target = kCameraDistance + c.distance_offset;
    const double height_target = c.height_offset;
    const double lateral_target = c.lateral_offset;
    if (c.first_step) {
        c.lateral = lateral_target;
        c.height = viewport.horizon_shift * 43 / 22;
        c.height_factor = static_cast<float>(std::fabs(c.height) / 35.0);
        c.distance_factor = kCameraStartDistanceFactor;
        c.distance = kCameraStartDistance;
        c.first_step = 0;
    }
    if (std::abs(saturating_trunc(c.lateral) - saturating_trunc(lateral_target)) < c.lateral_rate)
        c.lateral = lateral_target;
    else
        c.lateral = approach(c.lateral, lateral_target, c.lateral_rate);
    c.height = approach(c.height, height_target, c.height_rate);
    if (c.lateral == lateral_target) c.distance = approach(c.distance, distance_target, c.distance_rate);
    c.previous_distance_target = distance_target;
    c.previous_height_target = height_target;
}

MazeCameraPoint Maze_Camera_Point() {
    const ViewportState& v = viewport;
    const double distance = std::max(maze_camera.distance, kNearestCamera);
    const double focal = v.focal_y;
    const double object_height = objects[player_object].height;
    const double raise = (object_height * focal / distance) * 0.5 + v.max_y * 40 / 100 -
                         (v.horizon_shift * v.max_y / 100 + v.horizon);
    const double y = maze_player.height - maze_camera.tilt * distance / 180.0 + raise * distance / focal;
    const double x = maze_player.x + maze_camera.lateral, z = maze_player.z + distance;
    return {x, std::max(y, floor_height_at(x, z) + kEyeClearance), z};
}

void Render_View() {
    const MazeCameraPoint camera = Maze_Camera_Point();
    render_3d_view(camera.x, camera.height, camera.z, 0);
}
