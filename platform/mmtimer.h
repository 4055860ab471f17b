// The multimedia timer: periodic and one-shot callbacks on their own thread,
// with absolute deadlines so a periodic timer does not drift.
//
// With a host on a virtual clock (the headless host) the due callbacks run
// synchronously on the thread that advances the clock instead, so a test
// sees exactly one callback per period of virtual time.
#pragma once

#include "win_defs.h"

using MMRESULT = UINT;
using DWORD_PTR = uintptr_t;

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

using LPTIMECALLBACK = void (*)(UINT timer_id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

enum : MMRESULT { TIMERR_NOERROR = 0, MMSYSERR_INVALPARAM = 11, TIMERR_NOCANDO = 97 };
enum : UINT { TIME_ONESHOT = 0x0000, TIME_PERIODIC = 0x0001, TIME_CALLBACK_FUNCTION = 0x0000 };

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Returns the timer's id, or 0 when the delay is out of range or no timer
// is free.
UINT timeSetEvent(UINT delay_ms, UINT resolution_ms, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Returns only when the callback is not running and will not run again.
// Called from the timer's own callback it only stops further calls.
MMRESULT timeKillEvent(UINT timer_id);
DWORD timeGetTime();

// Not a WinMM call: kills every timer and returns when no callback runs on
// another thread any more, for the end of the process (process_end.h).
void KillAllTimerEvents();
