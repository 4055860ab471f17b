#include "missions.h"

namespace {

// Counts the steps of a timed mission, and the short wait after a mission's
// last target has gone.
struct StageTimer {
    int32_t steps;
    uint8_t running;
};

StageTimer g_stageTimer = {};

}  // namespace

void StageTimerStart(int32_t timeLimit) {
    g_stageTimer.steps = timeLimit;
    g_stageTimer.running = timeLimit != 0;
}

void StageTimerSet(int32_t steps) {
    g_stageTimer.steps = steps;
    g_stageTimer.running = 1;
}

bool StageTimerRunning() { return g_stageTimer.running != 0; }

bool StageTimerTick() {
    if (g_stageTimer.steps == 0) return true;
    --g_stageTimer.steps;
    return false;
}
