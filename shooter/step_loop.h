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

// The pieces of StepLoopRun, for the mission loop, which has work of its own
// after the frame that must not count towards the pass.
struct StepLoopClock {
    int32_t accumulator = 33;
    uint32_t lastPassMs = 0;  // 0 before the first pass
    uint32_t passStartMs = 0;
};
// At a pass's start: the previous pass's duration joins the accumulator.
void StepLoopBeginPass(StepLoopClock& clock);
// At a pass's end: its duration is kept for the next start.
void StepLoopEndPass(StepLoopClock& clock);
// A pass's frame: drawn while the kit is active; otherwise the window's
// messages are dispatched and the loop sleeps briefly, so the return of the
// display is seen without spinning.
void StepLoopFrame(void (*draw)());
