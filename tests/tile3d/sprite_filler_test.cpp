// The sprite filler over a guarded 16 x 16 frame (view axis at (8, 8),
// focal lengths 10): where an object stands and how it scales, mirror and
// flip, the near limit, the pixel rules for sprites, clipping at every edge
// and to the renderer's window, and objects that cannot be drawn.
#include <gtest/gtest.h>

#include <vector>

#include "filler_fixture.h"
#include "tile3d/sprite_filler.h"

namespace {

constexpr s32 kObject = 5;
constexpr s16 kBitmap = 1;
constexpr double kNoClip[4] = {-1500.0, 1500.0, 999.0, -999.0};  // left, right, top, bottom

class SpriteFillerTest : public FillerTest {
protected:
    void SetUp() override {
        FillerTest::SetUp();
        // A 4 x 4 bitmap, texel 1 + column + 4 x row; and object kObject
        // 4 x 4 units, its base 4 units below a camera at the origin, 10
        // units ahead: columns 6 .. 9, rows 8 .. 11.
        use_bitmap(4, 4, [](int column, int row) { return 1 + column + 4 * row; });
        WorldObject& o = objects_[kObject];
        o.sprite_bitmap = kBitmap;
        o.width = 4;
        o.height = 4;
        o.y = -4.0;
        o.z = -10.0;
    }

    template <class Texel>
    void use_bitmap(int width, int height, Texel texel_at) {
        bitmap_.resize(static_cast<size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                bitmap_[row * width + column] = static_cast<u8>(texel_at(column, row));
        SpriteBitmapEntry& entry = sprite_bitmaps_[kBitmap];
        entry.width = static_cast<s16>(width);
        entry.height = static_cast<s16>(height);
        entry.pixels = bitmap_.data();
    }
    void draw(const u8* shade = nullptr, const double* clip = kNoClip, s32 object = kObject) {
        draw_object_sprite(object, 0.0, 0.0, 0.0, clip[0], clip[1], clip[2], clip[3], shade);
    }
    WorldObject& object() { return objects_[kObject]; }

    std::vector<u8> bitmap_;
};

TEST_F(SpriteFillerTest, StandsOnItsBasePointCentredAcross) {
    draw();
    EXPECT_EQ(drawn_count(), 16) << picture();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(pixel(6 + column, 8 + row), 1 + column + 4 * row) << column << "," << row;
}

TEST_F(SpriteFillerTest, MirrorAndFlipStepBackwardFromTheFarCorner) {
    struct Case {
        u8 mirror, flip;
        int top_left, bottom_right;
    };
    for (const Case c : {Case{0, 0, 1, 16}, Case{1, 0, 4, 13}, Case{0, 1, 13, 4}, Case{1, 1, 16, 1}}) {
        object().mirror = c.mirror;
        object().flip = c.flip;
        draw();
        EXPECT_EQ(pixel(6, 8), c.top_left) << int(c.mirror) << int(c.flip);
        EXPECT_EQ(pixel(9, 11), c.bottom_right) << int(c.mirror) << int(c.flip);
    }
}

TEST_F(SpriteFillerTest, NothingNearerThanFiveUnits) {
    object().z = -4.9;
    draw();
    EXPECT_EQ(drawn_count(), 0);
    object().z = -5.0;  // twice the size: columns 4 .. 11, rows 8 .. 15
    draw();
    EXPECT_EQ(drawn_count(), 64) << picture();
}

TEST_F(SpriteFillerTest, PixelRules) {
    // Texel 200 everywhere but colour 0 at the bitmap's top-left.
    use_bitmap(4, 4, [](int column, int row) { return column + row == 0 ? 0 : 200; });
    struct Case {
        const char* name;
        u8 flag;
        const u8* shade;
        u8 expected;
    };
    const Case cases[] = {
        {"opaque", 0, nullptr, 200},
        {"through the identity row", 0, shade_identity_row, 200},
        {"shaded", 0, brighter_row(), 201},
        {"flag 2 blends through table 1, unshaded", 2, brighter_row(), blend_table(2)[200 * 256 + 7]},
        {"flag 4 blends through table 3", 4, nullptr, blend_table(4)[200 * 256 + 7]},
    };
    for (const Case& c : cases) {
        use_frame(16, 16);
        std::fill(frame_buffer, frame_buffer + 256, 7);
        object().flag = c.flag;
        draw(c.shade);
        EXPECT_EQ(pixel(9, 11), c.expected) << c.name;
        EXPECT_EQ(pixel(6, 8), 7) << c.name << ": colour 0 is never drawn";
    }
}

TEST_F(SpriteFillerTest, ClipsAtEveryEdgeAdvancingWhatItSteps) {
    // 40 x 40 units: columns -12 .. 27, rows -12 .. 27, one texel a pixel.
    use_bitmap(40, 40, [](int column, int row) { return texel(column, row); });
    object().width = 40;
    object().height = 40;
    object().y = -20.0;
    draw();
    EXPECT_EQ(drawn_count(), 256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(texel_column(pixel(x, y)), (x + 12) % 16) << x << "," << y;
            EXPECT_EQ(texel_row(pixel(x, y)), (y + 12) % 15) << x << "," << y;
        }
    // Mirrored and flipped, the clipped start steps back from the far corner.
    object().mirror = 1;
    object().flip = 1;
    draw();
    EXPECT_EQ(texel_column(pixel(0, 0)), (39 - 12) % 16);
    EXPECT_EQ(texel_row(pixel(0, 0)), (39 - 12) % 15);
}

TEST_F(SpriteFillerTest, ClippedToTheRenderersWindow) {
    // Columns 7.9 .. 8 and heights 1 .. -2 above the camera (rows 7 .. 10)
    // leave columns 7 and 8 of rows 8 .. 10.
    const double clip[4] = {7.9, 8.0, 1.0, -2.0};
    draw(nullptr, clip);
    EXPECT_EQ(drawn_count(), 6) << picture();
    EXPECT_TRUE(drawn(7, 8) && drawn(8, 10));
}

TEST_F(SpriteFillerTest, ObjectsThatCannotBeDrawnAreSkipped) {
    draw(nullptr, kNoClip, -1);
    draw(nullptr, kNoClip, MAX_OBJECTS);
    object().width = 0;  // narrower than a pixel
    draw();
    object().width = 4;
    sprite_bitmaps_[kBitmap].pixels = nullptr;
    draw();
    object().sprite_bitmap = -1;
    draw();
    EXPECT_EQ(drawn_count(), 0) << picture();
}

TEST_F(SpriteFillerTest, MirroredSpriteFarWiderThanItsBitmapStaysOnIt) {
    // One texel 1,024 pixels wide: stepping back from just inside it by
    // exactly 1/1024 of a texel a column would end a little before texel 0.
    use_bitmap(1, 1, [](int, int) { return 33; });
    object().width = 1024;
    object().height = 1;
    object().x = -511.0;  // its last column on column 8
    object().y = -1.0;
    object().mirror = 1;
    draw();
    EXPECT_EQ(pixel(8, 8), 33) << picture();
    EXPECT_FALSE(drawn(9, 8));
}

}  // namespace
