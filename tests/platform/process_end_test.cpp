// The end of the process while timers and the audio device run: once exit()
// starts destroying what their callbacks use, no callback of ours may run.
// Each end runs in a child process of its own, with a host that is deleted
// at exit as the programs' host is, and that takes its time about it.
#include "process_end.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "fake_host.h"
#include "mmtimer.h"
#include "sound_buffers.h"

namespace {

using namespace std::chrono_literals;

constexpr int kEndCode = 3;    // what every end asks for
constexpr int kLateCall = 99;  // a callback ran after the host was gone

std::atomic<bool> g_host_gone{false};   // set by the host's destructor
std::atomic<int> g_timer_calls{0};      // callbacks of the plain timer
std::atomic<int> g_audio_pulls{0};      // pulls of the audio callback
std::atomic<bool> g_self_killed{false};  // the self-killing timer is past its kill

void end_if_late() {
    if (g_host_gone) ::_exit(kLateCall);
}

// A real-clock host with an audio thread of its own, deleted at exit like
// the programs' host; its destruction takes a while, as a window system's
// does, so any thread still running meets it.
class HostDeletedAtExit : public RealClockFakeHost {
public:
    ~HostDeletedAtExit() override {
        g_host_gone = true;
        std::this_thread::sleep_for(50ms);
        close_audio();
    }
    void wake() override { end_if_late(); }
    host::AudioOpen open_audio(host::AudioCallback cb, void* user) override {
        close_audio();
        stop_ = false;
        audio_ = std::thread([this, cb, user] {
            int16_t samples[2 * 64];
            while (!stop_) {
                end_if_late();
                cb(samples, 64, user);
                ++g_audio_pulls;
                std::this_thread::sleep_for(1ms);
            }
        });
        return host::AudioOpen::Device;
    }
    void close_audio() override {
        stop_ = true;
        if (audio_.joinable()) audio_.join();
    }

private:
    std::thread audio_;
    std::atomic<bool> stop_{false};
};

HostDeletedAtExit* g_host = nullptr;  // made by start_threads, deleted at exit

void delete_host() {
    host::set_for_tests(nullptr);
    delete g_host;
}

void count_tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    end_if_late();
    ++g_timer_calls;
}

// Kills its own timer, then is still on its way out when the process ends.
void kill_self_and_linger(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    timeKillEvent(id);
    g_self_killed = true;
    std::this_thread::sleep_for(20ms);
    end_if_late();
}

void wait_until(const std::atomic<bool>& flag) {
    for (int i = 0; i < 5000 && !flag; ++i) std::this_thread::sleep_for(1ms);
}

// The host first, its deletion registered at once (as the programs' host
// is made and registered before any thread starts), then a periodic timer
// and the sound device, both running when this returns.
void start_threads() {
    g_host = new HostDeletedAtExit;
    host::set_for_tests(g_host);
    std::atexit(delete_host);
    ASSERT_NE(timeSetEvent(1, 1, count_tick, 0, TIME_PERIODIC), 0u);
    DirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    for (int i = 0; i < 5000 && (g_timer_calls == 0 || g_audio_pulls == 0); ++i) std::this_thread::sleep_for(1ms);
}

struct Ending {
    const char* what;
    void (*end)();
};

TEST(ProcessEnd, NoCallbackRunsWhileExitDestroysWhatItUses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing registered before the host
    const Ending endings[] = {
        {"the program's own end", [] { end_process(kEndCode); }},
        {"a plain exit, as a return from main", [] { std::exit(kEndCode); }},
        {"a timer that killed itself is still in its callback",
         [] {
             ASSERT_NE(timeSetEvent(1, 1, kill_self_and_linger, 0, TIME_PERIODIC), 0u);
             wait_until(g_self_killed);
             std::exit(kEndCode);
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        EXPECT_EXIT(
            {
                start_threads();
                ending.end();
            },
            ::testing::ExitedWithCode(kEndCode), "");
    }
}

// The fatal end from a timer's own callback: the other threads stop, the
// callback's own thread is not waited for.
void end_from_callback(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { end_process(kEndCode); }

TEST(ProcessEnd, AnEndFromATimerCallbackDoesNotWaitForItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            start_threads();
            timeSetEvent(1, 1, end_from_callback, 0, TIME_PERIODIC);
            std::this_thread::sleep_for(5s);  // hang guard: the end comes from the timer
            std::exit(kLateCall);
        },
        ::testing::ExitedWithCode(kEndCode), "");
}

// A child made by fork() (as a library may make one to run a helper) has the
// timers' records but none of their threads: its exit waits for none.
TEST(ProcessEnd, AForkedChildEndsWithoutTheParentsThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            start_threads();
            const pid_t child = ::fork();
            if (child == 0) std::exit(kEndCode);
            int status = 0;
            for (int i = 0; i < 5000 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(1ms);  // a hang guard
            const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == kEndCode;
            if (!ended) ::kill(child, SIGKILL);
            ::_exit(ended ? kEndCode : kLateCall);
        },
        ::testing::ExitedWithCode(kEndCode), "");
}

}  // namespace
