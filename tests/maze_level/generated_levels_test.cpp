// Every level the world lists name, the hub and the still picture's level,
// loaded from the generated data folder as the game loads it: each sets up
// within the game's limits, each pellet and key can be reached from the
// player's start without wading, the water lies beside the paths, and each
// world brings its special tiles early.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "maze_level/maze_level_fixture.h"
#include "mazegame/maze_step.h"
#include "mazegame/step_height.h"
#include "mazegame/world_list.h"
#include "test_paths.h"
#include "tile3d/background.h"

namespace {

constexpr s16 kFirstKey = 20;
constexpr s16 kGlueFirst = 100, kGlueLast = 104;
constexpr s32 kObjectRoom = 997 - 11;  // the object table less the player, 8 ghosts and 2 fruits
constexpr s32 kMostCells = 32767;      // cell indexes are 16-bit
constexpr const char* kHub = "WMENU";
constexpr const char* kTitle = "TITLE";

class GeneratedLevelsTest : public MazeLevelTest {
protected:
    void SetUp() override {
        MazeLevelTest::SetUp();
        const std::string data = TestDataDir() + "/mazegame";
        ASSERT_TRUE(std::filesystem::exists(data + "/DATA/WORLD1.DAT")) << "run gen_mazegame first: " << data;
        std::filesystem::current_path(data);
    }

