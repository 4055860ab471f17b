// Ten thousand random cameras over a fixture level with random heights,
// slopes, missing surfaces and objects, at viewports up to 1920 x 1080 and
// with cameras outside the grid: every frame stays within its buffer and
// leaves the view as it found it. Meant for the sanitizer builds.
#include <gtest/gtest.h>

#include <random>

#include "tile3d/render_fixture.h"

namespace {

using RendererSweepTest = RenderTest;

constexpr int kCameras = 10000;

// Random tiles and corner heights for every cell, and objects of every
// flag, mirrored and flipped.
void scramble_level(std::mt19937& random) {
    std::uniform_int_distribution<int> height(-300, 300), tile(0, 3), small(0, 4);
    for (int i = 0; i < kFixtureRows * kFixtureColumns; ++i) {
        WorldCell& c = world[i];
        const int kind = tile(random);
        c.tile = static_cast<s16>(kind == 3 ? kFloorTile : kind);  // empty, floor or block
        const bool sloped = small(random) == 0;
        const int lower = height(random), upper = height(random);
        for (int k = 0; k < 4; ++k) {
            c.lower[k] = static_cast<s16>(sloped ? height(random) : lower);
            c.upper[k] = static_cast<s16>(sloped ? height(random) : upper);
        }
        c.light = static_cast<u8>(small(random) * 3);
        c.brightness = static_cast<u8>(small(random) * 3 + 3);
    }
    // The floor tile without a ceiling bitmap draws the side walls facing
    // away too; give the block tile a translucent wall as well.
    bitmap_index[tiles[kBlockTile].back_wall].blend = 2;
    for (int i = 1; i <= last_object; ++i) {
        WorldObject& o = objects[i];
        o.flag = static_cast<u8>(small(random));
        o.mirror = static_cast<u8>(small(random) & 1);
        o.flip = static_cast<u8>(small(random) >> 1 & 1);
        o.light = static_cast<u8>(small(random));
        place_object(i, o.x, height(random) / 4.0, o.z);
    }
}

TEST_F(RendererSweepTest, RandomCamerasStayInsideTheFrame) {
    std::vector<std::array<double, 2>> spots;
    for (int i = 0; i < 40; ++i) spots.push_back({4.0 + (i * 37) % 160, 10.0 + i * 15.7});
    load(solid_colour_level(corridor_layout(), 32, 16, spots));
    load_recording_tables();
    std::mt19937 random(1234);
    scramble_level(random);
    start(319, 199);

    const std::array<int, 2> viewports[] = {{319, 199}, {639, 479}, {1919, 1079}, {1023, 767}, {7, 5},
                                            {319, 199}, {99, 399},  {639, 479},   {319, 199},  {1031, 767}};
    std::uniform_real_distribution<double> across(-300.0, 460.0), up(-350.0, 450.0), depth(-200.0, 900.0);
    std::uniform_int_distribution<int> choice(0, 19);
    const double extremes[] = {1e9, -1e9, 1e300, -4e6, 32768.0 * 32};
    for (int n = 0; n < kCameras; ++n) {
        if (n % (kCameras / 10) == 0) {
            const auto [max_x, max_y] = viewports[n / (kCameras / 10)];
            frame.resize(max_x, max_y);
        }
        double x = across(random), y = up(random), z = depth(random);
        const int pick = choice(random);
        if (pick == 0) x = extremes[n % 5];
        if (pick == 1) y = extremes[(n + 1) % 5];
        if (pick == 2) z = extremes[(n + 2) % 5];
        shading.shade_cells = pick & 4 ? 1 : 0;
        shading.shade_objects = pick & 8 ? 1 : 0;
        shading.fog_start = pick % 9;
        viewport.horizon_shift = pick == 3 ? 60 : pick == 4 ? -45 : 0;
        const s32 horizon = viewport.horizon;
        render_3d_view(x, y, z, pick == 5);
        ASSERT_TRUE(frame.guards_intact()) << "camera " << n << " at " << x << ", " << y << ", " << z;
        ASSERT_EQ(viewport.horizon, horizon);
    }
}

}  // namespace
