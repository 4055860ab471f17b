// Runs the whole shooter program on the headless host with a script of
// timed input, in a scratch folder, and reads back what it presented.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"
#include "test_paths.h"
#include "writers/run_tool.h"

namespace shooter_run {

inline std::string ShooterPath() { return TestBinDir() + "/../bin/shooter"; }

// Runs the shooter in `dir` with `script` on the headless host; its exit
// code, or -1 when it did not run or did not exit.
inline int RunShooter(const ScratchDir& dir, const std::string& script) {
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
    return run_program({ShooterPath(), "window"}, dir.path().c_str(), envp.data(), "stdout.txt", "stderr.txt");
}

// The generated data, linked into the scratch folder.
inline void LinkData(const ScratchDir& dir) {
    const std::string data = TestDataDir() + "/shooter";
    for (const char* folder : {"graphics", "sound"}) {
        std::error_code error;
        std::filesystem::create_directory_symlink(std::filesystem::absolute(data + "/" + folder), dir.file(folder),
                                                  error);
        ASSERT_FALSE(error) << folder << ": " << error.message();
    }
}

// Present number -> frame hash, from the frame log.
using FrameHashMap = std::map<int, std::string>;

inline FrameHashMap FrameHashes(const ScratchDir& dir) {
    FrameHashMap hashes;
    std::istringstream log(read_text(dir.file("frames.log")));
    int present = 0;
    std::string hash;
    while (log >> present >> hash) hashes[present] = hash;
    return hashes;
}

// Each golden present was shown, with its hash.
inline void ExpectFrames(const ScratchDir& dir, const FrameHashMap& golden) {
    const FrameHashMap hashes = FrameHashes(dir);
    for (const auto& [present, hash] : golden) {
        ASSERT_TRUE(hashes.count(present)) << present;
        EXPECT_EQ(hashes.at(present), hash) << "present " << present;
    }
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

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
    // The frame log gets the golden presents' hashes, and no other: hashing
    // every present would take most of the run's time.
    Script& Hash(const FrameHashMap& golden) {
        for (const auto& entry : golden) Line(entry.first, "hash");
        return *this;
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
inline constexpr int kIntroKey = 40;
inline constexpr int kTitleChoice = 130;   // the title's menu is in place

}  // namespace shooter_run
