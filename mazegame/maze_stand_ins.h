// Stand-ins for the maze game's own rules (level set-up, the maze step, the
// game flow and overlay, the attract mode and the player's view) until the
// next issue replaces them with the game itself. They keep the program
// whole meanwhile: the first level loads as a level start loads it, the
// arrow keys walk the player through its corridors with the camera behind,
// and the game's title is written over the view in the level's sprite font.
#pragma once

#include "engine/types.h"

constexpr s32 LEVEL_PATH_SIZE = 100;

extern char level_definition_path[LEVEL_PATH_SIZE];  // the current level's .DEF; set by start-up and level changes
extern char level_map_path[LEVEL_PATH_SIZE];         // its .MAP
extern s32 game_max_x, game_max_y;                   // the frame's last column and row; set by start-up
extern u8 still_screen;                              // a still picture shows, not the 3D view; the attract mode
extern u8 game_paused;                               // the pause key stopped the steps; the step
extern float game_over_timer;                        // the game-over countdown, 0 when none; the flow
extern u8 menu_open;                                 // the in-game menu is open; the menu
extern u8 no_death;                                  // ghosts cannot kill the player; demos and the hidden key

// The camera, behind the player and looking toward smaller z.
struct MazeCameraView {
    double x, height, z;
};
extern MazeCameraView camera_view;  // where the frame is seen from; moved by Maze_Step

void Demo_Init();
void Enter_Attract_Mode();
void Game_Overlay(float ticks);
void Game_Flow(float ticks);
void Maze_Step();
void Render_View();
void Free_All();
