#include "process_end.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "mmtimer.h"
#include "sound_buffers.h"

namespace {

pid_t g_threads_owner = 0;  // the process whose threads end_program_threads stops; set with the registration

}  // namespace

void end_program_threads() {
    // A child made by fork() has none of the threads, only their records.
    if (g_threads_owner != 0 && ::getpid() != g_threads_owner) return;
    // The timers first: their callbacks feed the sound buffers.
    KillAllTimerEvents();
    DirectSoundStopOutput();
}

void end_threads_at_exit() {
    static std::once_flag registered;  // atexit takes the routine once
    std::call_once(registered, [] {
        g_threads_owner = ::getpid();
        std::atexit(end_program_threads);
    });
}

void end_process(int code) {
    end_program_threads();
    std::exit(code);
}
