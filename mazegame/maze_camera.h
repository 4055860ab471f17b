// The camera that follows the maze player: at the end of each step its
// distance, height and lateral offsets approach the targets the player's
// level start, deaths and wins set (maze_camera in maze_state.h), and each
// frame the 3D view is drawn from the point they give behind the player.
#pragma once

// The camera's offsets approach their targets.
void Step_Camera();
// Where the camera behind the player sees from, its eye at least a little
// above the floor under it; the panorama follows its x and height.
struct MazeCameraPoint {
    double x, height, z;
};
MazeCameraPoint Maze_Camera_Point();
// The 3D view from the camera behind the player.
void Render_View();
