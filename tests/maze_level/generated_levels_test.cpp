// Every level the world lists name, loaded from the generated data folder as
// the game loads it: each sets up, and each pellet can be reached from the
// player's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maze_level/maze_level_fixture.h"
#include "mazegame/step_height.h"
#include "mazegame/world_list.h"
#include "test_paths.h"

namespace {

constexpr s16 kFirstKey = 20;

class GeneratedLevelsTest : public MazeLevelTest {
protected:
    void SetUp() override {
        MazeLevelTest::SetUp();
        const std::string data = TestDataDir() + "/mazegame";
        ASSERT_TRUE(std::filesystem::exists(data + "/DATA/WORLD1.DAT")) << "run gen_mazegame first: " << data;
        std::filesystem::current_path(data);
    }
};

s32 cell_of(double position) { return static_cast<s32>(position / level_settings.cell_size); }

// A door of an open kind stands at its target height.
void open_doors(s32 kind) {
    const DoorKind& doors = DoorTable[kind];
    for (s32 d = 0; d < doors.count; ++d) {
        WorldCell& cell = world[doors.cell[d]];
        const s32 shift = doors.target[d] - cell.lower[0];
        for (s32 k = 0; k < 4; ++k) {
            cell.lower[k] = static_cast<s16>(cell.lower[k] + shift);
            cell.upper[k] = static_cast<s16>(cell.upper[k] + shift);
        }
    }
}

// The cells the player can walk to from its start: a move needs a level
// edge between the two cells. Doors open once a key of their kind is
// reachable.
std::vector<bool> reachable_cells() {
    const s32 width = level_settings.world_width;
    const s32 cells = width * level_settings.world_height;
    bool opened[DOOR_KINDS] = {};
    std::vector<bool> reached;
    for (bool more = true; more;) {
        reached.assign(cells, false);
        std::vector<s32> queue = {cell_of(player_start.z) * width + cell_of(player_start.x)};
        reached[queue[0]] = true;
        while (!queue.empty()) {
            const s32 at = queue.back();
            queue.pop_back();
            const s32 column = at % width, row = at / width;
            for (const auto& [dx, dz] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                if (Step_Height(column, row, dx, dz) != 0) continue;
                const s32 next = (row + dz) * width + column + dx;
                if (!reached[next]) queue.push_back(next);
                reached[next] = true;
            }
        }
        more = false;
        for (s32 i = 1; i <= last_object; ++i) {
            const s32 kind = objects[i].sprite - kFirstKey;
            if (kind < 0 || kind >= DOOR_KINDS || opened[kind]) continue;
            if (!reached[cell_of(objects[i].z) * width + cell_of(objects[i].x)]) continue;
            open_doors(kind);
            opened[kind] = more = true;
        }
    }
    return reached;
}

TEST_F(GeneratedLevelsTest, EveryPelletCanBeReachedFromTheStart) {
    Load_Worlds_Filenames();
    s32 levels = 0;
    for (s32 w = 0; w < WORLD_COUNT; ++w) {
        for (s32 l = 0; l < WorldList[w].level_count; ++l) {
            const std::string stem = WorldList[w].level[l].stem;
            std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\%s.DEF", stem.c_str());
            std::snprintf(level_map_path, LEVEL_PATH_SIZE, "LEVEL\\%s.MAP", stem.c_str());
            Setup_Level(319, 199);
            ASSERT_TRUE(boxes().empty()) << stem << ": " << last_box();
            EXPECT_GT(game_progress.pellets_left, 0) << stem;
            const std::vector<bool> reached = reachable_cells();
            const s32 width = level_settings.world_width;
            for (s32 i = 1; i <= last_object; ++i) {
                const WorldObject& o = objects[i];
                if (o.sprite < SPRITE_PELLET_FIRST || o.sprite > SPRITE_PELLET_LAST) continue;
                EXPECT_TRUE(reached[cell_of(o.z) * width + cell_of(o.x)])
                    << stem << ": pellet " << i << " at column " << cell_of(o.x) << ", row " << cell_of(o.z);
            }
            Unload_Level();
            ++levels;
        }
    }
    Free_Worlds();
    EXPECT_GT(levels, 0);
}

}  // namespace
