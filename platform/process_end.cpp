#include "process_end.h"

#include <cstdlib>
#include <mutex>

#include "mmtimer.h"
#include "sound_buffers.h"

void end_program_threads() {
    // The timers first: their callbacks feed the sound buffers.
    KillAllTimerEvents();
    DirectSoundStopOutput();
}

void end_threads_at_exit() {
    static std::once_flag registered;  // atexit takes the routine once
    std::call_once(registered, [] { std::atexit(end_program_threads); });
}

void end_process(int code) {
    end_program_threads();
    std::exit(code);
}
