// The whole shooter program on the headless host, driven by scripts: its
// flow of screens from start to exit, with golden frames at checkpoints,
// the options file it writes, and the window's close request.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "options_golden.h"
#include "platform/scratch_dir.h"
#include "test_paths.h"

extern char** environ;

namespace {

std::string ShooterPath() { return TestBinDir() + "/../bin/shooter"; }

// Runs the shooter in `dir` with `script` on the headless host; its exit
// code, or -1 when it did not run or did not exit.
int RunShooter(const ScratchDir& dir, const std::string& script) {
    write_text(dir.file("script.txt"), script);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ARCADE_", 7) != 0) env.push_back(*e);
    env.push_back("ARCADE_HOST=headless");
    env.push_back("ARCADE_SCRIPT=script.txt");
    env.push_back("ARCADE_FRAME_LOG=frames.log");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = ShooterPath();
    std::string windowWord = "window";
    char* argv[] = {program.data(), windowWord.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The generated data, linked into the scratch folder.
void LinkData(const ScratchDir& dir) {
    const std::string data = TestDataDir() + "/shooter";
    for (const char* folder : {"graphics", "sound"}) {
        std::error_code error;
        std::filesystem::create_directory_symlink(std::filesystem::absolute(data + "/" + folder), dir.file(folder),
                                                  error);
        ASSERT_FALSE(error) << folder << ": " << error.message();
    }
}

// Present number -> frame hash, from the frame log.
std::map<int, std::string> FrameHashes(const ScratchDir& dir) {
    std::map<int, std::string> hashes;
    std::istringstream log(read_text(dir.file("frames.log")));
    int present = 0;
    std::string hash;
    while (log >> present >> hash) hashes[present] = hash;
    return hashes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A script built a line at a time. A press holds the key for a few frames,
// so that the step loop sees it down and then up.
class Script {
public:
    Script& Line(int frame, const std::string& action) {
        text_ << "frame " << frame << ' ' << action << '\n';
        return *this;
    }
    Script& Press(int frame, const std::string& key) {
        Line(frame, "keydown " + key);
        return Line(frame + 4, "keyup " + key);
    }
    // A run that goes astray still ends: by frames, or by virtual time.
    std::string End(int frames) {
        text_ << "frame " << frames << " end 90\nat " << frames * 40 << " end 91\n";
        return text_.str();
    }

private:
    std::ostringstream text_;
};

// Any key ends the intro picture while it fades in; the title ignores it.
constexpr int kIntroKey = 40;
constexpr int kTitleChoice = 130;   // the title's menu is in place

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
    ASSERT_EQ(RunShooter(dir, script.End(title + 600)), 0) << read_text(dir.file("stderr.txt"));

    const auto hashes = FrameHashes(dir);
    const std::map<int, std::string> golden = {
        {125, "54e22e4da86b4b60"},  // the title sliding in
        {385, "eb41bbfecebdb833"},  // the options changed, the pointer on "Done"
        {460, "1e13da36fee77cc3"},  // the mission banner coming down
        {658, "02518da58bf3f622"},  // paused, "Exit Game" chosen by the keys
        {720, "dd656e44f3a16fd1"},  // back on the title, the scores cleared
    };
    for (const auto& [present, hash] : golden) {
        ASSERT_TRUE(hashes.count(present)) << present;
        EXPECT_EQ(hashes.at(present), hash) << "present " << present;
    }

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
