#include "mmtimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "host.h"
#include "process_end.h"

namespace {

constexpr int kMaxTimers = 16;
constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;
// A thread that fell this far behind (a suspended machine) starts afresh
// instead of firing every missed period at once.
constexpr auto kMaxLag = std::chrono::milliseconds(200);

struct Timer {
    UINT id = 0;
    UINT delay_ms = 0;
    bool periodic = false;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;

    // Real clock: a thread per timer, which wakes the host's event wait
    // after each callback, since a program's loop waits for its ticks.
    host::Host* host = nullptr;
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<bool> finished{false};  // a one-shot that has fired

    // Virtual clock: the next deadline in microseconds.
    uint64_t due_us = 0;
};

std::mutex g_table_lock;
// Plain pointers: no destructor at exit may race a timer thread still ending.
Timer* g_timers[kMaxTimers];
UINT g_next_id = 1;
// All timers of a process run on the same kind of clock: the host's.
std::atomic<bool> g_virtual_clock{false};

// Threads of timers killed from their own callback, still returning from it;
// guarded by g_orphan_lock, waited for by KillAllTimerEvents.
int g_orphans = 0;
std::mutex g_orphan_lock;
std::condition_variable g_orphans_done;
// The timer whose thread this is (null on other threads), so that a wait for
// orphans does not wait for its own thread.
thread_local const Timer* t_own_timer = nullptr;

// Held while virtual-clock callbacks run, so a kill from another thread
// waits for a running callback; recursive so a callback may kill timers.
std::recursive_mutex g_virtual_fire_lock;
bool g_listening = false;

void run_real_timer(Timer* t) {
    t_own_timer = t;
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(t->delay_ms);
    auto deadline = clock::now() + period;
    std::unique_lock<std::mutex> lk(t->lock);
    while (!t->stop) {
        if (t->wake.wait_until(lk, deadline, [t] { return t->stop; })) break;
        lk.unlock();
        t->callback(t->id, 0, t->user, 0, 0);
        lk.lock();
        // A timer killed meanwhile (by its own callback, say) wakes no one:
        // the host may be going away with the program.
        if (t->stop) break;
        t->host->wake();
        if (!t->periodic) break;
        deadline += period;
        const auto now = clock::now();
        if (now - deadline > kMaxLag) deadline = now + period;
    }
    const bool orphaned = t->stop && t->id == 0;  // killed from its own callback
    t->finished = true;
    lk.unlock();
    if (!orphaned) return;
    delete t;
    std::lock_guard<std::mutex> orphans(g_orphan_lock);
    --g_orphans;
    g_orphans_done.notify_all();
}

void on_virtual_time(uint64_t now_us, void*) {
    std::lock_guard<std::recursive_mutex> fire(g_virtual_fire_lock);
    for (int i = 0; i < kMaxTimers; ++i) {
        for (;;) {
            LPTIMECALLBACK cb;
            UINT id;
            DWORD_PTR user;
            {
                std::lock_guard<std::mutex> lock(g_table_lock);
                Timer* t = g_timers[i];
                if (!t || t->due_us > now_us) break;
                cb = t->callback;
                id = t->id;
                user = t->user;
                if (t->periodic) {
                    t->due_us += static_cast<uint64_t>(t->delay_ms) * 1000;
                } else {
                    delete t;
                    g_timers[i] = nullptr;
                }
            }
            cb(id, 0, user, 0, 0);
        }
    }
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

// Our timers are as precise as the machine allows whatever the period asked.
MMRESULT timeBeginPeriod(UINT period) { return period >= kPeriodMin && period <= kPeriodMax ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(UINT period) { return timeBeginPeriod(period); }

UINT timeSetEvent(UINT delay_ms, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (!callback || delay_ms < kPeriodMin || delay_ms > kPeriodMax) return 0;
    host::Host& h = host::get();
    const bool virtual_clock = h.virtual_clock();
    const uint64_t now_us = virtual_clock ? h.ticks_us() : 0;
    g_virtual_clock = virtual_clock;

    std::lock_guard<std::mutex> lock(g_table_lock);
    int slot = -1;
    for (int i = 0; i < kMaxTimers && slot < 0; ++i) {
        if (g_timers[i] && g_timers[i]->finished) {  // a spent one-shot frees its slot
            g_timers[i]->thread.join();
            delete g_timers[i];
            g_timers[i] = nullptr;
        }
        if (!g_timers[i]) slot = i;
    }
    if (slot < 0) return 0;

    auto t = std::make_unique<Timer>();
    t->id = g_next_id++;
    if (g_next_id == 0) g_next_id = 1;
    t->delay_ms = delay_ms;
    t->periodic = (flags & TIME_PERIODIC) != 0;
    t->callback = callback;
    t->user = user;
    const UINT id = t->id;
    if (virtual_clock) {
        t->due_us = now_us + static_cast<uint64_t>(delay_ms) * 1000;
        if (!g_listening) {
            host::add_time_listener(on_virtual_time, nullptr);
            g_listening = true;
        }
    } else {
        end_threads_at_exit();
        t->host = &h;
        t->thread = std::thread(run_real_timer, t.get());
    }
    g_timers[slot] = t.release();
    return id;
}

MMRESULT timeKillEvent(UINT timer_id) {
    if (timer_id == 0) return MMSYSERR_INVALPARAM;
    // Virtual-clock callbacks run under this lock: taking it waits for one
    // running on another thread. Real timers are joined instead.
    std::unique_lock<std::recursive_mutex> fire(g_virtual_fire_lock, std::defer_lock);
    if (g_virtual_clock) fire.lock();
    std::unique_ptr<Timer> t;
    {
        std::lock_guard<std::mutex> lock(g_table_lock);
        for (Timer*& slot : g_timers) {
            if (slot && slot->id == timer_id) {
                t.reset(slot);
                slot = nullptr;
                break;
            }
        }
        // Killed from its own callback: its thread still runs the callback
        // when it leaves the table, and a wait for every timer must see it.
        if (t && t->thread.joinable() && t->thread.get_id() == std::this_thread::get_id()) {
            std::lock_guard<std::mutex> orphans(g_orphan_lock);
            ++g_orphans;
        }
    }
    if (!t) return MMSYSERR_INVALPARAM;
    if (!t->thread.joinable()) return TIMERR_NOERROR;

    {
        std::lock_guard<std::mutex> lk(t->lock);
        t->stop = true;
        if (t->thread.get_id() == std::this_thread::get_id()) {
            // Killed from its own callback: the thread ends after the
            // callback returns and frees the record itself.
            t->id = 0;
            t->thread.detach();
            t.release();
            return TIMERR_NOERROR;
        }
    }
    t->wake.notify_all();
    t->thread.join();
    return TIMERR_NOERROR;
}

void KillAllTimerEvents() {
    UINT ids[kMaxTimers];
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(g_table_lock);
        for (const Timer* t : g_timers)
            if (t) ids[count++] = t->id;
    }
    for (int i = 0; i < count; ++i) timeKillEvent(ids[i]);
    std::unique_lock<std::mutex> orphans(g_orphan_lock);
    const int own = t_own_timer && t_own_timer->id == 0 ? 1 : 0;  // this thread's timer killed itself
    g_orphans_done.wait(orphans, [own] { return g_orphans <= own; });
}

DWORD timeGetTime() { return host::get().ticks_ms(); }
