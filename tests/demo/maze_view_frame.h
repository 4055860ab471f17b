// The frame the maze view demo shows, built the way the maze game builds
// its frames: the typical maze level loaded from the working folder as the
// game's level set-up loads it, then the panorama, the 3D view from the
// camera behind the player at its start (maze_camera_path.h) and one line
// of sprite text. The demo and its test both draw it from here, so the test
// can hold what the window shows against the same frame drawn headless.
#pragma once

#include <vector>

#include "bench/maze_camera_path.h"
#include "tile3d/tile3d.h"

namespace maze_view {

constexpr const char* kDefinition = "LEVEL\\W01L01.DEF";
constexpr const char* kMap = "LEVEL\\W01L01.MAP";
constexpr const char* kPalette = "DATA\\GAME.PAL";
constexpr const char* kText = "GET READY!";
constexpr double kTextX = 40, kTextY = 100;         // HUD units: about 2 pixels across, 1.7 down at 320x200
constexpr double kCharHeight = 10, kCharWidth = 8;  // the sprite font's own size
constexpr double kCharStep = 8;

// The level, its colour tables and the player object at its start, which
// goes into `player`; false when the level cannot be opened or has no start
// (every other fault ends the program).
inline bool LoadLevel(maze_path::Point& player) {
    if (Load_Level(kDefinition, kMap, 1) != 0) return false;
    load_transparency_tables("data\\transp.tab");
    const std::vector<maze_path::Point> start = maze_path::PlayerWalk(1);
    if (start.empty()) return false;
    player = start[0];
    create_object(maze_path::kPlayerSprite, player.x, player.y, player.z);
    return true;
}

// Points the engine at the frame and sets the view to its size; the first
// call starts the 3D engine as a level start does, with the maze game's
// shading and horizon.
inline void SetFrame(u8* frame, int width, int height, bool level_start) {
    frame_buffer = frame;
    set_3d_viewport(height - 1, width - 1);
    if (!level_start) return;
    init_3d_engine();
    shading.shade_objects = shading.shade_cells = 1;
    shading.fog_rate = 1.0;
    viewport.horizon_shift = maze_path::HorizonShift();
}

// The frame seen from behind the player at `player`.
inline void DrawFrame(const maze_path::Point& player) {
    if (!frame_buffer) return;
    const maze_path::Point camera = maze_path::CameraBehind(player);
    draw_background(camera.x, camera.y);
    render_3d_view(camera.x, camera.y, camera.z, 0);
    draw_sprite_text(kText, kTextX, kTextY, 0, 15, 0, kCharHeight, kCharWidth, 0, 0, kCharStep);
}

// Level end, in the order the game's level teardown keeps.
inline void UnloadLevel() {
    close_3d_engine();
    free_transparency_tables();
    free_level_data();
    frame_buffer = nullptr;
}

}  // namespace maze_view
