#include "tile3d/background.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tile3d/level_fixture.h"
#include "tile3d/viewport.h"

namespace {

constexpr int kPictureWidth = 640, kPictureHeight = 200;

// A picture pixel that tells its column and row apart.
uint8_t picture_pixel(int column, int row) { return static_cast<uint8_t>(column + 3 * row); }

// The fixture level (5 x 32 = 160 units wide) with a 640 x 200 panorama at
// 150 % across and up, drawn into a 320 x 200 frame with guard bytes.
class BackgroundTest : public LevelTest {
protected:
    static constexpr int kGuard = 64;
    static constexpr double kWorldWidth = kFixtureColumns * 32;

    void SetUp() override {
        LevelTest::SetUp();
        std::vector<uint8_t> pixels;
        for (int row = 0; row < kPictureHeight; ++row)
            for (int column = 0; column < kPictureWidth; ++column) pixels.push_back(picture_pixel(column, row));
        write_picture("PANO.PCX", kPictureWidth, kPictureHeight, pixels);
        FixtureLevel level = solid_colour_level(corridor_layout());
        level.definition.background = DefBackground{"PANO.PCX", 150, 150};
        write_fixture_level(level, "PANO");
        ASSERT_EQ(Load_Level("PANO.DEF", "PANO.MAP", 1), 0);
        set_screen(319, 199);
    }
    void TearDown() override {
        frame_buffer = nullptr;
        viewport = ViewportState{};
        LevelTest::TearDown();
    }

    void set_screen(s32 max_x, s32 max_y) {
        viewport.max_x = max_x;
        viewport.max_y = max_y;
        frame.assign(static_cast<size_t>(max_x + 1) * (max_y + 1) + 2 * kGuard, kGuardByte);
        frame_buffer = frame.data() + kGuard;
    }
    uint8_t pixel(int x, int y) const { return frame_buffer[y * (viewport.max_x + 1) + x]; }
    static uint8_t copy_pixel(int x, int y) { return panorama.scaled.pixels[y * panorama.scaled.width + x]; }
    bool guards_intact() const {
        for (int i = 0; i < kGuard; ++i)
            if (frame[i] != kGuardByte || frame[frame.size() - 1 - i] != kGuardByte) return false;
        return true;
    }
    // Every frame pixel shows the copy's pixel at (x + column, y + row).
    void expect_window(int column, int row) const {
        for (int y = 0; y <= viewport.max_y; ++y)
            for (int x = 0; x <= viewport.max_x; ++x)
                ASSERT_EQ(pixel(x, y), copy_pixel(x + column, y + row)) << x << "," << y;
    }

    static constexpr uint8_t kGuardByte = 0xA5;
    std::vector<uint8_t> frame;
};

TEST_F(BackgroundTest, CopyIsScaledByNearestNeighbour) {
    resize_background(300, 480);
    ASSERT_EQ(panorama.scaled.exists, 1);
    EXPECT_EQ(panorama.scaled.width, 480);
    EXPECT_EQ(panorama.scaled.height, 300);
    // Steps 640 x 65536 / 480 = 87381 and 200 x 65536 / 300 = 43690.
    const struct {
        int x, y, column, row;
    } cases[] = {{0, 0, 0, 0}, {3, 3, 3, 1}, {4, 2, 5, 1}, {479, 299, 638, 199}};
    for (const auto& c : cases) EXPECT_EQ(copy_pixel(c.x, c.y), picture_pixel(c.column, c.row)) << c.x << "," << c.y;

    resize_background(400, 1000);  // a new screen size rebuilds it
    EXPECT_EQ(panorama.scaled.width, 1000);
    EXPECT_EQ(panorama.scaled.height, 400);
    EXPECT_EQ(copy_pixel(999, 399), picture_pixel(639, 199));
}

// What the panorama struct holds tells a copy built anew from another
// picture, even one at the freed copy's address: the kept 3D view compares
// it to know whether the view can be laid down again.
TEST_F(BackgroundTest, ACopyBuiltAnewIsToldApartFromTheOneBefore) {
    resize_background(300, 480);
    unsigned char before[sizeof panorama];
    std::memcpy(before, &panorama, sizeof panorama);
    panorama.picture.pixels[0] ^= 0xFF;  // another picture of the same size
    resize_background(300, 480);
    EXPECT_NE(copy_pixel(0, 0), picture_pixel(0, 0));
    EXPECT_NE(std::memcmp(before, &panorama, sizeof panorama), 0);
}

TEST_F(BackgroundTest, WindowFollowsTheCameraAcrossAndUp) {
    resize_background(300, 480);
    const struct {
        double x, height;
        int column, row;
    } cases[] = {
        {0, 0, 0, 50},                     // left edge, vertical middle
        {kWorldWidth, 0, 159, 50},         // right edge less one column
        {kWorldWidth / 2, 0, 79, 50},
        {0, 16, 0, 40},                    // 100 rows over 160 units: 10 rows up
        {0, -16, 0, 60},
        {-kWorldWidth, 1000, 0, 0},        // clamped into the copy
        {10 * kWorldWidth, -1000, 160, 100},
    };
    for (const auto& c : cases) {
        draw_background(c.x, c.height);
        SCOPED_TRACE(testing::Message() << "x " << c.x << " height " << c.height);
        expect_window(c.column, c.row);
    }
    EXPECT_TRUE(guards_intact());
}

TEST_F(BackgroundTest, CopySmallerThanTheScreenFillsWhatItCovers) {
    resize_background(100, 200);
    draw_background(80, 30);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(pixel(x, y), x < 200 && y < 100 ? copy_pixel(x, y) : kGuardByte) << x << "," << y;
    EXPECT_TRUE(guards_intact());
}

TEST_F(BackgroundTest, NoCopyDrawsNothingAndTheLevelsEndFreesIt) {
    draw_background(0, 0);  // no copy yet
    for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(frame_buffer[i], kGuardByte);
    resize_background(300, 480);
    free_level_data();
    EXPECT_EQ(panorama.scaled.exists, 0);
    EXPECT_EQ(panorama.scaled.pixels, nullptr);
    resize_background(300, 480);  // without a picture: nothing
    EXPECT_EQ(panorama.scaled.exists, 0);
    draw_background(0, 0);
    for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(frame_buffer[i], kGuardByte);
}

}  // namespace
