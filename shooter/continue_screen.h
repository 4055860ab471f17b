// The "Continue?" prompt after a game over: YES or NO with the ship as the
// pointer, answered "no" by itself when its ten seconds run out.
#pragma once

#include <cstdint>

struct ContinueState {
    int32_t pointerX, pointerY;
    int32_t steps;
    uint8_t answer;  // 1 yes, 0 no
    uint8_t currentBits;
    uint8_t previousBits;
};
extern ContinueState g_continue;

// 1 continue, 0 not.
uint8_t ContinueRun();
// One logic step; false once answered.
bool ContinueStep();
void ContinueDraw();
