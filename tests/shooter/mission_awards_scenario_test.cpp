// A special mission played by the whole program on the headless host: the
// ship sweeps the bottom of the first mission's field firing, a mushroom it
// destroys leaves a capsule, the ship runs into it, the task ("Destroy 3
// Mushrooms.") is done before its time is up and the award is given.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shooter_run.h"

namespace {

using namespace shooter_run;

TEST(SpecialMissionScenario, ACapsuleFromAMushroomGivesATaskWhoseSuccessEarnsAnAward) {
    ScratchDir dir;
    LinkData(dir);
    Script script;
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Return");
    // Fire held all along; the ship goes left for 40 frames, then turns
    // every 80 frames.
    constexpr int kSweepStart = 300;
    constexpr int kSweepFrames = 80;
    constexpr int kSweeps = 20;
    script.Line(kSweepStart, "keydown Z").Line(kSweepStart, "keydown Left");
    const char* held = "Left";
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        const int frame = kSweepStart + kSweepFrames / 2 + sweep * kSweepFrames;
        const char* next = sweep % 2 == 0 ? "Right" : "Left";
        script.Line(frame, std::string("keyup ") + held).Line(frame, std::string("keydown ") + next);
        held = next;
    }
    constexpr int kLastFrame = 1800;
    script.Line(kLastFrame, "end 0");
    // Each frame was looked at before its hash was kept.
    const FrameHashMap golden = {
        {1130, "d41c1684d445e952"},  // the capsule falls towards the ship going right
        {1300, "ef8a6e7c6903642e"},  // the task in the box, its countdown, the reticle on the nearest mushroom
        {1550, "db7c536777a24562"},  // "Mission Accomplished!", "Got Wingman!", the wingman beside the ship
        {1750, "dc9573a531f998ec"},  // the result shown for its time: the box has gone
    };
    ASSERT_EQ(RunShooter(dir, script.Hash(golden).End(kLastFrame + 10)), 0) << read_text(dir.file("stderr.txt"));

    ExpectFrames(dir, golden);
}

}  // namespace
