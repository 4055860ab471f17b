// The player's files (saved games, high scores) when a save cannot be
// written: the box under the game's title with its fixed text, and the file
// and the reason in one line on stderr beside it.
#include "shell/game_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "tile3d/tile3d_fixture.h"

namespace {

class GameFilesTest : public Tile3dTest {};

// Each failure names the file as it is on disk (the folder "DATA" for the
// program's "data\\") and the system's reason: a file-size limit is the limit,
// not a file too large to read.
TEST_F(GameFilesTest, AFailedSaveNamesTheFileAndTheReasonUnderTheGamesTitle) {
    struct Case {
        const char* name;
        void (*damage)();
        bool size_limit;  // a limit the save runs into (the captured stderr stays under it)
        const char* line;
    };
    const Case cases[] = {
        {"a folder where the file goes", [] { std::filesystem::create_directories("DATA/games.dat"); }, false,
         "DATA/games.dat cannot be written (Is a directory): the old file stays.\n"},
        {"a file-size limit", [] { std::filesystem::create_directories("DATA"); }, true,
         "DATA/games.dat cannot be written (File too large): the old file stays.\n"},
        {"a link loop",
         [] {
             std::filesystem::create_directories("DATA");
             std::filesystem::create_symlink("games.dat", "DATA/games.dat");
         },
         false,
         "DATA/games.dat cannot be written (Too many levels of symbolic links): the old file stays.\n"},
    };
    ZQ_DISPLAY_CONFIG config{};
    config.title = "Beetle Burrows";
    ZQ_DISPLAY_CONFIG* kept = zq_display_state.config;
    zq_display_state.config = &config;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("DATA");
        c.damage();
        const size_t boxes_before = boxes().size();
        const u8 bytes[4096] = {1, 2, 3, 4};
        rlimit saved_limit;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
        rlimit limit = saved_limit;
        limit.rlim_cur = 1024;
        void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
        ::testing::internal::CaptureStderr();
        if (c.size_limit) {
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        const bool saved = write_game_file("data\\games.dat", bytes, sizeof bytes, "Cant create saved games file");
        ::setrlimit(RLIMIT_FSIZE, &saved_limit);
        ::signal(SIGXFSZ, old_handler);
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_FALSE(saved);
        ASSERT_EQ(boxes().size(), boxes_before + 1);
        EXPECT_EQ(boxes().back().title, "Beetle Burrows");
        EXPECT_EQ(boxes().back().text, "Error: Cant create saved games file");
        // The headless host prints the box on stderr after the line.
        EXPECT_EQ(said, std::string(c.line) + "[box] Beetle Burrows: Error: Cant create saved games file\n");
        EXPECT_FALSE(zq_display_failed()) << "the game goes on";
    }
    zq_display_state.config = kept;
}

}  // namespace