    void set_up_level(const std::string& stem) {
        std::snprintf(level_definition_path, LEVEL_PATH_SIZE, "LEVEL\\%s.DEF", stem.c_str());
        std::snprintf(level_map_path, LEVEL_PATH_SIZE, "LEVEL\\%s.MAP", stem.c_str());
        Setup_Level(319, 199);
    }
};

s32 cell_of(double position) { return static_cast<s32>(position / level_settings.cell_size); }
s32 cell_index(double x, double z) { return cell_of(z) * level_settings.world_width + cell_of(x); }
bool within(s16 tile, s16 first, s16 last) { return tile >= first && tile <= last; }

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
// edge between the two cells, and deadly tiles and water are not walked on
// (a level is finished without crossing water at the wave's crest); a jump,
// from any floor but glue, clears one deadly cell between two level edges.
// Doors open once a key of their kind is reachable.
std::vector<bool> reachable_cells() {
    const s32 width = level_settings.world_width;
    const s32 cells = width * level_settings.world_height;
    const auto deadly = [](s32 at) {
        return within(world[at].tile, TILE_DEADLY_FIRST, TILE_DEADLY_LAST) ||
               within(world[at].tile, TILE_WATER_FIRST, TILE_WATER_LAST);
    };
    bool opened[DOOR_KINDS] = {};
    std::vector<bool> reached;
    for (bool more = true; more;) {
        reached.assign(cells, false);
        std::vector<s32> queue = {cell_index(player_start.x, player_start.z)};
        reached[queue[0]] = true;
        const auto reach = [&](s32 next) {
            if (!reached[next]) queue.push_back(next);
            reached[next] = true;
        };
        while (!queue.empty()) {
            const s32 at = queue.back();
            queue.pop_back();
            const s32 column = at % width, row = at / width;
            for (const auto& [dx, dz] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                if (Step_Height(column, row, dx, dz) != 0) continue;
                const s32 next = (row + dz) * width + column + dx;
                if (!deadly(next)) {
                    reach(next);
                    continue;
                }
                if (within(world[at].tile, kGlueFirst, kGlueLast) || Step_Height(column + dx, row + dz, dx, dz) != 0) continue;
                const s32 beyond = next + dz * width + dx;
                if (!deadly(beyond)) reach(beyond);
            }
        }
        more = false;
        for (s32 i = 1; i <= last_object; ++i) {
            const s32 kind = objects[i].sprite - kFirstKey;
            if (kind < 0 || kind >= DOOR_KINDS || opened[kind]) continue;
            if (!reached[cell_index(objects[i].x, objects[i].z)]) continue;
            open_doors(kind);
            opened[kind] = more = true;
        }
    }
    return reached;
}

// The level's limits, and its pickups, keys and enemy start within reach.
void expect_playable(const std::string& stem) {
    const s32 width = level_settings.world_width;
    EXPECT_LE(width * level_settings.world_height, kMostCells) << stem;
    EXPECT_LE(last_object, kObjectRoom) << stem;
    std::array<s32, DOOR_KINDS> keys{};
    const std::vector<bool> reached = reachable_cells();
    EXPECT_TRUE(reached[cell_index(enemy_start.x, enemy_start.z)]) << stem << ": the enemy start";
    for (s32 i = 1; i <= last_object; ++i) {
        const WorldObject& o = objects[i];
        if (o.sprite < 1 || o.sprite > kFirstKey + DOOR_KINDS - 1) continue;
        if (o.sprite >= kFirstKey) ++keys[o.sprite - kFirstKey];
        EXPECT_TRUE(reached[cell_index(o.x, o.z)])
            << stem << ": sprite " << o.sprite << " at column " << cell_of(o.x) << ", row " << cell_of(o.z);
    }
    for (s32 kind = 0; kind < DOOR_KINDS; ++kind)
        EXPECT_EQ(keys[kind], DoorTable[kind].count > 0 ? 1 : 0) << stem << ": keys of door kind " << kind;
}

TEST_F(GeneratedLevelsTest, EveryPelletAndKeyOfEveryWorldCanBeReachedFromTheStart) {
    Load_Worlds_Filenames();
    s32 levels = 0;
    for (s32 w = 0; w < WORLD_COUNT; ++w) {
        EXPECT_EQ(WorldList[w].level_count, WORLD_MAX_LEVELS) << "world " << w + 1;
        for (s32 l = 0; l < WorldList[w].level_count; ++l) {
            const std::string stem = WorldList[w].level[l].stem;
            set_up_level(stem);
            ASSERT_TRUE(boxes().empty()) << stem << ": " << last_box();
            EXPECT_GT(game_progress.pellets_left, 0) << stem;
            expect_playable(stem);
            Unload_Level();
            ++levels;
        }
    }
    Free_Worlds();
    EXPECT_GT(levels, 0);
}

// Water borders the floor the player walks in every level that has it, and
// in some levels the wave's crest meets that floor long enough for the
// player to wade in: the edge stays level while the player covers half a
// cell at its usual pace.
TEST_F(GeneratedLevelsTest, WaterLiesBesideThePathsAndSomeCanBeCrossedAtTheCrest) {
    constexpr double kPlayerPace = 1.2;  // units per step at the usual speed
    constexpr s32 kWaveSteps = 1500;     // three turns of the slow swell
    Load_Worlds_Filenames();
    s32 water_levels = 0, crossable_levels = 0;
    for (s32 w = 0; w < WORLD_COUNT; ++w)
        for (s32 l = 0; l < WorldList[w].level_count; ++l) {
            const std::string stem = WorldList[w].level[l].stem;
            set_up_level(stem);
            ASSERT_TRUE(boxes().empty()) << stem << ": " << last_box();
            if (WaterTable.count == 0) {
                Unload_Level();
                continue;
            }
            ++water_levels;
            // Every edge between a reachable floor cell and water.
            struct Shore {
                s32 column, row, dx, dz, level_steps, longest;
            };
            std::vector<Shore> shores;
            const std::vector<bool> reached = reachable_cells();
            const s32 width = level_settings.world_width;
            for (s32 i = 0; i < WaterTable.count; ++i)
                for (const auto& [dx, dz] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const s32 column = WaterTable.x[i] + dx, row = WaterTable.z[i] + dz;
                    if (column < 0 || row < 0 || column >= width || row >= level_settings.world_height) continue;
                    if (reached[row * width + column]) shores.push_back({column, row, -dx, -dz, 0, 0});
                }
            EXPECT_FALSE(shores.empty()) << stem << ": no water beside the floor walked on";
            const s32 needed = static_cast<s32>(std::ceil(level_settings.cell_size / 2.0 / kPlayerPace));
            bool crossable = false;
            for (s32 step = 0; step < kWaveSteps && !crossable; ++step) {
                Maze_Step();
                for (Shore& s : shores) {
                    s.level_steps = Step_Height(s.column, s.row, s.dx, s.dz) == 0 ? s.level_steps + 1 : 0;
                    crossable = crossable || s.level_steps >= needed;
                }
            }
            crossable_levels += crossable;
            Unload_Level();
        }
    Free_Worlds();
    EXPECT_GE(water_levels, 29);
    EXPECT_GE(crossable_levels, 3) << "levels whose water can be waded into at the crest";
}

// The special tiles by kind: light, glue, deadly, lamp, arrows, bounce,
// doors, water, free turns.
constexpr std::pair<s16, s16> kSpecialTiles[] = {
    {TILE_LIGHT_FIRST, TILE_LIGHT_LAST}, {kGlueFirst, kGlueLast}, {TILE_DEADLY_FIRST, TILE_DEADLY_LAST},
    {TILE_LAMP_FIRST, TILE_LAMP_LAST},   {115, 134},             {TILE_BOUNCE_FIRST, TILE_BOUNCE_LAST},
    {TILE_DOOR_FIRST, TILE_DOOR_LAST},   {TILE_WATER_FIRST, TILE_WATER_LAST}, {190, 194},
};

// Each world shows a special tile by its third level, and its last level
// brings more kinds of them than its third.
TEST_F(GeneratedLevelsTest, EachWorldBringsASpecialTileByItsThirdLevelAndMoreLater) {
    constexpr s32 kThird = 3;
    Load_Worlds_Filenames();
    for (s32 w = 0; w < WORLD_COUNT; ++w) {
        const auto kinds_in = [this, w](s32 level) {
            set_up_level(WorldList[w].level[level - 1].stem);
            s32 kinds = 0;
            for (const auto& [first, last] : kSpecialTiles) {
                bool seen = false;
                for (s32 i = 0; i < level_settings.world_width * level_settings.world_height; ++i)
                    seen = seen || within(world[i].tile, first, last);
                kinds += seen;
            }
            Unload_Level();
            return kinds;
        };
        ASSERT_EQ(WorldList[w].level_count, WORLD_MAX_LEVELS);
        s32 early = 0;
        for (s32 level = 2; level <= kThird; ++level) early = std::max(early, kinds_in(level));
        EXPECT_GE(early, 1) << "world " << w + 1 << ": no special tile by level " << kThird;
        EXPECT_GT(kinds_in(WORLD_MAX_LEVELS), early) << "world " << w + 1;
    }
    Free_Worlds();
}

TEST_F(GeneratedLevelsTest, TheHubHasEveryPortalWithinReachAndNoPellets) {
    set_up_level(kHub);
    ASSERT_TRUE(boxes().empty()) << last_box();
    EXPECT_EQ(game_progress.pellets_left, 0);
    expect_playable(kHub);
    const std::vector<bool> reached = reachable_cells();
    const s32 cells = level_settings.world_width * level_settings.world_height;
    for (s16 tile = TILE_PORTAL_FIRST; tile <= TILE_PORTAL_LAST; ++tile) {
        bool found = false;
        for (s32 i = 0; i < cells; ++i) found = found || (world[i].tile == tile && reached[i]);
        EXPECT_TRUE(found) << "portal tile " << tile;
    }
}

TEST_F(GeneratedLevelsTest, TheStillPicturesLevelSetsUpWithoutPortals) {
    set_up_level(kTitle);
    ASSERT_TRUE(boxes().empty()) << last_box();
    EXPECT_TRUE(panorama.loaded);
    const s32 cells = level_settings.world_width * level_settings.world_height;
    for (s32 i = 0; i < cells; ++i) EXPECT_FALSE(within(world[i].tile, TILE_PORTAL_FIRST, TILE_PORTAL_LAST)) << i;
    expect_playable(kTitle);
}

}  // namespace
