// Stand-ins for the game flow, the overlay and the attract mode until the
// next issue builds them. They keep the game playable meanwhile: start-up
// begins a game on the first level of the first world at once, a lost life
// starts the level again or, with none left, starts a new game, and a
// completed level loads the next one.
#pragma once

#include "engine/types.h"

// Play starts without a demo: no playback, no pause, ghosts that kill.
void Enter_Attract_Mode();
// Nothing is written over the view yet.
void Game_Overlay(float ticks);
// A lost life restarts the level, or the game when none are left; a
// completed level loads the next once its countdown has run out.
void Game_Flow(float ticks);
