// The three bonus stages played by the whole program on the headless host:
// cheat mode skips to each, the ship sways and fires for a fixed number of
// frames, and the game is left through the pause menu. The checkpoints'
// frames were looked at before their hashes were kept.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shooter_run.h"

namespace {

using namespace shooter_run;

constexpr int kCheatOn = 620;      // the pause menu's hidden gesture
constexpr int kFirstSkip = 700;
constexpr int kSkipEvery = 100;    // a mission's banner is gone by then
constexpr int kStageSettles = 10;  // frames from the last skip to the stage
constexpr int kPlayFrames = 300;

// The frame at which the bonus stage is in play, after `skips` presses of
// the skip key (a briefing takes one of them).
int SkipToBonusStage(Script& script, int skips) {
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Return");
    script.Line(kCheatOn, "key Escape");
    script.Line(kCheatOn + 10, "mouserel -300 -300").Line(kCheatOn + 15, "mouserel 400 0");
    script.Line(kCheatOn + 20, "mouserel 0 400").Line(kCheatOn + 25, "mouserel -400 0");
    script.Line(kCheatOn + 30, "key Escape");
    for (int i = 0; i < skips; ++i) script.Line(kFirstSkip + kSkipEvery * i, "text n");
    return kFirstSkip + kSkipEvery * (skips - 1) + kStageSettles;
}

// Fire held, the ship swaying left and right.
void Play(Script& script, int start) {
    script.Line(start, "keydown z");
    bool left = true;
    for (int frame = start; frame < start + kPlayFrames; frame += 40, left = !left) {
        const std::string key = left ? "Left" : "Right";
        script.Line(frame, "keydown " + key).Line(frame + 20, "keyup " + key);
    }
    script.Line(start + kPlayFrames, "keyup z");
}

// The pause menu's "Exit Game" by the keys, then Esc on the title and a key
// for each exit picture. Returns a frame after the program's end.
int QuitAndExit(Script& script, int frame) {
    script.Line(frame, "key Escape");
    script.Press(frame + 40, "Right").Press(frame + 50, "Right").Press(frame + 60, "Return");
    const int title = frame + 160;
    script.Line(title, "key Escape").Line(title + 60, "key Escape").Line(title + 260, "key Escape");
    return title + 600;
}

struct Stage {
    const char* name;
    int skips;
    FrameHashMap golden;  // frames after the stage's start
};

void PlayStage(const Stage& stage) {
    ScratchDir dir;
    LinkData(dir);
    Script script;
    const int start = SkipToBonusStage(script, stage.skips);
    Play(script, start);
    const int end = QuitAndExit(script, start + kPlayFrames + 20);
    FrameHashMap golden;
    for (const auto& [after, hash] : stage.golden) golden[start + after] = hash;
    ASSERT_EQ(RunShooter(dir, script.Hash(golden).End(end)), 0) << read_text(dir.file("stderr.txt"));
    SCOPED_TRACE(stage.name);
    ExpectFrames(dir, golden);
}

// Two rows of six swaying together; the gunners' shots fall in pairs, the
// rows thin out, and after five kills a bonus flier crosses at the top.
TEST(ShooterBonusStages, ZorbitalHorde) {
    PlayStage({"horde", 4, {{100, "66d226d6aa1a276b"}, {200, "5ae6e19bfe8cb78f"}, {300, "26b3461f6172f2ce"}}});
}

// Twenty asteroids drifting down and bouncing, large ones splitting into
// medium and small under the ship's fire, new ones coming in from the top;
// the ship is lost to them twice.
TEST(ShooterBonusStages, AsteroidField) {
    PlayStage({"asteroids", 10, {{100, "4d61350f59246020"}, {200, "d5b861da9b031954"}, {300, "3a7bfd8d28e7aac9"}}});
}

// Waves of zigzaggers weaving down and firing their pairs of shots.
TEST(ShooterBonusStages, HostileTerritory) {
    PlayStage({"hostile", 16, {{150, "441bfaf1802b7767"}, {250, "f25a1707e3015c11"}, {300, "eef5d747c4aee912"}}});
}

}  // namespace
