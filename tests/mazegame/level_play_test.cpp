// Generated levels played to the end by the real step: a simple player
// holds the arrow key of the shortest way to the nearest pickup (pellet,
// power pellet or key) over the cells it can walk to now (never against a hard arrow), as a person at
// the keyboard would, with the ghosts harmless. Each world's first level and
// its last, the largest, must be finished this way.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "maze_play_fixture.h"
#include "mazegame/step_height.h"

namespace {

constexpr int kMostSteps = 400000;  // far more than any level needs
constexpr s16 kLastPickup = 24;     // pellets, power pellets and keys
constexpr std::array<u8, 4> kArrowKeys = {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT};
constexpr std::array<std::array<s32, 2>, 4> kMoves = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};

// The way a hard arrow on `tile` pushes (an index of kMoves), or -1: the
// player can neither walk against it nor leave it but its way.
int hard_push(s16 tile) {
    const s16 arrow = static_cast<s16>(tile - 115);
    return arrow >= 0 && arrow < 20 && arrow % 5 >= 3 ? arrow / 5 : -1;
}

class LevelPlayTest : public MazePlayTest {
protected:
    void SetUp() override {
        MazePlayTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("mazegame", "LEVEL/W01L01.DEF"));
    }

    // The arrow toward the nearest cell holding a pickup, by the cells the
    // player can walk to now (no deadly floors), or -1 when none is in reach.
    int way_to_nearest_pickup() {
        const s32 width = level_settings.world_width, cells = width * level_settings.world_height;
        const double cell = level_settings.cell_size;
        std::vector<bool> wanted(cells, false);
        for (s32 i = 1; i <= last_object; ++i)
            if (objects[i].sprite >= 1 && objects[i].sprite <= kLastPickup && objects[i].x >= 0.0)
                wanted[static_cast<s32>(objects[i].z / cell) * width + static_cast<s32>(objects[i].x / cell)] = true;
        const s32 start = static_cast<s32>(maze_player.z / cell) * width + static_cast<s32>(maze_player.x / cell);
        std::vector<int> first(cells, -2);
        std::vector<s32> queue = {start};
        first[start] = -1;
        for (size_t head = 0; head < queue.size(); ++head) {
            const s32 at = queue[head];
            if (wanted[at] && at != start) return first[at];
            for (int m = 0; m < 4; ++m) {
                const s32 column = at % width, row = at / width;
                if (Step_Height(column, row, kMoves[m][0], kMoves[m][1]) != 0) continue;
                const s32 next = (row + kMoves[m][1]) * width + column + kMoves[m][0];
                const int out = hard_push(world[at].tile), in = hard_push(world[next].tile);
                if ((out >= 0 && out != m) || (in >= 0 && in == (m ^ 1))) continue;
                if (first[next] != -2 || (world[next].tile >= TILE_DEADLY_FIRST && world[next].tile <= TILE_DEADLY_LAST))
                    continue;
                first[next] = at == start ? m : first[at];
                queue.push_back(next);
            }
        }
        return -1;
    }

    // Steps with the arrow of the way held until the level is complete;
    // the steps it took, or kMostSteps when it never was.
    int play(const std::string& stem) {
        use_level(stem);
        Setup_Level(319, 199);
        EXPECT_TRUE(boxes().empty()) << stem << ": " << last_box();
        no_death = 1;
        run_start();
        for (int step = 0; step < kMostSteps; ++step) {
            if (level_complete) return step;
            keys_.fill(0);
            const int way = way_to_nearest_pickup();
            if (way >= 0) keys_[kArrowKeys[way]] = 1;
            Maze_Step();
        }
        return kMostSteps;
    }
};

TEST_F(LevelPlayTest, EachWorldsFirstAndLastLevelsCanBeFinished) {
    for (const char* stem : {"W01L01", "W02L01", "W03L01", "W01L24", "W02L24", "W03L24"}) {
        const int steps = play(stem);
        EXPECT_LT(steps, kMostSteps) << stem << ": " << game_progress.pellets_left << " pellets left";
        Unload_Level();
    }
}

// Held against the shore of a pool, the player wades into shallow water
// once the wave's crest meets the floor, and back out the same way; deep
// water never lets it in.
TEST_F(LevelPlayTest, TheWaveLetsThePlayerWadeInAndOutOfShallowWaterOnly) {
    constexpr int kWaitSteps = 4000;  // several turns of the swell
    constexpr int kWadeSteps = 30;    // more than half a cell at the usual pace
    const auto in_water = [] {
        const double cell = level_settings.cell_size;
        const s16 tile = world[static_cast<s32>(maze_player.z / cell) * level_settings.world_width +
                               static_cast<s32>(maze_player.x / cell)]
                             .tile;
        return tile >= TILE_WATER_FIRST && tile <= TILE_WATER_LAST;
    };
    // Holds the arrow `way` (an index of kMoves) until the player is in
    // water, or out of it; the steps that took, or kWaitSteps.
    const auto hold = [this, &in_water](int way, bool into) {
        keys_.fill(0);
        keys_[kArrowKeys[way]] = 1;
        for (int step = 0; step < kWaitSteps; ++step) {
            if (in_water() == into) return step;
            Maze_Step();
        }
        return kWaitSteps;
    };
    for (const auto& [stem, shallow] : {std::pair{"W02L04", true}, {"W02L01", false}}) {
        use_level(stem);
        Setup_Level(319, 199);
        ASSERT_TRUE(boxes().empty()) << stem << ": " << last_box();
        no_death = 1;
        run_start();
        // A floor cell with water above it (the way of kMoves[0]).
        const s32 width = level_settings.world_width;
        s32 shore = -1;
        for (s32 i = 0; i < WaterTable.count && shore < 0; ++i) {
            const s32 below = (WaterTable.z[i] + 1) * width + WaterTable.x[i];
            if (WaterTable.z[i] + 1 < level_settings.world_height && world[below].tile < TILE_WATER_FIRST &&
                world[below].lower[0] == 0)
                shore = below;
        }
        ASSERT_GE(shore, 0) << stem;
        const double cell = level_settings.cell_size;
        maze_player.x = (shore % width) * cell + cell / 2;
        maze_player.z = (shore / width) * cell + cell / 2;
        maze_player.direction = maze_player.wanted_direction = 0;
        const int in = hold(0, true);
        if (shallow) {
            EXPECT_LT(in, kWaitSteps) << stem << ": never waded in";
            steps(kWadeSteps);  // on into the pool, away from the shore
            EXPECT_TRUE(in_water()) << stem;
            EXPECT_LT(hold(1, false), kWaitSteps) << stem << ": never came out";
        } else {
            EXPECT_EQ(in, kWaitSteps) << stem << ": waded into deep water";
        }
        Unload_Level();
    }
}

}  // namespace
