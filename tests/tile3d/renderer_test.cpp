// The 3D view's arithmetic: the projection a viewport gives, the row length
// table, the height queries, the engine's start and the per-frame horizon
// shift.
#include <gtest/gtest.h>

#include "engine/memory.h"
#include "tile3d/render_fixture.h"
#include "tile3d/surface_filler.h"

namespace {

using RendererTest = RenderTest;

// Calls set_3d_viewport directly, with no level loaded, no frame sized and no engine started,
// since only the projection numbers are checked.
TEST_F(RendererTest, ViewportGivesItsProjectionInIntegers) {
    // The sizes don't scale exactly: twice the 198 of the 320 wide case is 396, yet 640 wide
    // expects 398, so each row has to be listed with its own values.
    const struct {
        int max_x, max_y, focal_x, focal_y, centre_x, horizon;
    } cases[] = {
        {319, 199, 198, 164, 160, 100},  // not the 200 and 166 the view starts with
        {639, 479, 398, 396, 320, 240},
        {1023, 767, 638, 635, 512, 384},
    };
    for (const auto& c : cases) {
        // The vertical limit goes first here, the reverse of the table's order and of start().
        set_3d_viewport(c.max_y, c.max_x);
        EXPECT_EQ(viewport.max_x, c.max_x);
        EXPECT_EQ(viewport.max_y, c.max_y);
        EXPECT_EQ(viewport.focal_x, c.focal_x) << c.max_x;
        EXPECT_EQ(viewport.focal_y, c.focal_y) << c.max_x;
        EXPECT_EQ(viewport.centre_x, c.centre_x);
        EXPECT_EQ(viewport.horizon, c.horizon);
    }
}

TEST_F(RendererTest, RowLengthTableFollowsCellSizeAndViewport) {
    // Both inputs matter: entry 2 is 4 for cell size 12 but 3 for 32, and at cell size 12 entry 19
    // is 18 at 320 x 200 but 17 at 1024 x 768.
    const struct {
        int cell, max_x, max_y;
        std::array<int, ROW_LENGTH_ENTRIES> entries;
    } cases[] = {
        {12, 319, 199, {2,  3,  4,  5,  5,  6,  7,  8,  9,  9,  10, 11, 12, 13, 13, 14,
                        15, 16, 17, 18, 18, 19, 20, 21, 22, 22, 23, 24, 25, 26, 26}},
        {32, 319, 199, {2,  3,  3,  4,  5,  6,  7,  7,  8,  9,  10, 11, 11, 12, 13, 14,
                        15, 15, 16, 17, 18, 19, 20, 20, 21, 22, 23, 24, 24, 25, 26}},
        {12, 1023, 767, {2,  3,  4,  5,  5,  6,  7,  8,  9,  9,  10, 11, 12, 13, 13, 14,
                         15, 16, 17, 17, 18, 19, 20, 21, 21, 22, 23, 24, 25, 25, 26}},
        {32, 639, 479, {2,  3,  3,  4,  5,  6,  7,  7,  8,  9,  10, 11, 11, 12, 13, 14,
                        15, 15, 16, 17, 18, 19, 19, 20, 21, 22, 23, 23, 24, 25, 26}},
    };
    for (const auto& c : cases) {
        // Set before start(), because the engine start builds the table from it.
        level_settings.cell_size = c.cell;
        start(c.max_x, c.max_y);
        ASSERT_NE(RowLengthTable, nullptr);
        for (int i = 0; i < ROW_LENGTH_ENTRIES; ++i)
            EXPECT_EQ(RowLengthTable[i], c.entries[i]) << "cell " << c.cell << " at " << c.max_x << ", row " << i;
        // Lets the next pass build its table afresh. TearDown closes the engine again after the
        // last pass, so a second close has to be harmless.
        close_3d_engine();
    }
}

TEST_F(RendererTest, EngineStartResetsShadingAndStopGivesBackItsBlocks) {
    // Values that differ from the expected ones, so that a field left alone by the start shows up.
    shading = {1, 1, 50, 0.0};
    viewport.horizon_shift = 30;
    // Read before the start, so the comparison at the end covers what the start took.
    const s32 held = zq_mem_total();
    start(319, 199);
    EXPECT_EQ(shading.shade_objects, 0);
    EXPECT_EQ(shading.shade_cells, 0);
    EXPECT_EQ(shading.fog_start, 8);
    EXPECT_EQ(shading.fog_rate, 1.0);
    EXPECT_EQ(viewport.horizon_shift, 0);
    EXPECT_NE(cua, nullptr);
    close_3d_engine();
    EXPECT_EQ(cua, nullptr);
    EXPECT_EQ(RowLengthTable, nullptr);
    EXPECT_EQ(zq_mem_total(), held);
}

// Corners 0 and 1 are a cell's left side and 2 and 3 its right; odd corners lie on the far edge,
// where z is smallest. With cell size 12, row 3 begins at z = 36. The queries run without the
// engine started.
TEST_F(RendererTest, HeightQueriesFollowTheSlopes) {
    load(solid_colour_level(corridor_layout(), 12));
    // Row 3: a level cell, one sloped across, one sloped in depth, one empty.
    WorldCell* row = world + 3 * kFixtureColumns;
    const s16 level[4] = {7, 7, 7, 7}, across[4] = {0, 0, 12, 12}, in_depth[4] = {0, 12, 0, 12};
    std::copy(level, level + 4, row[0].lower);
    std::copy(across, across + 4, row[1].lower);
    std::copy(in_depth, in_depth + 4, row[2].lower);
    std::copy(in_depth, in_depth + 4, row[2].upper);
    row[3].tile = 0;
    const struct {
        double x, z, floor;
    } cases[] = {
        {5.0, 40.0, 7.0},
        {12.0 + 6.9, 40.0, 6.0},       // across: trunc(x) mod 12 = 6
        {24.0 + 1.0, 36.0 + 6.5, 6.0},  // in depth: 12 + (0 - 12) / 12 x 6
        {24.0 + 1.0, 36.0, 12.0},       // the back edge
        {36.0 + 2.0, 40.0, -9999.0},    // tile 0
        {-13.0, 40.0, -9999.0},         // left of the grid
        {5.0, 12.0 * kFixtureRows, -9999.0},
        {5.0, -1.0, 0.0},               // row 0, by truncation toward zero
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(floor_height_at(c.x, c.z), c.floor) << c.x << ", " << c.z;
    EXPECT_DOUBLE_EQ(ceiling_height_at(24.0 + 1.0, 36.0 + 6.5), 6.0);
    // Column 0 had only its lower heights changed, so its ceiling is still the one loaded.
    EXPECT_DOUBLE_EQ(ceiling_height_at(5.0, 40.0), 256.0);
}

TEST_F(RendererTest, HorizonShiftMovesOneFrameOnly) {
    load(solid_colour_level(corridor_layout()));
    start(319, 199);
    render(80.0, 40.0, 600.0);
    // A copy, because the next render overwrites the frame.
    const std::vector<uint8_t> level_view = frame.pixels();
    viewport.horizon_shift = 20;
    render(80.0, 40.0, 600.0);
    // The shift is taken back before the render returns; left in, it would put the horizon at 139
    // and add up over later frames.
    EXPECT_EQ(viewport.horizon, 100);
    // Everything moved down by 20 x 199 / 100 = 39 rows.
    for (int y = 0; y + 39 < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            ASSERT_EQ(frame.at(x, y + 39), level_view[y * frame.width() + x]) << x << ", " << y;
}

}  // namespace
