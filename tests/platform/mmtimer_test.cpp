/*
 * Checks the multimedia timer calls on two clocks. On the headless host the test itself moves time
 * with sleep_us, and callbacks that fall due must have run when it returns, so exact counts can be
 * compared. On the real clock callbacks run beside the test thread, which polls for them with a
 * limit and then looks for late or overlapping calls. Each callback reaches its Counter through
 * the user value, so a Counter on a test's stack has to outlive its timer.
 */
#include "mmtimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fake_host.h"
#include "host_headless.h"

namespace {

struct Counter {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<int> overlaps{0};
    // Not atomic: it is set before the timer starts and only read after that.
    int work_ms = 0;
};

void count_call(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* c = reinterpret_cast<Counter*>(user);
    // exchange returns the old value, so a call that enters while another is still in its sleep
    // finds true and counts as an overlap.
    if (c->inside.exchange(true)) ++c->overlaps;
    ++c->calls;
    if (c->work_ms) std::this_thread::sleep_for(std::chrono::milliseconds(c->work_ms));
    c->inside = false;
}

class VirtualTimer : public ::testing::Test {
protected:
    void SetUp() override { host::set_for_tests(&host_); }
    void TearDown() override { host::set_for_tests(nullptr); }
    host::HeadlessHost host_{""};
};

TEST_F(VirtualTimer, PeriodicFiresOncePerPeriodOfVirtualTime) {
    Counter c;
    const UINT id = timeSetEvent(10, 1, count_call, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    host_.sleep_us(5000);
    EXPECT_EQ(c.calls, 0);
    host_.sleep_us(5000);
    EXPECT_EQ(c.calls, 1);
    host_.sleep_us(995000);  // uneven steps do not lose or add periods
    // 5 + 5 + 995 ms make 1,005 ms: 100 whole periods of 10 ms, with the next not due until 1,010.
    EXPECT_EQ(c.calls, 100);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    host_.sleep_us(100000);
    EXPECT_EQ(c.calls, 100);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(VirtualTimer, OneShotFiresOnceAndFreesItself) {
    Counter c;
    const UINT id = timeSetEvent(200, 1, count_call, reinterpret_cast<DWORD_PTR>(&c), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    // Five times the delay, so a timer that wrongly repeated would be counted more than once.
    host_.sleep_us(1000000);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

// The kill comes from inside the callback, so a timeKillEvent that waited for this call to finish
// would wait for itself.
void kill_self(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    ++reinterpret_cast<Counter*>(user)->calls;
    timeKillEvent(id);
}

TEST_F(VirtualTimer, CallbackMayKillItsOwnTimer) {
    Counter c;
    ASSERT_NE(timeSetEvent(10, 1, kill_self, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC), 0u);
    host_.sleep_us(100000);
    EXPECT_EQ(c.calls, 1);
}

TEST(Timer, RefusesBadArguments) {
    TIMECAPS caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(timeGetDevCaps(&caps, 1), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    // count_call would dereference the null user value, so a refused timer must not call it even
    // once.
    EXPECT_EQ(timeSetEvent(0, 1, count_call, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
}

class RealTimer : public ::testing::Test {
protected:
    void SetUp() override { host::set_for_tests(&host_); }
    void TearDown() override { host::set_for_tests(nullptr); }
    RealClockFakeHost host_;
};

// The kill must not return while the callback runs, and nothing may run
// after it returns: shut-down frees what the callback uses right after.
TEST_F(RealTimer, KillWaitsForARunningCallback) {
    for (int round = 0; round < 5; ++round) {
        Counter c;
        // 5 ms of work against a 1 ms period: further periods fall due during each call, and the
        // kill is likely to land inside one.
        c.work_ms = 5;
        const UINT id = timeSetEvent(1, 1, count_call, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC);
        ASSERT_NE(id, 0u);
        for (int spin = 0; spin < 5000 && !c.inside; ++spin) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(c.inside) << "hang guard: the timer never fired";
        EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
        EXPECT_FALSE(c.inside);
        const int after_kill = c.calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(c.calls, after_kill);
        EXPECT_EQ(c.overlaps, 0);
    }
}

TEST_F(RealTimer, PeriodicKeepsCallingAndCallbackMayKillItself) {
    Counter c;
    const UINT id = timeSetEvent(2, 1, count_call, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    for (int spin = 0; spin < 5000 && c.calls < 3; ++spin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(c.calls, 3);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);

    Counter self;
    ASSERT_NE(timeSetEvent(1, 1, kill_self, reinterpret_cast<DWORD_PTR>(&self), TIME_PERIODIC), 0u);
    for (int spin = 0; spin < 5000 && self.calls < 1; ++spin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Some 20 more periods, in which a timer that outlived its own kill would call again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(self.calls, 1);
}

}  // namespace
