// The frame the 3D engine draws into and the view's extents and projection.
// The games point frame_buffer at the display's frame after every change of
// its size and set the viewport to match; the renderer, the fillers, the
// background, the HUD sprites and the editor font draw within it.
#pragma once

#include "engine/types.h"

struct ViewportState {
    s32 max_x = 319;           // last screen column; the frame's pitch is max_x + 1
    s32 max_y = 199;           // last screen row
    s32 centre_x = 160;        // screen column of the view axis
    s32 horizon = 100;         // screen row of the view axis
    s32 horizon_shift = 0;     // percent of max_y added to the horizon while a frame is drawn
    s32 focal_x = 200;         // Fx
    s32 focal_y = 166;         // Fy
    s32 view_depth = 15;       // rows drawn in front of the camera row
    u8 draw_surfaces = 1;      // 0 suppresses lower and upper surfaces
    u8 draw_walls = 1;         // 0 suppresses walls
    u8 editor_colours[3] = {15, 15, 15};  // editor overlay: cell frame, empty cell frame, text
    u8 hide_editor_numbers = 0;
};

// The view in force; set at level set-up and after every resize of the frame,
// read by everything that draws.
extern ViewportState viewport;
// The 8-bit frame, (max_x + 1) x (max_y + 1) bytes, or null before the game
// has one; set by the games from the display's frame record.
extern u8* frame_buffer;
