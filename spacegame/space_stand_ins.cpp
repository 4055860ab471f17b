#include "spacegame/space_stand_ins.h"

#include "spacegame/level_start.h"
#include "spacegame/space_shell.h"
#include "spacegame/space_state.h"

void Demo_Init() {
    progress = SpaceProgress{};
    progress.lives = 3;
    attract_mode = 0;
    paused = 0;
    next_level = 0;
    Setup_Level(0, 0);
}

void Enter_Attract_Mode() { Set_Player_Keys(); }

void Game_Overlay(float) {}

void Game_Flow(float) {}
