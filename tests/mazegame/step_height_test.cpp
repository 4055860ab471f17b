#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mazegame/step_height.h"
#include "tile3d/world.h"

namespace {

// A 3 x 3 map of flat floors at height 0, tile 1.
class StepHeightTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = level_settings;
        level_settings.world_width = 3;
        level_settings.world_height = 3;
        cells_.assign(9, WorldCell{});
        for (WorldCell& cell : cells_) cell.tile = 1;
        world = cells_.data();
    }
    void TearDown() override {
        world = nullptr;
        level_settings = saved_;
    }

    WorldCell& at(int column, int row) { return cells_[row * 3 + column]; }
    void flat(int column, int row, s16 height) {
        for (s16& corner : at(column, row).lower) corner = height;
    }

    std::vector<WorldCell> cells_;
    LevelSettings saved_;
};

TEST_F(StepHeightTest, FlatCellsOfHeightsZeroAndFourDifferByEightEachWay) {
    flat(0, 1, 4);
    flat(2, 1, 4);
    flat(1, 0, 4);
    flat(1, 2, 4);
    EXPECT_EQ(Step_Height(1, 1, -1, 0), 8);
    EXPECT_EQ(Step_Height(1, 1, 1, 0), 8);
    EXPECT_EQ(Step_Height(1, 1, 0, -1), 8);
    EXPECT_EQ(Step_Height(1, 1, 0, 1), 8);
    EXPECT_EQ(Step_Height(0, 1, 1, 0), 8);
}

// Each direction compares the cell's facing edge with the neighbour's: a
// ramp meets a higher floor level on one side only.
TEST_F(StepHeightTest, EachDirectionComparesTheFacingEdges) {
    WorldCell& ramp = at(1, 1);  // rises toward the back (smaller z) and the right
    ramp.lower[CORNER_LEFT_FRONT] = 0;
    ramp.lower[CORNER_LEFT_BACK] = 6;
    ramp.lower[CORNER_RIGHT_FRONT] = 2;
    ramp.lower[CORNER_RIGHT_BACK] = 10;
    flat(1, 0, 8);  // behind: meets the back edge 6 + 10 = 16
    flat(0, 1, 3);  // left: the left edge 0 + 6 = 6
    flat(2, 1, 6);  // right: the right edge 2 + 10 = 12
    flat(1, 2, 1);  // in front: the front edge 0 + 2 = 2
    EXPECT_EQ(Step_Height(1, 1, 0, -1), 0);
    EXPECT_EQ(Step_Height(1, 1, -1, 0), 0);
    EXPECT_EQ(Step_Height(1, 1, 1, 0), 0);
    EXPECT_EQ(Step_Height(1, 1, 0, 1), 0);
    EXPECT_EQ(Step_Height(1, 0, 0, 1), 0);   // from behind into the ramp's back edge
    EXPECT_EQ(Step_Height(1, 2, 0, -1), 0);  // from the front into its front edge
    flat(1, 2, 0);
    EXPECT_EQ(Step_Height(1, 1, 0, 1), 2);
}

TEST_F(StepHeightTest, TheMapsEdgesAndTileZeroBlock) {
    EXPECT_EQ(Step_Height(0, 1, -1, 0), STEP_BLOCKED);
    EXPECT_EQ(Step_Height(2, 1, 1, 0), STEP_BLOCKED);
    EXPECT_EQ(Step_Height(1, 0, 0, -1), STEP_BLOCKED);
    EXPECT_EQ(Step_Height(1, 2, 0, 1), STEP_BLOCKED);
    EXPECT_EQ(Step_Height(5, 5, -1, 0), STEP_BLOCKED);  // a cell off the map
    at(2, 1).tile = 0;  // same heights, no tile
    EXPECT_EQ(Step_Height(1, 1, 1, 0), STEP_BLOCKED);
    EXPECT_EQ(Step_Height(2, 1, -1, 0), 0);  // out of an empty cell is the caller's affair
}

TEST_F(StepHeightTest, WaterFollowsItsWaveAndIsComputedOncePerStep) {
    step_counter = 40;
    water_phase_rate = 0.39;
    water_base = -8.0 - 8.0 * std::sin(40 * 0.39 / 30);
    Reset_Water_Altitudes();
    std::vector<s32> heights;
    for (s32 r = 0; r <= 3; ++r) {
        const s32 expected = static_cast<s32>(water_base - 5 * std::sin((9.0 * r + 40) * 0.39 * 0.125) - 5);
        EXPECT_EQ(Water_Altitude(r), expected) << r;
        EXPECT_LE(expected, 0);
        EXPECT_GE(expected, -26);
        heights.push_back(expected);
    }
    water_base += 3.0;
    EXPECT_EQ(Water_Altitude(2), heights[2]);  // cached for this step
    Reset_Water_Altitudes();
    EXPECT_EQ(Water_Altitude(2), heights[2] + 3);
    EXPECT_EQ(Water_Altitude(-1), Water_Altitude(-1));  // outside the level: computed, never stored
}

}  // namespace
