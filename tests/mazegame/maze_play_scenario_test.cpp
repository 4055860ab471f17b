// A whole game on the generated first level, on the headless host with
// scripted keys: a key opens the attract mode's menu and Return starts a new
// game; the player eats its way down a corridor, a ghost catches it, the
// level starts again with a life less, the hidden key leaves one pellet,
// eating it wins the level, and the world's next level begins. The frames
// of each moment were looked at before their hashes were kept; the pictures
// are written beside the test program (maze_play_<moment>.ppm) for a person
// to look at again.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "maze_run.h"

namespace {

using maze_run::Moment;
using maze_run::Picture;

// A key during the attract mode's still picture opens the menu and Return on its first line
// starts a game; from then on Down is held: the player runs left from its
// start cell and turns down the first corridor it meets, eating its four
// pellets; it waits at the corridor's end until a ghost comes. After the
// restart the hidden key leaves one pellet, and Up turns the player into the
// corridor whose first pellet it is. The moments count from the Return.
constexpr const char* kKeys =
    "frame 2 key Escape\n"
    "frame 40 key Return\n"
    "frame 41 keydown Down\n"
    "frame 5940 keyup Down\n"
    "frame 5940 key Tab\n"
    "frame 5940 keydown Up\n";

const Moment kMoments[] = {
    {"start", 190, 0xb9f667deddf9a95full},        // the banner and status bar, the camera pulled back behind the player
    {"eating", 280, 0x2b5e51f956789b5full},       // half-way down the corridor, facing us, its pellets going
    {"caught", 5570, 0x343f053050c26d0dull},      // the ghost that caught the player in front of it
    {"rising", 5740, 0xa9d1a31b8adba4dbull},      // the dead player rises, the ghosts roam below
    {"restart", 5890, 0x047c4fbd685a659eull},     // back at the start with a life less
    {"last_pellet", 6140, 0x0c357e871a9d7f88ull}, // the last pellet eaten, the camera closing in
    {"won", 6340, 0x6a977b1452341ae7ull},         // the winning player close up
    {"next_level", 6640, 0x6f3fea7dd159374bull},  // the world's second level
};

class MazePlayScenario : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestBinDir().empty()) GTEST_SKIP() << "run through ctest (ARCADE_TEST_BIN)";
        maze_run::CopyData(dir_, false);
        maze_run::WritePlaylist(dir_, "$900 LEVEL\\W01L01.PCX\r\n");
        // The new game starts on the first level itself, not in the hub.
        const std::string texts_path = dir_.file("DATA/TEXTS.TXT");
        std::string texts = read_text(texts_path);
        const size_t at = texts.find("WorldSelection=1");
        ASSERT_NE(at, std::string::npos);
        texts.replace(at, std::strlen("WorldSelection=1"), "WorldSelection=0");
        write_text(texts_path, texts);
    }

    // The game run on the script with every moment dumped and hashed; its
    // exit code.
    int play() {
        std::ostringstream script;
        script << kKeys;
        int last = 0;
        for (const Moment& m : kMoments) {
            script << "frame " << m.present << " dump " << m.name << ".ppm\n"
                   << "frame " << m.present << " hash\n";
            last = std::max(last, m.present);
        }
        script << "frame " << last + 1 << " close\nat 600000 end 9\n";
        return maze_run::RunLogged(dir_, script.str());
    }

    ScratchDir dir_;
};

TEST_F(MazePlayScenario, EatsPelletsLosesALifeToAGhostAndCompletesTheLevel) {
    ASSERT_EQ(play(), 0) << read_text(dir_.file("stderr.txt"));
    const std::map<int, uint64_t> hashes = maze_run::LoggedHashes(dir_);
    for (const Moment& m : kMoments) {
        const std::string picture = dir_.file(std::string(m.name) + ".ppm");
        std::filesystem::copy_file(picture, TestBinDir() + "/maze_play_" + m.name + ".ppm",
                                   std::filesystem::copy_options::overwrite_existing);
        Picture shown;
        ASSERT_TRUE(maze_run::ReadPicture(picture, shown)) << m.name;
        EXPECT_EQ(shown.height, maze_run::kStrip + maze_run::kFrameHeight) << m.name << ": the window as it opened";
        ASSERT_NO_FATAL_FAILURE(maze_run::ExpectLoggedHash(hashes, m));
    }
}

}  // namespace
