// The whole shooter program on the headless host, driven by scripts: its
// flow of screens from start to exit, with golden frames at checkpoints,
// the options file it writes, and the window's close request.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "options_golden.h"
#include "shooter_run.h"

namespace {

using namespace shooter_run;

// From the title's first item: a game; Esc once its banner is gone; then
// the pause menu's "Exit Game" by the keys. Returns the frame after it.
int PlayAndQuitThroughThePauseMenu(Script& script, int start) {
    script.Press(start, "Return");
    const int pause = start + 160;
    script.Line(pause, "key Escape");
    script.Press(pause + 40, "Right").Press(pause + 50, "Right").Press(pause + 60, "Return");
    return pause + 120;
}

TEST(ShooterScenario, WithoutAnyDataTheFlowRunsFromStartToExit) {
    ScratchDir dir;
    Script script;
    script.Line(kIntroKey, "text x");
    const int title = PlayAndQuitThroughThePauseMenu(script, kTitleChoice);
    script.Line(title, "key Escape");
    ASSERT_EQ(RunShooter(dir, script.End(title + 200)), 0) << read_text(dir.file("stderr.txt"));

    // The run saved the default settings on its way out.
    EXPECT_EQ(Bytes(read_text(dir.file("options.cfg"))), DefaultOptionsBytes());
    const auto hashes = FrameHashes(dir);
    EXPECT_GT(hashes.size(), 300u);
    EXPECT_LT(hashes.size(), static_cast<size_t>(title + 200));
}

// Title, the options screen changing every setting, a game paused and left,
// the exit and its two pictures. The checkpoints' frames were looked at
// before their hashes were kept.
TEST(ShooterScenario, OptionsAGameAndThePauseMenuWithTheGeneratedData) {
    ScratchDir dir;
    LinkData(dir);
    Script script;
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Down").Press(kTitleChoice + 10, "Return");
    // The pointer starts on "Sound Effects": sound off, music off, fresh
    // field on, difficulty normal -> hard -> easy, lives 3 -> 5, the high
    // scores cleared, "Done".
    const char* const keys[] = {"Return", "Down", "Return", "Up",   "Up",   "Up",     "Up",
                                "Return", "Down", "Return", "Return", "Down", "Return", "Return",
                                "Down",   "Down", "Down",   "Return", "Down", "Return"};
    int frame = 200;
    for (const char* key : keys) {
        script.Press(frame, key);
        frame += 10;
    }
    const int title = PlayAndQuitThroughThePauseMenu(script, frame + 40);
    // Esc leaves the title; a key ends each exit picture, the second only
    // once it has been held long enough.
    script.Line(title + 10, "key Escape").Line(title + 60, "key Escape").Line(title + 250, "key Escape");
    const FrameHashMap golden = {
        {125, "ae4b31eea6e9e5a9"},  // the title sliding in
        {385, "eb41bbfecebdb833"},  // the options changed, the pointer on "Done"
        {460, "1e13da36fee77cc3"},  // the mission banner coming down
        {658, "9ab0520f4e53ff68"},  // paused, "Exit Game" chosen by the keys
        {720, "448830e7d8c51da2"},  // back on the title, the scores cleared
    };
    ASSERT_EQ(RunShooter(dir, script.Hash(golden).End(title + 600)), 0) << read_text(dir.file("stderr.txt"));

    ExpectFrames(dir, golden);

    const std::vector<uint8_t> saved = Bytes(read_text(dir.file("options.cfg")));
    ASSERT_EQ(saved.size(), 72u);
    const std::vector<uint8_t> settings = {5, 1, 0, 0, 0, 0};  // lives, fresh, easy, sound, music, cheats
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 6), settings);
    for (int entry = 0; entry < 5; ++entry) EXPECT_EQ(saved[6 + 9 * entry], 0) << "name " << entry;
    EXPECT_EQ(saved[51], 0);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 52, saved.end()), std::vector<uint8_t>(20, 0));
}

// Closing the window on the options screen ends the program at once, with
// the settings changed so far saved.
TEST(ShooterScenario, TheWindowsCloseRequestSavesTheSettingsAndExits) {
    ScratchDir dir;
    LinkData(dir);
    Script script;
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Down").Press(kTitleChoice + 10, "Return");
    script.Press(200, "Return");  // sound off
    script.Line(220, "close");
    ASSERT_EQ(RunShooter(dir, script.End(2000)), 0) << read_text(dir.file("stderr.txt"));

    const auto hashes = FrameHashes(dir);
    EXPECT_LE(hashes.rbegin()->first, 222);
    const std::vector<uint8_t> saved = Bytes(read_text(dir.file("options.cfg")));
    ASSERT_EQ(saved.size(), 72u);
    EXPECT_EQ(saved[3], 0);  // sound off
    EXPECT_EQ(saved[4], 1);
    EXPECT_EQ(saved[52], 0x10);  // the high scores kept
}

}  // namespace
