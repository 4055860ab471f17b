/*
 * Counts a still picture's time down and calls Demo_Init once the current entry has ended.
 */
#include "spacegame/space_stand_ins.h"

#include "spacegame/space_attract.h"
#include "spacegame/space_state.h"

void Game_Overlay(float ticks) {
    if (still_screen > 0.0f) {
        still_screen -= ticks;
        if (still_screen <= 0.0f) {
            still_screen = 0.0f;
            demo_ended = 1;
        }
    }
    // Tested outside the timer, so a demo ended by the step moves on too.
    if (demo_ended) Demo_Init();
}

void Game_Flow(float) {}
