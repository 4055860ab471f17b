// The step loop: steps due per pass from the measured pass durations, one
// frame per pass, and no drawing (but no spinning either) while the
// display is switched away.
#include "step_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "graphics.h"
#include "graphics_kit.h"

namespace {

TEST(StepLoopSteps, AStepIsDueForEveryThirtyThreeMilliseconds) {
    struct Case {
        int32_t accumulator, steps, left;
    };
    const Case cases[] = {{33, 1, 0}, {32, 0, 32}, {100, 3, 1}, {66, 2, 0}, {65, 1, 32}, {0, 0, 0}, {1000, 30, 10}};
    for (const Case& c : cases) {
        int32_t accumulator = c.accumulator;
        EXPECT_EQ(StepLoopTakeDueSteps(accumulator), c.steps) << c.accumulator;
        EXPECT_EQ(accumulator, c.left) << c.accumulator;
    }
}

// What one run of the loop saw: the steps of each pass.
struct Recorder {
    std::vector<int> stepsPerPass{0};
    std::vector<int> passMs;  // how long each pass's frame takes
    host::HeadlessHost* host = nullptr;
    int draws = 0;
};
Recorder* g_recorder = nullptr;

bool CountStep() {
    ++g_recorder->stepsPerPass.back();
    return true;
}
bool EndAfterAllPasses() { return g_recorder->stepsPerPass.size() <= g_recorder->passMs.size(); }
void DrawForPassTime() {
    Recorder& r = *g_recorder;
    r.host->sleep_us(static_cast<uint64_t>(r.passMs[r.stepsPerPass.size() - 1]) * 1000);
    r.stepsPerPass.push_back(0);
    ++r.draws;
}

TEST(StepLoopRun, EachPassRunsTheStepsItsPredecessorsTimeMadeDue) {
    host::HeadlessHost host{""};
    host::set_for_tests(&host);
    Recorder recorder;
    recorder.host = &host;
    // The first pass counts nothing yet; a 100 ms pass makes 3 steps due
    // and leaves 1 ms; 16 and 17 ms passes alternate 0 and 1 steps.
    recorder.passMs = {100, 100, 16, 17, 16, 17, 0};
    g_recorder = &recorder;
    StepLoopRun(StepLoop{CountStep, EndAfterAllPasses, DrawForPassTime});
    g_recorder = nullptr;
    host::set_for_tests(nullptr);

    const std::vector<int> expected = {1, 3, 3, 0, 1, 0, 1, 0};
    EXPECT_EQ(recorder.stepsPerPass, expected);
}

bool StopAtOnce() { return false; }
void NeverDrawn() { ADD_FAILURE() << "drawn after the end"; }

TEST(StepLoopRun, AStepReportingTheEndEndsTheScreenBeforeTheFrame) {
    host::HeadlessHost host{""};
    host::set_for_tests(&host);
    StepLoopRun(StepLoop{StopAtOnce, nullptr, NeverDrawn});
    host::set_for_tests(nullptr);
}

// A full-screen display, which the kit stops while it is switched away.
class StepLoopFullScreen : public ShooterGame {
protected:
    StepLoopFullScreen() { windowed_ = false; }
};

struct InactiveRun {
    host::HeadlessHost* host;
    int steps = 0;
    int draws = 0;
    int stepsWhileAway = 0;
    int passesWhileAway = 0;
    size_t framesWhenAway = 0;
    size_t framesWhenBack = 0;
    bool away = false;
    bool back = false;
};
InactiveRun* g_inactive = nullptr;

bool StepWhileAway() {
    ++g_inactive->steps;
    if (!kit_is_active()) ++g_inactive->stepsWhileAway;
    return true;
}
void PushFocus(host::EventType type) {
    host::Event e;
    e.type = type;
    g_inactive->host->push_event(e);
}
bool SwitchAwayAndBack() {
    InactiveRun& r = *g_inactive;
    if (!kit_is_active()) {
        if (r.passesWhileAway++ == 0) r.framesWhenAway = r.host->presents();
        if (!r.back && r.stepsWhileAway >= 30) {
            r.back = true;
            r.framesWhenBack = r.host->presents();
            PushFocus(host::EventType::FocusGained);
        }
    } else if (!r.away && r.draws == 2) {
        r.away = true;
        PushFocus(host::EventType::FocusLost);
    }
    return r.draws < 6;
}
void DrawCounted() {
    ++g_inactive->draws;
    GfxFlip();
}

TEST_F(StepLoopFullScreen, SwitchedAwayTheStepsGoOnWithoutFramesAndWithoutSpinning) {
    InactiveRun run{&host_};
    g_inactive = &run;
    StepLoopRun(StepLoop{StepWhileAway, SwitchAwayAndBack, DrawCounted});
    g_inactive = nullptr;

    ASSERT_TRUE(run.back);
    EXPECT_EQ(run.framesWhenBack, run.framesWhenAway);
    EXPECT_GE(run.stepsWhileAway, 30);
    // Each pass away sleeps 10 ms: 33 ms of steps take three or four passes.
    EXPECT_GE(run.passesWhileAway, 3 * 30);
    EXPECT_LE(run.passesWhileAway, 4 * 31);
    EXPECT_EQ(run.draws, 6);  // drawing resumed on the return
}

}  // namespace
