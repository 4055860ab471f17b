// The maze game's frame-level control: which mode the game is in (attract,
// menu, playing, paused, game over, name entry, the world-selection hub),
// how it moves between them, and the texts written over the 3D view. The
// main loop calls Game_Overlay after drawing the view, Game_Flow after
// showing the frame, and Enter_Attract_Mode once at the end of start-up;
// `ticks` is the frame's 10 ms tick count plus one.
#pragma once

#include "engine/types.h"

constexpr float GAME_OVER_TIME = 100.0f;      // ticks of "GAME OVER" before the name entry or the attract mode
constexpr float HUB_TIME = 1850.0f;           // ticks the hub waits before it picks a world
constexpr const char* HUB_LEVEL_MAP = "LEVEL\\WMENU.MAP";  // with HUB_LEVEL_DEFINITION (maze_state.h)
constexpr const char* HUB_SONG = "SND\\WMENU.S3M";
constexpr const char* HIGH_SCORE_SONG = "SND\\HISCORE.S3M";

extern float game_over_timer;  // ticks left of the game-over banner, 0 when no game is over; the flow
extern float hub_countdown;    // ticks left before the hub picks a world; Start_Hub sets it, the overlay runs it

// A lost life, a due level change or a hub portal, the key repeat guard and
// Esc opening the menu (any key during a demo).
void Game_Flow(float ticks);
// The status bar and the banners over the view, the countdowns and what
// their ends start (the next attract entry, the next level, the name entry),
// then the open menu.
void Game_Overlay(float ticks);
// No lives, no menu, no pause: a demo plays.
void Enter_Attract_Mode();

// A game in the world-selection hub: its level, its countdown and its song.
void Start_Hub();
// A game ended or was abandoned: the attract mode starts over with its song
// (the first-demo flag, then the next entry).
void Restart_Attract_Mode();
