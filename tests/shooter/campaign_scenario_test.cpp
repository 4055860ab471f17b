// Whole games of the shooter on the headless host: the first mission flown
// with the keys to a high score, and the whole campaign skipped through in
// cheat mode to the ending. The checkpoints' frames were looked at before
// their hashes were kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shooter_run.h"

namespace {

using namespace shooter_run;

constexpr int kMissionInPlay = 300;  // the first mission's banner has gone

// The options file's high-score table: five names of nine bytes from byte
// 6, five little-endian scores from byte 52.
std::string SavedName(const std::vector<uint8_t>& saved, int entry) {
    const char* name = reinterpret_cast<const char*>(saved.data() + 6 + 9 * entry);
    return std::string(name, strnlen(name, 9));
}

int32_t SavedScore(const std::vector<uint8_t>& saved, int entry) {
    const uint8_t* b = saved.data() + 52 + 4 * entry;
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// One character per frame: the name entry takes one a frame.
void Type(Script& script, int frame, const std::string& text) {
    for (char c : text) script.Line(frame++, std::string("text ") + c);
}

// Esc leaves the title; a key ends each exit picture, the second only once
// it has been held long enough. Returns a frame after the program's end.
int ExitFromTitle(Script& script, int frame) {
    script.Line(frame, "key Escape").Line(frame + 60, "key Escape").Line(frame + 260, "key Escape");
    return frame + 600;
}

// The ship clears the first mission firing all the time and swaying left
// and right, then stands still in the second until the crawlers have taken
// its three lives.
TEST(ShooterCampaign, TheShipFliesTheFirstMissionToAHighScore) {
    ScratchDir dir;
    LinkData(dir);
    Script script;
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Return");
    script.Line(kMissionInPlay, "keydown z");
    bool left = true;
    for (int frame = kMissionInPlay; frame < 2560; frame += 60, left = !left) {
        const std::string key = left ? "Left" : "Right";
        script.Line(frame, "keydown " + key).Line(frame + 30, "keyup " + key);
    }
    script.Line(2600, "keyup z");
    Type(script, 4800, "Ace");
    script.Line(4820, "key Return");
    script.Line(4900, "key Escape");  // no to the continue question
    const int end = ExitFromTitle(script, 5000);
    const FrameHashMap golden = {
        {1500, "3bc664856a89737d"},  // a scavenger hunt under way, its items scattered
        {2500, "715c9f1aa5884780"},  // the first mission cleared
        {4300, "c81ccd838ce31d85"},  // the last life lost
        {4810, "99407d1577ced408"},  // the name typed in
    };
    ASSERT_EQ(RunShooter(dir, script.Hash(golden).End(end)), 0) << read_text(dir.file("stderr.txt"));

    ExpectFrames(dir, golden);
    const std::vector<uint8_t> saved = Bytes(read_text(dir.file("options.cfg")));
    ASSERT_EQ(saved.size(), 72u);
    EXPECT_EQ(SavedName(saved, 3), "Ace");
    EXPECT_EQ(SavedScore(saved, 3), 2215);
    EXPECT_EQ(SavedName(saved, 4), "Tobbin");
}

// The pause menu's hidden gesture turns the cheat mode on; 'n' then skips
// each of the fifteen missions, briefings included, to the ending, whose
// high score goes in under the cheater's name.
TEST(ShooterCampaign, SkippingEveryMissionReachesTheEndingAndTheHighScores) {
    ScratchDir dir;
    LinkData(dir);
    Script script;
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Return");
    script.Line(kMissionInPlay, "keydown z").Line(600, "keyup z");  // a few points
    script.Line(620, "key Escape");
    script.Line(630, "mouserel -300 -300").Line(635, "mouserel 400 0");
    script.Line(640, "mouserel 0 400").Line(645, "mouserel -400 0");
    script.Line(650, "key Escape");
    // More skips than missions: one typed during a banner is ignored.
    for (int frame = 700; frame <= 2400; frame += 100) script.Line(frame, "text n");
    script.Line(5300, "key Return");  // a key ends the credits
    Type(script, 5350, "Zed");
    script.Line(5370, "key Return");
    const int end = ExitFromTitle(script, 5500);
    const FrameHashMap golden = {
        {690, "8377e11af4d58362"},   // back in play, cheat mode on
        {1200, "596b501944bf9e56"},  // the second planet's briefing
        {3000, "1bf1890a4a5e9e19"},  // the ending
        {5200, "bbae04848facf506"},  // the credits
        {5360, "899dc9dce30e295a"},  // the name typed in
    };
    ASSERT_EQ(RunShooter(dir, script.Hash(golden).End(end)), 0) << read_text(dir.file("stderr.txt"));

    ExpectFrames(dir, golden);
    const std::vector<uint8_t> saved = Bytes(read_text(dir.file("options.cfg")));
    ASSERT_EQ(saved.size(), 72u);
    EXPECT_EQ(SavedName(saved, 4), "CHEATER!");
    EXPECT_GT(SavedScore(saved, 4), 5);
    EXPECT_EQ(saved[5], 0);  // the title turned the cheat mode off again
}

}  // namespace
