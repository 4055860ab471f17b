// Stand-ins for the attract mode, the overlay and the game flow until they
// are built. They keep the program running meanwhile: start-up begins a
// game on the first level at once.
#pragma once

#include "engine/types.h"

// A new game on level 1: three lives, no demo.
void Demo_Init();
// The controls bound for play.
void Enter_Attract_Mode();
// Nothing is written over the view yet.
void Game_Overlay(float ticks);
// Lives and the menu come with the game flow.
void Game_Flow(float ticks);
