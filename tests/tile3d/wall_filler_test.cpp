// The wall filler over a guarded 16 x 16 frame: where a face's columns and
// rows land, which bitmap column and row each pixel takes, the pixel rules,
// clipping at every edge, faces too thin or too flat to step, and a face
// whose rows lie far beyond 32767 at 1024 x 768.
#include <gtest/gtest.h>

#include <vector>

#include "filler_fixture.h"
#include "tile3d/wall_filler.h"

namespace {

constexpr int kRowCodedColumn = 200;  // the page column whose texels are their row numbers

class WallFillerTest : public FillerTest {
protected:
    void SetUp() override {
        FillerTest::SetUp();
        for (int v = 0; v < 256; ++v) page_data()[v * 256 + kRowCodedColumn] = static_cast<u8>(v);
    }

    // An unshaded, opaque face of one bitmap height per `height` rows, at
    // depth 10 on both ends, texture columns u0 .. u1 (whole texels).
    WallFace face(int x0, int x1, int top, int bottom, int u0, int u1, int height = 256) const {
        WallFace f{};
        f.top_left = f.top_right = top;
        f.bottom_left = f.bottom_right = bottom;
        f.x_left = x0;
        f.x_right = x1;
        f.depth_left = f.depth_right = 10;
        f.u_left = u0 * 65536;
        f.u_right = u1 * 65536;
        f.height_left = f.height_right = height;
        f.pixels = page();
        return f;
    }
    // The bitmap row shown at (x, y) by a face on the row-coded column.
    int bitmap_row(int x, int y) const { return pixel(x, y); }
};

TEST_F(WallFillerTest, OneColumnWallTakesItsRowsFromTheTopOfTheBitmapDown) {
    // Equal ends: one column, its u step over a width of one.
    draw_wall_face(face(5, 5, 2, 9, kRowCodedColumn, kRowCodedColumn + 30));
    EXPECT_EQ(drawn_count(), 9) << picture();
    // Rows start just inside the bitmap's height (256: row 255), then wrap.
    EXPECT_EQ(bitmap_row(5, 2), 255);
    for (int y = 3; y <= 10; ++y) EXPECT_EQ(bitmap_row(5, y), y - 3) << y;
}

TEST_F(WallFillerTest, HashFlagMeetsTheBitmapsLastRowsWithTheFaceBottom) {
    // A face 40 rows high (30 above the frame) at one texel per row.
    for (int f : {256, 64}) {
        level_settings.wall_height = f;
        WallFace wall = face(3, 3, -30, 9, kRowCodedColumn, kRowCodedColumn, f);
        wall.hash = 1;
        draw_wall_face(wall);
        EXPECT_EQ(bitmap_row(3, 10), f - 1) << f;  // the row below the bottom edge shows the last row
        EXPECT_EQ(bitmap_row(3, 0), f - 11) << f;  // 30 clipped rows past row f - 41
        wall.hash = 0;
        draw_wall_face(wall);
        EXPECT_EQ(bitmap_row(3, 0), (f + 29) % 256) << f;
    }
}

TEST_F(WallFillerTest, PropertyWallShowsTheWholeBitmapOnce) {
    // 16 rows: the step is 255 / 16 rows, from row 255 round to 238.
    WallFace wall = face(0, 0, 0, 14, kRowCodedColumn, kRowCodedColumn);
    wall.property = 1;
    draw_wall_face(wall);
    EXPECT_EQ(bitmap_row(0, 0), 255);
    EXPECT_EQ(bitmap_row(0, 1), 15);
    EXPECT_EQ(bitmap_row(0, 15), 238);
}

TEST_F(WallFillerTest, EdgesStepByTheWholeDivisionAndSwappedEndsDrawTheSame) {
    // 65536 / 7 is divided first: the top reaches row 8.9997, not 9.
    WallFace wall = face(0, 7, 2, 12, 0, 8);
    wall.top_right = 9;
    draw_wall_face(wall);
    EXPECT_FALSE(drawn(0, 1));
    EXPECT_TRUE(drawn(0, 2));
    EXPECT_TRUE(drawn(7, 8)) << picture();
    EXPECT_TRUE(drawn(7, 13));
    EXPECT_FALSE(drawn(7, 14));
    const std::vector<u8> first(frame_buffer, frame_buffer + 256);

    WallFace swapped = wall;
    std::swap(swapped.x_left, swapped.x_right);
    std::swap(swapped.top_left, swapped.top_right);
    std::swap(swapped.bottom_left, swapped.bottom_right);
    std::swap(swapped.u_left, swapped.u_right);
    std::fill(frame_buffer, frame_buffer + 256, kBackground);
    draw_wall_face(swapped);
    EXPECT_EQ(std::vector<u8>(frame_buffer, frame_buffer + 256), first);
}

TEST_F(WallFillerTest, WideFaceWithSlantedEdgesCoversEachPixelOnce) {
    // A blend table that counts: every blend adds one to the screen.
    for (int t = 0; t < 256; ++t)
        for (int s = 0; s < 256; ++s) ColourTables[0][t * 256 + s] = static_cast<u8>(s + 1);
    use_frame(64, 64);
    WallFace wall = face(2, 41, -3, 50, 0, 31);  // 40 columns
    wall.top_right = 20;
    wall.bottom_right = 30;
    wall.blend = 1;
    draw_wall_face(wall);
    const int per_column = 65536 / 39;
    for (int x = 0; x < 64; ++x) {
        const int top = x < 2 || x > 41 ? 64 : (-3 * 65536 + (x - 2) * 23 * per_column) >> 16;
        const int bottom = x < 2 || x > 41 ? 62 : (50 * 65536 - (x - 2) * 20 * per_column) >> 16;
        for (int y = 0; y < 64; ++y) {
            const bool inside = y >= top && y <= bottom + 1;
            ASSERT_EQ(pixel(x, y), inside ? kBackground + 1 : kBackground) << x << "," << y;
        }
    }
}

TEST_F(WallFillerTest, ClipsAtEveryEdgeAdvancingWhatItSteps) {
    // Columns -4 .. 19 and rows -5 .. 21: every pixel of the frame, each
    // column taking bitmap column x + 4 (u steps 24 texels over 24 columns)
    // and each row the row it would have had unclipped.
    draw_wall_face(face(-4, 19, -5, 20, 0, 24));
    EXPECT_EQ(drawn_count(), 256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(texel_column(pixel(x, y)), (x + 4) % 16) << x << "," << y;
            EXPECT_EQ(texel_row(pixel(x, y)), (y + 4) % 15) << x << "," << y;  // row 255 at y = -5, then 0, 1, ...
        }
}

TEST_F(WallFillerTest, FacesOffTheFrameDrawNothing) {
    const WallFace faces[] = {
        face(-9, -1, 2, 9, 0, 8), face(16, 30, 2, 9, 0, 8),      // left and right of it
        face(0, 15, -20, -3, 0, 8), face(0, 15, 16, 30, 0, 8),   // above and below
    };
    for (const WallFace& wall : faces) draw_wall_face(wall);
    EXPECT_EQ(drawn_count(), 0) << picture();
}

TEST_F(WallFillerTest, DepthCorrectWallsStepUOverTheInverseDepth) {
    // Columns 0 .. 15, u 0 .. 31, near (depth 10) on the left and far (40)
    // on the right: halfway across, depth-correct stepping shows the near half's
    // texels stretched (u 5.6) where linear stepping gives 13.6.
    struct Case {
        u8 depth_correct;
        int column_at_7;
    };
    for (const Case c : {Case{1, 5}, Case{0, 13}}) {
        WallFace wall = face(0, 15, 0, 3, 0, 31);
        wall.depth_right = 40;
        wall.perspective = c.depth_correct;
        draw_wall_face(wall);
        EXPECT_EQ(texel_column(pixel(7, 2)), c.column_at_7) << int(c.depth_correct);
        EXPECT_EQ(texel_column(pixel(0, 2)), 0);
    }
}

TEST_F(WallFillerTest, PixelRules) {
    // A bitmap column of colour 0 and one of colour 200.
    for (int v = 0; v < 256; ++v) {
        page_data()[v * 256 + 10] = 0;
        page_data()[v * 256 + 11] = 200;
    }
    struct Case {
        const char* name;
        int column;
        u8 has_colour0, blend;
        const u8* shade;
        int expected;  // -1: left as it was
    };
    const Case cases[] = {
        {"copied when unshaded", 11, 0, 0, nullptr, 200},
        {"copied through the identity row", 11, 0, 0, shade_identity_row, 200},
        {"shaded", 11, 0, 0, brighter_row(), 201},
        {"blended, never shaded", 11, 0, 1, brighter_row(), blend_table(1)[200 * 256 + kBackground]},
        {"blend value 2 takes table 1", 11, 0, 2, nullptr, blend_table(2)[200 * 256 + kBackground]},
        {"colour 0 drawn without the colour-0 flag", 10, 0, 0, nullptr, 0},
        {"colour 0 shaded without the flag", 10, 0, 0, brighter_row(), 1},
        {"colour 0 a hole with the flag", 10, 1, 0, brighter_row(), -1},
        {"colour 0 a hole when blended", 10, 1, 3, nullptr, -1},
    };
    for (const Case& c : cases) {
        set_pixel(4, 6, kBackground);
        WallFace wall = face(4, 4, 6, 5, c.column, c.column);  // one pixel: rows 6 .. 5 + 1
        wall.has_colour0 = c.has_colour0;
        wall.blend = c.blend;
        wall.shade = c.shade;
        draw_wall_face(wall);
        EXPECT_EQ(pixel(4, 6), c.expected < 0 ? kBackground : c.expected) << c.name;
    }
    EXPECT_EQ(drawn_count(), 0);  // the last case left its pixel, and no other was touched
}

TEST_F(WallFillerTest, FacesTooThinOrFlatToStepDrawWithoutDividingByZero) {
    struct Case {
        const char* name;
        WallFace wall;
        int expected_pixels;
    };
    WallFace no_height = face(1, 3, 2, 5, 0, 3, 0);
    WallFace sloped_column = face(8, 8, 2, 5, 0, 0);
    sloped_column.top_right = 0;
    sloped_column.depth_right = 30;
    sloped_column.perspective = 1;
    WallFace property_empty = face(10, 12, 6, 4, 0, 3);  // top = bottom + 2: no rows
    property_empty.property = 1;
    WallFace property_one_row = face(13, 13, 6, 5, 0, 0);  // top = bottom + 1: one row
    property_one_row.property = 1;
    const Case cases[] = {
        {"bitmap height projected to 0 rows", no_height, 3 * 5},
        {"one column with sloped edges and depths", sloped_column, 5},
        {"property wall with no rows", property_empty, 0},
        {"property wall of one row", property_one_row, 1},
    };
    for (const Case& c : cases) {
        use_frame(16, 16);
        draw_wall_face(c.wall);
        EXPECT_EQ(drawn_count(), c.expected_pixels) << c.name << picture();
    }
}

TEST_F(WallFillerTest, NearWallAt1024x768RowsBeyond32767) {
    use_frame(1024, 768);
    // A near wall 80,000 rows high, its top edge rising across the screen
    // from -40,000 to -20,000 over 200,000 columns.
    WallFace wall = face(-100000, 100000, -40000, 40000, 0, 31, 80000);
    wall.top_right = -20000;
    wall.depth_left = 5;
    wall.depth_right = 6;
    wall.perspective = 1;
    draw_wall_face(wall);
    EXPECT_EQ(drawn_count(), 1024 * 768);
    WallFace upright = face(510, 512, -40000, 40000, 0, 31, 80000);
    std::fill(frame_buffer, frame_buffer + 1024 * 768, kBackground);
    draw_wall_face(upright);
    EXPECT_EQ(drawn_count(), 3 * 768);
}

}  // namespace
