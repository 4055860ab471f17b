// The loop shape of every interactive screen: logic in fixed steps of 33 ms,
// then one drawn and presented frame per pass.
//
// An accumulator starts at 33 and gains the measured duration of each pass
// (0 on the first); while it exceeds 32 one step runs and 33 is taken off.
// There is no cap on the steps of one pass. While the kit is inactive
// nothing is drawn, but messages are still pumped, with a short sleep
// instead of a spin.
#pragma once

#include <cstdint>

struct StepLoop {
    bool (*step)();        // one logic step; false ends the screen at once
    bool (*afterSteps)();  // once per pass after the steps; false ends the screen; may be null
    void (*draw)();        // draws one frame and presents it (GfxFlip)
};

// Runs until a step or afterSteps reports the end.
void StepLoopRun(const StepLoop& loop);

// The accumulator rule alone: how many steps are due, taking them off.
int32_t StepLoopTakeDueSteps(int32_t& accumulator);
