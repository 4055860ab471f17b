/*
 * Turns measured pass times into whole steps: StepLoopBeginPass adds the last duration,
 * StepLoopTakeDueSteps drains it and StepLoopEndPass measures the pass, so they must run in that
 * order on one clock.
 */
#include "step_loop.h"

#include "display_context.h"
#include "graphics_kit.h"
#include "messages.h"
#include "mmtimer.h"

namespace {

constexpr int32_t kStepMs = 33;
// A step is due once the accumulator exceeds this.
constexpr int32_t kStepDueAbove = 32;
constexpr DWORD kInactiveSleepMs = 10;

}  // namespace

// An accumulator of 100 gives three steps and keeps 1 for later passes.
int32_t StepLoopTakeDueSteps(int32_t& accumulator) {
    int32_t steps = 0;
    while (accumulator > kStepDueAbove) {
        accumulator -= kStepMs;
        ++steps;
    }
    return steps;
}

void StepLoopBeginPass(StepLoopClock& clock) {
    clock.accumulator += static_cast<int32_t>(clock.lastPassMs);
    clock.passStartMs = timeGetTime();
}

// The unsigned subtraction stays right when timeGetTime wraps round to zero within a pass.
void StepLoopEndPass(StepLoopClock& clock) { clock.lastPassMs = timeGetTime() - clock.passStartMs; }

void StepLoopFrame(void (*draw)()) {
    if (kit_is_active()) {
        draw();
        return;
    }
    if (g_display) g_display->PumpMessages();
    Sleep(kInactiveSleepMs);
}

void StepLoopRun(const StepLoop& loop) {
    StepLoopClock clock;
    for (;;) {
        StepLoopBeginPass(clock);
        for (int32_t due = StepLoopTakeDueSteps(clock.accumulator); due > 0; --due)
            if (!loop.step()) return;
        if (loop.afterSteps && !loop.afterSteps()) return;
        StepLoopFrame(loop.draw);
        StepLoopEndPass(clock);
    }
}
