#include "tile3d/world_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tile3d/animated_level_fixture.h"
#include "tile3d/world_objects.h"

namespace {

constexpr double kStep = 0.9;  // the engine time of one 10 ms logic step

class WorldAnimationTest : public AnimatedLevelTest {
protected:
    // The frames an animation shows over `count` updates that each advance
    // it (its timer run out before every one).
    static std::vector<int> advances(s32 index, int count) {
        std::vector<int> frames;
        for (int i = 0; i < count; ++i) {
            animated_bitmap_index[index].timer = 0;
            update_animated_bitmaps(kStep);
            frames.push_back(animated_bitmap_index[index].current_frame);
        }
        return frames;
    }
};

TEST_F(WorldAnimationTest, AFrameChangeCarriesItsOverrunIntoTheNextFrame) {
    load();
    const AnimatedBitmap& run = animated_bitmap_index[animation("RUN")];
    for (int i = 0; i < 5; ++i) {
        update_animated_bitmaps(kStep);
        ASSERT_EQ(run.current_frame, 0) << "update " << i + 1;
    }
    update_animated_bitmaps(kStep);  // the timer goes from 0.5 to -0.4
    EXPECT_EQ(run.current_frame, 1);
    EXPECT_NEAR(run.timer, 5.4, 1e-9);
    EXPECT_EQ(sprite_bitmap("RUN").width, sprite_bitmap("F1").width);
    EXPECT_EQ(sprite_bitmap("RUN").height, sprite_bitmap("F1").height);
    EXPECT_EQ(sprite_bitmap("RUN").pixels, sprite_bitmap("F1").pixels);

    // A large step still moves one frame only.
    update_animated_bitmaps(100);
    EXPECT_EQ(run.current_frame, 0);
    EXPECT_EQ(sprite_bitmap("RUN").pixels, sprite_bitmap("F0").pixels);
}

TEST_F(WorldAnimationTest, BitmapAnimationGivesItsTargetTheFramesPoolPlace) {
    load();
    const BitmapEntry& flash = bitmap_index[find_bitmap("FLASH")];
    EXPECT_EQ(flash.offset, bitmap_index[find_bitmap("FLOOR")].offset);
    update_animated_bitmaps(kStep);
    update_animated_bitmaps(kStep);
    EXPECT_EQ(flash.offset, bitmap_index[find_bitmap("TOP")].offset);
}

TEST_F(WorldAnimationTest, FrameSequences) {
    const struct {
        const char* animation;
        std::vector<int> frames;
    } cases[] = {
        {"PP4", {1, 2, 3, 2, 1, 0, 1, 2}},
        {"PP2", {1, 0, 1, 0, 1}},
        {"CYCLE", {1, 2, 0, 1, 2, 0}},
        {"SOLO", {0, 0, 0}},
        {"SOLOPP", {0, 0, 0, 0}},  // a one-frame ping-pong has no frame 1 to turn to
    };
    for (const auto& c : cases) {
        load();  // afresh: every update moves the other animations too
        EXPECT_EQ(advances(animation(c.animation), static_cast<int>(c.frames.size())), c.frames) << c.animation;
    }

    load();
    animated_bitmap_index[animation("RUN")].active = 0;
    EXPECT_EQ(advances(animation("RUN"), 3), (std::vector<int>{0, 0, 0})) << "a stopped animation";
}

TEST_F(WorldAnimationTest, CountedAnimationStopsOnItsLastFrameAndTellsItsOwner) {
    load();
    const s32 object = create_object(kFixtureSprite, 40, 0, 100);
    asign_animation_to_object(object, animation("CYCLE"), 2, 0);
    const s32 own = Object_EStuff[object].own_animation;
    EXPECT_EQ(Object_EStuff[object].loops, 2);
    std::vector<int> frames, mirror;
    for (int i = 0; i < 8; ++i) {
        frames.push_back(advances(own, 1)[0]);
        mirror.push_back(Object_EStuff[object].loops);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 2, 2, 2}));
    EXPECT_EQ(mirror, (std::vector<int>{2, 2, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(animated_bitmap_index[own].active, 1);
    EXPECT_EQ(sprite_bitmap_index[objects[object].sprite_bitmap].pixels, sprite_bitmap("F2").pixels);
}

TEST_F(WorldAnimationTest, LowerSurfaceOfAMovingCellRisesToItsHeightThenWaits) {
    FixtureLevel extra;
    extra.definition.moving_cells = {{3, 2, kBlockTile, 0, 0, 1, {{24, 10, 2}, {0, 10, 0}}}};
    load(extra);
    const MovingCell& m = mov_cell_index[0];
    const WorldCell& cell = world[3 * kFixtureColumns + 2];

    update_moving_cells(kStep);
    EXPECT_EQ(m.current_height, 0);
    EXPECT_EQ(cell.tile, kFloorTile) << "the first update only starts the height";

    for (int k = 1; k <= 26; ++k) {
        update_moving_cells(kStep);
        ASSERT_NEAR(m.current_height, kStep * k, 1e-9) << k;
        ASSERT_EQ(m.delay_timer, NOT_STARTED) << k;
        EXPECT_EQ(cell.tile, kBlockTile);
        for (s16 corner : cell.lower) ASSERT_EQ(corner, static_cast<s16>(std::trunc(m.current_height))) << k;
        for (s16 corner : cell.upper) ASSERT_EQ(corner, 256) << "a lower-surface cell keeps its upper surface";
    }
    update_moving_cells(kStep);  // 23.4 + 0.9 passes 24
    EXPECT_EQ(m.current_height, 24);
    EXPECT_EQ(m.delay_timer, 2);
    EXPECT_EQ(cell.lower[0], 24);

    update_moving_cells(kStep);
    update_moving_cells(kStep);
    EXPECT_EQ(m.current_frame, 0);
    update_moving_cells(kStep);  // 0.2 - 0.9 ends the wait
    EXPECT_EQ(m.current_frame, 1);
    EXPECT_EQ(m.delay_timer, NOT_STARTED);
    EXPECT_EQ(m.current_height, 24);
    update_moving_cells(kStep);
    EXPECT_NEAR(m.current_height, 23.1, 1e-9);
    EXPECT_EQ(cell.lower[3], 23);
}

TEST_F(WorldAnimationTest, MovingCellKindsSetTheirSurfaces) {
    // Height A 20, B 4: a slab 16 deep; after the start and one move.
    const struct {
        int type;
        s16 lower, upper;
    } cases[] = {
        {0, 20, 4},    // both: top 20.9, bottom 20.9 - 16
        {1, 20, 256},  // lower only
        {2, 0, -11},   // upper only, starting at B: trunc(4.9 - 16)
    };
    for (const auto& c : cases) {
        FixtureLevel extra;
        extra.definition.moving_cells = {{3, 2, kBlockTile, 20, 4, c.type, {{40, 10, 2}}}};
        load(extra);
        update_moving_cells(kStep);
        update_moving_cells(kStep);
        const WorldCell& cell = world[3 * kFixtureColumns + 2];
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(cell.lower[corner], c.lower) << "type " << c.type;
            EXPECT_EQ(cell.upper[corner], c.upper) << "type " << c.type;
        }
    }
}

TEST_F(WorldAnimationTest, AnimatedObjectWalksItsLegsAndPausesWhereALegStarted) {
    // Two points 3 units apart at speed 1: legs of 3 time units each way;
    // the leg out from the first point ends with that point's pause of 1.
    FixtureLevel extra;
    extra.definition.animated_objects = {{kFixtureSprite, {{40, 0, 100, 1, 1}, {43, 0, 100, 1, 0}}}};
    load(extra);
    const s32 object = Ani_Objects_Index[0].object;
    ASSERT_EQ(object, 1);
    EXPECT_EQ(objects[object].x, 40);
    const double expected[] = {40.5, 41, 41.5, 42, 42.5, 43,   // out, arriving at the sixth step
                               43,   43,                       // the pause, to 0.5 and to 0
                               42.5, 42, 41.5, 41, 40.5, 40,   // back
                               40.5};                          // no pause at the second point
    for (size_t step = 0; step < std::size(expected); ++step) {
        update_animated_objects(0.5);
        ASSERT_NEAR(objects[object].x, expected[step], 1e-9) << "step " << step + 1;
        ASSERT_EQ(objects[object].z, 100);
    }
    EXPECT_EQ(objects[object].row, 3);
    EXPECT_EQ(objects[object].first_column, 1) << "listed where it stands";
}

TEST_F(WorldAnimationTest, AnimatedObjectsWithoutTheirObjectsMoveNothing) {
    // Loaded without its animated objects, the way point list has no
    // object; the map's object 1 has the list's sprite number 1 and stays.
    FixtureLevel extra;
    extra.definition.animated_objects = {{kFixtureSprite, {{40, 0, 100, 1, 0}, {43, 0, 100, 1, 0}}}};
    MapObject still;
    still.sprite = kFixtureSprite;
    still.x = 80;
    still.z = 200;
    extra.map.objects = {still};
    load(extra, 0);
    EXPECT_EQ(last_object, 1);
    for (int i = 0; i < 20; ++i) update_animated_objects(kStep);
    EXPECT_EQ(objects[1].x, 80);
    EXPECT_EQ(objects[1].z, 200);
}

}  // namespace
