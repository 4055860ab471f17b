// The player's files (saved games, high scores) when a save cannot be
// written: the box under the game's title with its fixed text, and the file
// and the reason in one line on stderr beside it.
#include "shell/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tile3d/tile3d_fixture.h"

namespace {

class GameFilesTest : public Tile3dTest {};

TEST_F(GameFilesTest, AFailedSaveNamesTheFileAndTheReasonUnderTheGamesTitle) {
    ZQ_DISPLAY_CONFIG config{};
    config.title = "Beetle Burrows";
    ZQ_DISPLAY_CONFIG* kept = zq_display_state.config;
    zq_display_state.config = &config;
    std::filesystem::create_directories("data/games.dat");  // a folder where the file goes
    const u8 bytes[4] = {1, 2, 3, 4};
    ::testing::internal::CaptureStderr();
    const bool saved = write_game_file("data\\games.dat", bytes, sizeof bytes, "Cant create saved games file");
    const std::string said = ::testing::internal::GetCapturedStderr();
    zq_display_state.config = kept;

    EXPECT_FALSE(saved);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Beetle Burrows");
    EXPECT_EQ(boxes()[0].text, "Error: Cant create saved games file");
    // The headless host prints the box on stderr after the line.
    EXPECT_EQ(said,
              "data\\games.dat cannot be written (Is a directory): the old file stays.\n"
              "[box] Beetle Burrows: Error: Cant create saved games file\n");
    EXPECT_FALSE(zq_display_failed()) << "the game goes on";
}

}  // namespace
