// The generated levels as a player first sees them: the first level of each
// world, the hub and a few later levels, each set up from the game's data
// folder and drawn, panorama and all, from the camera once the level-start
// countdown is over, kept side by side in one picture
// (tests/maze_levels_contact_sheet.png) for a person to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "maze_play_fixture.h"
#include "mazegame/maze_shell.h"
#include "tile3d/frame_png.h"
#include "tile3d/viewport.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kColumns = 2;
const char* const kStems[] = {"W01L01", "W02L01", "W03L01", "WMENU", "W01L12", "W02L16", "W03L12", "W03L24"};
constexpr int kRows = static_cast<int>(std::size(kStems)) / kColumns;

class LevelContactSheetTest : public MazePlayTest {
protected:
    void SetUp() override {
        MazePlayTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("mazegame", "LEVEL/WMENU.DEF"));
        ASSERT_TRUE(ReadPalette("DATA/GAME.PAL", palette_));
        frame_.assign(kWidth * kHeight, 0);
        frame_buffer = frame_.data();
    }
    void TearDown() override {
        frame_buffer = nullptr;
        MazePlayTest::TearDown();
    }

    // The level's view once its countdown is over and the camera has come
    // to rest behind the player.
    void draw(const std::string& stem) {
        use_level(stem);
        Setup_Level(kWidth - 1, kHeight - 1);
        run_start();
        std::fill(frame_.begin(), frame_.end(), 0);
        Maze_Draw_View();
    }

    std::array<uint8_t, 768> palette_{};
    std::vector<u8> frame_;
};

TEST_F(LevelContactSheetTest, EachWorldsFirstLevelAndTheHubShowAMazeFromTheCamera) {
    std::vector<u8> sheet(kColumns * kWidth * kRows * kHeight, 0);
    for (size_t k = 0; k < std::size(kStems); ++k) {
        draw(kStems[k]);
        ASSERT_TRUE(boxes().empty()) << kStems[k] << ": " << last_box();
        // Walls, floors, pellets and sky: a picture, not a few flat colours.
        const std::set<u8> colours(frame_.begin(), frame_.end());
        EXPECT_GE(colours.size(), 24u) << kStems[k];
        // The lower half, where the maze lies, is drawn everywhere.
        EXPECT_EQ(std::count(frame_.begin() + kWidth * kHeight / 2, frame_.end(), 0), 0) << kStems[k];
        const size_t left = (k % kColumns) * kWidth, top = (k / kColumns) * kHeight;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(frame_.begin() + y * kWidth, kWidth, sheet.begin() + (top + y) * kColumns * kWidth + left);
        Unload_Level();
    }
    const std::string pictures = TestBinDir();
    if (!pictures.empty()) {
        EXPECT_TRUE(write_frame_png(pictures + "/maze_levels_contact_sheet.png", sheet.data(),
                                               kColumns * kWidth, kRows * kHeight, kColumns * kWidth, palette_));
    }
}

}  // namespace
