// The engine's periodic timer: a multimedia timer calling a game callback on
// the timer's own thread at a fixed period. The games start it once at
// start-up and stop it first thing at shut-down.
#pragma once

#include "engine/types.h"
#include "mmtimer.h"

// Called on the timer thread with the timer's id and user data 0; whatever
// it shares with the main thread is the game's concern.
using ZQ_TIMER_CALLBACK = LPTIMECALLBACK;

// Starts a periodic timer of `period_ms`. Returns its id; 0 when it could not
// start, after a fatal box that asks the main window to close.
u32 zq_timer_init(ZQ_TIMER_CALLBACK callback, u32 period_ms);

// Stops the timer when *id is nonzero, waiting for a running callback to
// end, so nothing the callback uses may be freed before this returns. *id is
// 0 afterwards in every case.
void zq_timer_deinit(u32* id);
