#include "engine/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/display.h"
#include "engine_fixture.h"
#include "messages.h"
#include "platform/fake_host.h"

namespace {

struct Calls {
    std::atomic<int> count{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> off_main_thread{true};
    std::thread::id main_thread = std::this_thread::get_id();
};
// The callbacks' shared record: the engine passes user data 0, as the games
// expect, so the record cannot travel with the call.
Calls* g_calls = nullptr;

void tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    EXPECT_EQ(user, 0u);
    ++g_calls->count;
}

void slow_tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    g_calls->inside = true;
    if (std::this_thread::get_id() == g_calls->main_thread) g_calls->off_main_thread = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ++g_calls->count;
    g_calls->inside = false;
}

class TimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls = &calls_;
    }
    void TearDown() override {
        g_calls = nullptr;
        EngineTest::TearDown();
    }
    Calls calls_;
};

TEST_F(TimerTest, TicksOncePerPeriodUntilDeinit) {
    u32 id = zq_timer_init(tick, 10);
    ASSERT_NE(id, 0u);
    host_.sleep_us(100000);
    EXPECT_EQ(calls_.count, 10);

    zq_timer_deinit(&id);
    EXPECT_EQ(id, 0u);
    host_.sleep_us(100000);
    EXPECT_EQ(calls_.count, 10);
    zq_timer_deinit(&id);  // a second deinit, and one with id 0, do nothing
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(boxes().empty());
}

// The games free what the callback uses right after the deinit, so it must
// not return while a callback runs, nor let one start afterwards.
TEST(TimerRealClock, CallbackRunsOnTheTimerThreadAndDeinitWaitsForIt) {
    RealClockFakeHost host;
    host::set_for_tests(&host);
    Calls calls;
    g_calls = &calls;
    u32 id = zq_timer_init(slow_tick, 1);
    ASSERT_NE(id, 0u);
    for (int spin = 0; spin < 5000 && !calls.inside; ++spin) std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(calls.inside) << "hang guard: the timer never fired";

    zq_timer_deinit(&id);
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(calls.inside);
    const int after = calls.count;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.count, after);
    EXPECT_TRUE(calls.off_main_thread);
    g_calls = nullptr;
    host::set_for_tests(nullptr);
}

// No timer free: the fatal box with the game's title, and the main window
// asked to close.
TEST_F(TimerTest, StartFailureShowsTheBoxAndClosesTheMainWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TimerTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    ZQ_DISPLAY_CONFIG config{};
    config.title = "Game Title";
    config.main_window = CreateWindowEx(0, wc.lpszClassName, "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    zq_display_state.config = &config;

    std::vector<UINT> others;
    for (UINT other; (other = timeSetEvent(1000, 1000, tick, 0, TIME_PERIODIC)) != 0;) others.push_back(other);
    EXPECT_EQ(zq_timer_init(tick, 10), 0u);

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Game Title");
    EXPECT_EQ(boxes()[0].text, "Timer Init failed. You should restart Windows and try again");
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, config.main_window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));

    for (UINT other : others) timeKillEvent(other);
    zq_display_state.config = nullptr;
    ResetMessagesForTests();
}

}  // namespace
