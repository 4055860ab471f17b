// The whole shooter on the headless host, skipping in cheat mode to the
// fourth mission of each planet and watching its monsters with the ship
// standing still: Earth's spiders, Rigel IV's spiders and snowmen leaving
// icebergs behind, Aguaworld's striders, frogs and flies with their shots.
// The checkpoints' frames were looked at before their hashes were kept.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shooter_run.h"

namespace {

using namespace shooter_run;

TEST(MonstersScenario, EachPlanetsMonstersOnItsFourthMission) {
    ScratchDir dir;
    LinkData(dir);
    Script script;
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Return");
    // The pause menu's hidden gesture turns the cheat mode on.
    script.Line(620, "key Escape");
    script.Line(630, "mouserel -300 -300").Line(635, "mouserel 400 0");
    script.Line(640, "mouserel 0 400").Line(645, "mouserel -400 0");
    script.Line(650, "key Escape");
    // 'n' skips a mission (and ends a briefing): three to Earth's fourth,
    // six on to Rigel IV's fourth and six more to Aguaworld's fourth.
    for (int frame = 700; frame <= 900; frame += 100) script.Line(frame, "text n");
    for (int frame = 1700; frame <= 2200; frame += 100) script.Line(frame, "text n");
    for (int frame = 3000; frame <= 3500; frame += 100) script.Line(frame, "text n");
    script.Line(3800, "end 0");
    const FrameHashMap golden = {
        {1150, "2ae05a5da2398f16"},  // a spider come in at the left, crawlers above
        {2500, "1ebf821c1d713a30"},  // a snowman marching down, a spider in the corner
        {3750, "fc077b49d92997c7"},  // a fly, a frog in mid-hop, striders and footprints
    };
    ASSERT_EQ(RunShooter(dir, script.Hash(golden).End(3900)), 0) << read_text(dir.file("stderr.txt"));

    ExpectFrames(dir, golden);
}

}  // namespace
