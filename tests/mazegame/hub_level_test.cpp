// The generated hub played by the real step: with no pellets it never
// completes, and its portal tiles tell the game flow which world the player
// stands on and which entry it has stepped into.
#include <gtest/gtest.h>

#include <string>

#include "maze_play_fixture.h"

namespace {

class HubLevelTest : public MazePlayTest {
protected:
    void SetUp() override {
        MazePlayTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("mazegame", "LEVEL/WMENU.DEF"));
        use_level("WMENU");
        Setup_Level(319, 199);
        ASSERT_TRUE(boxes().empty()) << last_box();
        no_death = 1;  // the ghosts roam the hub too
    }

    // The player at the centre of the first cell holding `tile`, in reading
    // order (the fixture's own cells are smaller than the generated levels').
    void stand_on(s16 tile) {
        const auto [column, row] = find_tile(tile);
        const double cell = level_settings.cell_size;
        maze_player.x = (column + 0.5) * cell;
        maze_player.z = (row + 0.5) * cell;
    }

    // The first cell holding `tile`, in reading order.
    std::pair<int, int> find_tile(s16 tile) {
        const int width = level_settings.world_width;
        for (int i = 0; i < width * level_settings.world_height; ++i)
            if (world[i].tile == tile) return {i % width, i / width};
        ADD_FAILURE() << "no tile " << tile;
        return {0, 0};
    }
};

TEST_F(HubLevelTest, AnEmptyHubNeverCompletes) {
    EXPECT_EQ(game_progress.pellets_left, 0);
    run_start();
    steps(1000);
    EXPECT_EQ(level_complete, 0);
    EXPECT_EQ(portal_world, 0);
    EXPECT_EQ(portal_entry, 0);
}

TEST_F(HubLevelTest, EachPortalNamesItsWorldAndOnlyItsEntryEntersIt) {
    run_start();
    for (u8 w = 1; w <= 3; ++w) {
        const s16 edge = static_cast<s16>(TILE_PORTAL_FIRST + 2 * (w - 1));
        stand_on(edge);
        Maze_Step();
        EXPECT_EQ(portal_world, w);
        EXPECT_EQ(portal_entry, 0) << "the edge of world " << int(w) << "'s portal only names it";
        stand_on(static_cast<s16>(edge + 1));
        Maze_Step();
        EXPECT_EQ(portal_world, w);
        EXPECT_EQ(portal_entry, w);
    }
}

}  // namespace
