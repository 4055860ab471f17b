#include "engine/timer.h"

#include "engine/display.h"

namespace {

// The minimum timer resolution raised at init, for the matching end call;
// set by zq_timer_init.
u32 g_min_period = 0;

}  // namespace

u32 zq_timer_init(ZQ_TIMER_CALLBACK callback, u32 period_ms) {
    TIMECAPS caps{};
    timeGetDevCaps(&caps, sizeof caps);
    g_min_period = caps.wPeriodMin;
    timeBeginPeriod(g_min_period);
    const u32 id = timeSetEvent(period_ms, period_ms, callback, 0, TIME_PERIODIC);
    if (id == 0) {
        // The raised resolution stays raised: the run is ending anyway.
        zq_display_fatal("Timer Init failed. You should restart Windows and try again");
    }
    return id;
}

void zq_timer_deinit(u32* id) {
    if (*id != 0) {
        timeKillEvent(*id);
        timeEndPeriod(g_min_period);
    }
    *id = 0;
}
