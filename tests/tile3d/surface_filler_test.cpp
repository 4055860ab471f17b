// The level-surface and polygon fillers over a guarded 16 x 16 frame: the
// rows and columns a surface covers, the texels it takes, clipping at every
// edge, polygons off the frame, and a frame taller than 801 rows.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "filler_fixture.h"
#include "tile3d/surface_filler.h"

namespace {

class LevelSurfaceTest : public FillerTest {
protected:
    // A floor from its far edge (row far_row, columns far_left .. far_right,
    // 40 units away, texture row 0) to its near edge (10 units, texture row
    // near_v), stepped linearly.
    static LevelSurface surface(int far_row, int far_left, int far_right, int near_row, int near_left,
                                int near_right, int near_v) {
        LevelSurface s{};
        s.far_row = far_row;
        s.far_left = far_left;
        s.far_right = far_right;
        s.near_row = near_row;
        s.near_left = near_left;
        s.near_right = near_right;
        s.far_distance = 40 * 256;
        s.near_distance = 10 * 256;
        s.far_v = 0;
        s.near_v = near_v * 65536;
        return s;
    }
    LevelSurface surface(int far_row, int far_left, int far_right, int near_row, int near_left, int near_right,
                         int near_v, const u8* pixels) {
        LevelSurface s = surface(far_row, far_left, far_right, near_row, near_left, near_right, near_v);
        s.pixels = pixels;
        return s;
    }
    // First and last drawn column of row y, or {-1, -1}.
    std::pair<int, int> row_extent(int y) const {
        int first = -1, last = -1;
        for (int x = 0; x < width_; ++x)
            if (drawn(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST_F(LevelSurfaceTest, FillsEveryRowBetweenItsEdgesWithUAcrossAndVDown) {
    draw_level_surface(surface(4, 5, 10, 12, 1, 14, 8, page()));
    EXPECT_EQ(row_extent(3), std::make_pair(-1, -1)) << picture();
    EXPECT_EQ(row_extent(4), std::make_pair(5, 10));
    EXPECT_EQ(row_extent(8), std::make_pair(3, 12));  // half a column per row outward
    EXPECT_EQ(row_extent(12), std::make_pair(1, 14));
    EXPECT_EQ(row_extent(13), std::make_pair(-1, -1));
    // u runs from 0 to 32 - 75000 / 65536 across a row (floors 32 wide).
    EXPECT_EQ(texel_column(pixel(1, 12)), 0);
    EXPECT_EQ(texel_column(pixel(14, 12)), 30 % 16);
    EXPECT_EQ(texel_row(pixel(5, 4)), 0);
    EXPECT_EQ(texel_row(pixel(5, 12)), 8);
}

TEST_F(LevelSurfaceTest, EdgesGivenEitherWayRoundDrawTheSame) {
    const LevelSurface floor = surface(4, 5, 10, 12, 1, 14, 8, page());
    draw_level_surface(floor);
    const std::vector<u8> first(frame_buffer, frame_buffer + 256);
    LevelSurface ceiling = floor;  // the same rows, near edge uppermost
    std::swap(ceiling.near_row, ceiling.far_row);
    std::swap(ceiling.near_left, ceiling.far_left);
    std::swap(ceiling.near_right, ceiling.far_right);
    std::swap(ceiling.near_distance, ceiling.far_distance);
    std::swap(ceiling.near_v, ceiling.far_v);
    std::fill(frame_buffer, frame_buffer + 256, kBackground);
    draw_level_surface(ceiling);
    EXPECT_EQ(std::vector<u8>(frame_buffer, frame_buffer + 256), first);
}

TEST_F(LevelSurfaceTest, ClipsAtEveryEdgeAdvancingWhatItSteps) {
    draw_level_surface(surface(-100, -500, 500, 100, -900, 900, 8, page()));
    EXPECT_EQ(drawn_count(), 256);
    // One row from column -16 to 15: u steps (32 - 1.14) / 31 a column.
    use_frame(16, 16);
    draw_level_surface(surface(5, -16, 15, 5, -16, 15, 0, page()));
    EXPECT_EQ(row_extent(5), std::make_pair(0, 15));
    EXPECT_EQ(texel_column(pixel(0, 5)), 15);
}

TEST_F(LevelSurfaceTest, DepthCorrectRowsStepVOverTheInverseDistance) {
    // Rows 0 .. 15 from 40 units (v 0) to 10 units (v 30): at row 7 the
    // far rows are squeezed (v 23.3) where linear stepping gives 14.
    struct Case {
        u8 depth_correct;
        int v_at_7;
    };
    for (const Case c : {Case{1, 23}, Case{0, 14}}) {
        LevelSurface s = surface(0, 0, 15, 15, 0, 15, 30, page());
        s.perspective = c.depth_correct;
        draw_level_surface(s);
        EXPECT_EQ(texel_row(pixel(3, 7)), c.v_at_7 % 15) << int(c.depth_correct);
    }
}

TEST_F(LevelSurfaceTest, FloorsAreOpaqueAndShaded) {
    std::vector<u8> zero_page(65536, 0);  // every texel colour 0
    struct Case {
        const char* name;
        const u8* shade;
        u8 expected;
    };
    const Case cases[] = {
        {"colour 0 drawn", nullptr, 0},
        {"through the identity row", shade_identity_row, 0},
        {"shaded", brighter_row(), 1},
    };
    for (const Case& c : cases) {
        LevelSurface s = surface(2, 2, 3, 3, 2, 3, 1, zero_page.data());
        s.shade = c.shade;
        draw_level_surface(s);
        EXPECT_EQ(pixel(2, 2), c.expected) << c.name;
        EXPECT_EQ(pixel(3, 3), c.expected) << c.name;
    }
}

class PolygonTest : public FillerTest {
protected:
    struct Corner {
        int x, y, u, v;  // u and v in whole texels
    };
    // The polygon buffer holding `corners`, u and v in 8.8, under a count
    // of `count` (the corners' number when not given).
    static std::vector<u8> polygon(const std::vector<Corner>& corners, std::optional<s32> given_count = {}) {
        std::vector<u8> buffer(POLYGON_BUFFER_SIZE, 0);
        const s32 count = given_count.value_or(static_cast<s32>(corners.size()));
        std::memcpy(buffer.data(), &count, sizeof count);
        for (size_t i = 0; i < corners.size(); ++i) {
            const PolygonVertex vertex{corners[i].x, corners[i].y, corners[i].u * 256, corners[i].v * 256};
            std::memcpy(buffer.data() + POLYGON_VERTICES_OFFSET + i * sizeof vertex, &vertex, sizeof vertex);
        }
        return buffer;
    }
    void draw(const std::vector<u8>& buffer, const u8* shade = nullptr) {
        draw_surface_polygon(buffer.data(), page(), shade);
    }
};

TEST_F(PolygonTest, FillsBetweenItsEdgesMappingTheCornersTexture) {
    // A square as the renderer orders its corners: left near, left far,
    // right far, right near.
    draw(polygon({{2, 12, 0, 10}, {2, 2, 0, 0}, {12, 2, 10, 0}, {12, 12, 10, 10}}));
    EXPECT_EQ(drawn_count(), 11 * 11) << picture();
    for (int y = 2; y <= 12; ++y)
        for (int x = 2; x <= 12; ++x) {
            EXPECT_EQ(texel_column(pixel(x, y)), x - 2) << x << "," << y;
            EXPECT_EQ(texel_row(pixel(x, y)), (y - 2) % 15) << x << "," << y;
        }
    // Slanted edges: a triangle narrowing to a point at row 0.
    use_frame(16, 16);
    draw(polygon({{0, 15, 0, 0}, {8, 0, 0, 0}, {15, 15, 0, 0}}));
    EXPECT_TRUE(drawn(8, 0) && !drawn(7, 0) && !drawn(9, 0)) << picture();
    for (int x = 0; x < 16; ++x) EXPECT_TRUE(drawn(x, 15)) << x;
}

TEST_F(PolygonTest, PolygonsOffTheFrameDrawNothing) {
    const std::vector<std::vector<Corner>> outside = {
        {{2, -9, 0, 0}, {2, -20, 0, 0}, {12, -20, 0, 0}, {12, -1, 0, 0}},   // above row 0
        {{2, 30, 0, 0}, {2, 16, 0, 0}, {12, 16, 0, 0}, {12, 30, 0, 0}},     // below the last row
        {{-9, 12, 0, 0}, {-9, 2, 0, 0}, {-1, 2, 0, 0}, {-1, 12, 0, 0}},     // left of it
        {{16, 12, 0, 0}, {16, 2, 0, 0}, {40, 2, 0, 0}, {40, 12, 0, 0}},     // right of it
    };
    for (const auto& corners : outside) draw(polygon(corners));
    EXPECT_EQ(drawn_count(), 0) << picture();
}

TEST_F(PolygonTest, ClipsAtEveryEdgeAdvancingWhatItSteps) {
    // Columns -8 .. 23 with u 0 .. 31, rows -4 .. 19 with v 0 .. 23.
    draw(polygon({{-8, 19, 0, 23}, {-8, -4, 0, 0}, {23, -4, 31, 0}, {23, 19, 31, 23}}));
    EXPECT_EQ(drawn_count(), 256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(texel_column(pixel(x, y)), (x + 8) % 16) << x << "," << y;
            EXPECT_EQ(texel_row(pixel(x, y)), (y + 4) % 15) << x << "," << y;
        }
}

TEST_F(PolygonTest, CountIsTheWholeWordAndBoundedByTheBuffer) {
    const std::vector<Corner> square = {{2, 12, 0, 0}, {2, 2, 0, 0}, {12, 2, 0, 0}, {12, 12, 0, 0}};
    draw(polygon(square, 256 + 4));  // its first byte alone would read 4
    draw(polygon(square, -4));
    draw(polygon(square, 0));
    EXPECT_EQ(drawn_count(), 0) << picture();
}

TEST_F(PolygonTest, ShadedLikeFloors) {
    draw(polygon({{2, 3, 0, 0}, {2, 2, 0, 0}, {3, 2, 0, 0}, {3, 3, 0, 0}}), brighter_row());
    EXPECT_EQ(pixel(2, 2), texel(0, 0) + 1);
}

TEST_F(PolygonTest, FramesTallerThanTheOldEdgeTables) {
    use_frame(8, 1200);
    draw(polygon({{1, 1100, 0, 0}, {1, 900, 0, 0}, {6, 900, 0, 0}, {6, 1100, 0, 0}}));
    EXPECT_EQ(drawn_count(), 6 * 201);
    EXPECT_TRUE(drawn(3, 1100));
    EXPECT_FALSE(drawn(3, 1101));
}

}  // namespace
