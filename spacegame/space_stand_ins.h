// Stand-ins for the overlay and the game flow until they are built. They
// keep the attract mode running meanwhile: a still picture's ticks run out
// and an ended entry moves on to the next.
#pragma once

#include "engine/types.h"

// The attract mode's part of the overlay: the still picture's timer and the
// next entry once the current one has ended.
void Game_Overlay(float ticks);
// Lives and the menu come with the game flow.
void Game_Flow(float ticks);
