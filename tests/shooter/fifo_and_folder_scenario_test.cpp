// Only regular files are data: a FIFO or a folder in place of a sprite pack,
// a font, a sound and the play palette's picture runs the shooter exactly as
// if those files were missing, with one line on stderr for the picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "options_golden.h"
#include "shooter_run.h"

namespace {

using namespace shooter_run;

// The sound is the intro picture's, played before the key ends it.
const char* const kReplaced[] = {"graphics/status.spk", "graphics/verdana.bfn", "sound/snd108.wav",
                                 "graphics/status.bmp"};

enum class Stand { Missing, Fifo, Folder };

// The generated data, each file linked into real folders so that some can
// be left out or stood in for.
void LinkDataExcept(const ScratchDir& dir, Stand stand) {
    namespace fs = std::filesystem;
    const std::string data = TestDataDir() + "/shooter";
    for (const char* folder : {"graphics", "sound"}) {
        fs::create_directory(dir.file(folder));
        for (const auto& entry : fs::directory_iterator(data + "/" + folder))
            fs::create_symlink(fs::absolute(entry.path()), dir.file(std::string(folder) + "/" +
                                                                    entry.path().filename().string()));
    }
    for (const char* name : kReplaced) {
        ASSERT_TRUE(fs::remove(dir.file(name))) << name;
        if (stand == Stand::Fifo) {
            ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0600), 0) << name;
        } else if (stand == Stand::Folder) {
            ASSERT_TRUE(fs::create_directory(dir.file(name))) << name;
        }
    }
}

struct Outcome {
    std::map<int, std::string> frames;
    std::string errors;
};

// The intro, a game left through the pause menu, the title left and the
// exit pictures.
Outcome RunWith(Stand stand) {
    ScratchDir dir;
    LinkDataExcept(dir, stand);
    Script script;
    script.Line(kIntroKey, "text x");
    script.Press(kTitleChoice, "Return");
    const int pause = kTitleChoice + 160;
    script.Line(pause, "key Escape");
    script.Press(pause + 40, "Right").Press(pause + 50, "Right").Press(pause + 60, "Return");
    // Esc leaves the title; a key ends each exit picture, the second only
    // once it has been held long enough.
    const int title = pause + 120;
    script.Line(title + 10, "key Escape").Line(title + 60, "key Escape").Line(title + 250, "key Escape");
    Outcome run;
    EXPECT_EQ(RunShooter(dir, script.End(title + 600)), 0) << read_text(dir.file("stderr.txt"));
    EXPECT_EQ(Bytes(read_text(dir.file("options.cfg"))), DefaultOptionsBytes());
    run.frames = FrameHashes(dir);
    run.errors = read_text(dir.file("stderr.txt"));
    return run;
}

TEST(FifoAndFolderScenario, FifosAndFoldersRunAsMissingFiles) {
    const Outcome missing = RunWith(Stand::Missing);
    EXPECT_GT(missing.frames.size(), 300u);
    EXPECT_EQ(missing.errors,
              "shooter: graphics/status.bmp cannot be read (missing, not a regular file, unreadable or over 32 MiB); "
              "without its palette every screen stays black\n");
    for (const Stand stand : {Stand::Fifo, Stand::Folder}) {
        const Outcome run = RunWith(stand);
        EXPECT_EQ(run.errors, missing.errors) << static_cast<int>(stand);
        EXPECT_TRUE(run.frames == missing.frames) << static_cast<int>(stand);
    }
}

}  // namespace
