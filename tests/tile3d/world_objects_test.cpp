/*
 * Checks how map objects take their sprite definitions, enter the per-cell lists and get
 * animations of their own. The first fixture loads a small level with no map, so each test adds
 * its own objects; their indices start at 1, and those indices are what the cell lists hold.
 * Placing an object turns its position and width into a row and a run of columns, and placing it
 * again moves it between lists. The second fixture runs on a loaded animated level, where an
 * object's animation takes one sprite bitmap entry and one animation entry at the ends of two
 * global tables.
 */
#include "tile3d/world_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_file_writer.h"
#include "tile3d/animated_level_fixture.h"
#include "tile3d/level_fixture.h"

namespace {

// A 10 x 5 world of cell 12 without a map; sprite 1 is 10 wide, sprite 2 is
// 30 wide.
class WorldObjectsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // After the number, a sprite line holds the bitmap name, height, width, flag and eight
        // parameters. Sprite 2 is thus 8 high and 30 wide with flag 3 and parameters 1 to 8, which
        // later tests read back.
        const std::vector<std::string> lines = {"@a 10", "@b 5", "@c 12",
                                                "&1=NULL,10,10,0,0,0,0,0,0,0,0,0",
                                                "&2=NULL,8,30,3,1,2,3,4,5,6,7,8"};
        ASSERT_TRUE(save_text_file("W.DEF", lines));
        ASSERT_EQ(Load_Level("W.DEF", "NONE.MAP", 1), 0);
    }

    // A new object as the games make them: defined, unlisted, then placed.
    s32 add(s16 sprite, double x, double z) {
        // The index is taken before the slot is filled, so last_object is the index of the newest
        // object, not one past it.
        const s32 i = ++last_object;
        objects[i] = {};
        objects[i].sprite = sprite;
        apply_sprite_definition(i);
        objects[i].placed_width = objects[i].width;
        // place_object also moves objects that are already listed. The cleared slot's first_column
        // of 0 would name a real column, so the mark must be set before the first placing.
        objects[i].first_column = NOT_LISTED;
        place_object(i, x, 0, z);
        return i;
    }

    // Copies just the part of the cell's list that is in use, in list order. Cells are stored row
    // by row, so row 2, column 3 is entry 23 in this ten-column world.
    static std::vector<s16> listed(s32 row, s32 column) {
        const CellObjectList& list = tiles_obj[row * level_settings.world_width + column];
        return std::vector<s16>(list.objects, list.objects + list.count);
    }
};

TEST_F(WorldObjectsTest, ObjectIsListedInTheCellsItsWidthCovers) {
    const s32 a = add(1, 30, 30);  // first column (30 - 5) / 12 = 2, 10 / 12 + 2 = 2 cells
    EXPECT_EQ(objects[a].first_column, 2);
    EXPECT_EQ(objects[a].row, 2);
    for (s32 column = 0; column < 10; ++column)
        EXPECT_EQ(listed(2, column), (column == 2 || column == 3) ? std::vector<s16>{1} : std::vector<s16>{}) << column;

    const s32 b = add(1, 5, -1);  // z -1 truncates to row 0; the object's cells from column 0
    EXPECT_EQ(objects[b].row, 0);
    EXPECT_EQ(listed(0, 0), std::vector<s16>{2});

    // (110 - 15) / 12 gives column 7, and 30 / 12 + 2 gives 4 cells, columns 7 to 10. The grid
    // ends at column 9, so column 10 must be dropped rather than run on into the next row's cells.
    const s32 edge = add(2, 110, 50);  // 30 wide: 4 cells from column 7, the last outside
    EXPECT_EQ(listed(4, 7), std::vector<s16>{3});
    EXPECT_EQ(listed(4, 9), std::vector<s16>{3});

    // Moving takes the object out of both old cells before listing it at the new place: (100 - 5)
    // / 12 = 7, so columns 7 and 8, in row 59 / 12 = 4. It goes behind the object already there,
    // so a list keeps the order of arrival, not of index.
    place_object(a, 100, 0, 59);
    EXPECT_TRUE(listed(2, 2).empty());
    EXPECT_TRUE(listed(2, 3).empty());
    EXPECT_EQ(listed(4, 8), (std::vector<s16>{static_cast<s16>(edge), static_cast<s16>(a)}));
}

TEST_F(WorldObjectsTest, SixteenthObjectInACellIsNotListedThere) {
    // Objects 1 to 16 all cover this cell, whose list has room for 15. The one that comes too late
    // is left out without an error, and the earlier ones keep their places.
    for (int i = 0; i < 16; ++i) add(1, 30, 30);
    EXPECT_EQ(listed(2, 2).size(), 15u);
    EXPECT_EQ(listed(2, 2).back(), 15);
    // Objects 1 to 15 still stand at (30, 30), yet relinking with 16 does not list them again;
    // object 16 alone comes back, now in cell (0, 0).
    objects[16].x = objects[16].z = 0;
    relink_objects(16);
    EXPECT_TRUE(listed(2, 2).empty()) << "relinking empties every list first";
    EXPECT_EQ(listed(0, 0), std::vector<s16>{16});
}

TEST_F(WorldObjectsTest, SpriteDefinitionIsCopiedAndAnUndefinedOneIsFatal) {
    const s32 i = add(2, 60, 30);
    // The definition names its bitmap NULL, which ends up as -1 and is not an error.
    EXPECT_EQ(objects[i].sprite_bitmap, -1);
    EXPECT_EQ(objects[i].height, 8);
    EXPECT_EQ(objects[i].width, 30);
    EXPECT_EQ(objects[i].flag, 3);
    EXPECT_EQ(objects[i].parameters[0], 1);
    EXPECT_EQ(objects[i].parameters[7], 8);
    // Sprite 3 is the first number the level file leaves undefined; -1 and 299 try a negative and
    // a large one. The message carries the number asked for.
    for (s16 sprite : {3, -1, 299}) {
        objects[i].sprite = sprite;
        expect_fatal([&] { apply_sprite_definition(i); }, "Error: Sprite is NOT defined!!! -> " + std::to_string(sprite));
    }
}

TEST_F(WorldObjectsTest, CreatedObjectTakesItsSpriteAndIsListed) {
    add(1, 5, 5);
    // Index 2 is the slot create_object takes next, so these leftovers show that it resets the
    // slot: the three fields must read 0 afterwards, and brightness 15.
    objects[2].mirror = objects[2].flip = objects[2].light = 7;  // left by an earlier object
    const s32 i = create_object(2, 60, 3, 30);  // 30 wide: from column (60 - 15) / 12 = 3, 4 cells
    EXPECT_EQ(i, 2);
    EXPECT_EQ(last_object, 2);
    const WorldObject& o = objects[i];
    EXPECT_EQ(o.sprite, 2);
    EXPECT_EQ(o.width, 30);
    EXPECT_EQ(o.placed_width, 30);
    EXPECT_EQ(o.flag, 3);
    EXPECT_EQ(o.parameters[7], 8);
    EXPECT_EQ(o.mirror, 0);
    EXPECT_EQ(o.flip, 0);
    EXPECT_EQ(o.light, 0);
    EXPECT_EQ(o.brightness, 15);
    EXPECT_EQ(o.y, 3);
    EXPECT_EQ(o.first_column, 3);
    for (s32 column = 0; column < 10; ++column)
        EXPECT_EQ(listed(2, column), (column >= 3 && column <= 6) ? std::vector<s16>{2} : std::vector<s16>{}) << column;
}

TEST_F(WorldObjectsTest, CreationStopsAfterIndex997) {
    // Only the count is raised; the slots below it stay unused. create_object takes the index
    // after last_object, so 996 leaves room for exactly one more, and the refused call after it
    // must leave the count at 997.
    last_object = 996;
    EXPECT_EQ(create_object(1, 30, 0, 30), 997);
    expect_fatal([] { create_object(1, 30, 0, 30); }, "Error: I cant create more objects\n\n");
    EXPECT_EQ(last_object, 997);
}

// Objects' own animations, over the animated fixture level.
class ObjectAnimationTest : public AnimatedLevelTest {
protected:
    void SetUp() override {
        AnimatedLevelTest::SetUp();
        load();
    }
};

TEST_F(ObjectAnimationTest, OwnEntriesAreTakenOnceAndReused) {
    // New entries go at the end of each table, so the counts before the call are the indices the
    // object's own entries must get.
    const s32 bitmaps = sprite_bitmap_count, animations = animated_bitmap_count;
    const s32 object = create_object(kFixtureSprite, 40, 0, 100);
    asign_animation_to_object(object, animation("CYCLE"), 2, 1);
    const ObjectExtra& extra = Object_EStuff[object];
    EXPECT_EQ(extra.own_sprite_bitmap, bitmaps);
    EXPECT_EQ(extra.own_animation, animations);
    EXPECT_EQ(sprite_bitmap_count, bitmaps + 1);
    EXPECT_EQ(animated_bitmap_count, animations + 1);
    EXPECT_EQ(extra.loops, 2);
    EXPECT_EQ(objects[object].sprite_bitmap, bitmaps);

    // The own entry is a copy of CYCLE set to run by itself: it starts on the frame asked for,
    // writes to the object's own sprite bitmap and knows its owner, whose loops field shows the
    // same count.
    const AnimatedBitmap& own = animated_bitmap_index[animations];
    EXPECT_EQ(own.kind, ANIMATION_OF_SPRITE_BITMAPS);
    EXPECT_EQ(own.current_frame, 1);
    EXPECT_EQ(own.target, bitmaps);
    EXPECT_EQ(own.timer, 2) << "the start frame's delay";
    EXPECT_EQ(own.loops, 2);
    EXPECT_EQ(own.owner, object);
    EXPECT_EQ(own.active, 1);
    const SpriteBitmapEntry& entry = sprite_bitmap_index[bitmaps];
    EXPECT_EQ(entry.pixels, sprite_bitmap("F1").pixels);
    EXPECT_EQ(entry.width, sprite_bitmap("F1").width);
    EXPECT_EQ(entry.height, sprite_bitmap("F1").height);
    // The entry points at the same pixels as frame F1, so it must not be marked as their owner, or
    // releasing the level would free them twice.
    EXPECT_EQ(entry.owns_pixels, 0);
    EXPECT_EQ(entry.animation, animations);

    // Again, running another animation: the same entries, restarted.
    animated_bitmap_index[animations].direction = 1;
    // The direction was set to 1 just before, as if a ping-pong run had been cut off on its way
    // back. Assigning again must clear it as well as take over PP4's frames and its ping_pong
    // flag.
    asign_animation_to_object(object, animation("PP4"), -1, 3);
    EXPECT_EQ(extra.own_sprite_bitmap, bitmaps);
    EXPECT_EQ(extra.own_animation, animations);
    EXPECT_EQ(sprite_bitmap_count, bitmaps + 1);
    EXPECT_EQ(animated_bitmap_count, animations + 1);
    EXPECT_EQ(extra.loops, -1);
    EXPECT_EQ(own.current_frame, 3);
    EXPECT_EQ(own.direction, 0);
    EXPECT_EQ(own.ping_pong, 1);
    EXPECT_EQ(own.loops, -1);
    EXPECT_EQ(entry.pixels, sprite_bitmap("F3").pixels);

    // Another object takes the next ones.
    const s32 other = create_object(kFixtureSprite, 40, 0, 100);
    asign_animation_to_object(other, animation("RUN"), 1, 0);
    EXPECT_EQ(Object_EStuff[other].own_sprite_bitmap, bitmaps + 1);
    EXPECT_EQ(Object_EStuff[other].own_animation, animations + 1);
}

TEST_F(ObjectAnimationTest, MissingAnimationsFramesAndSlotsAreFatal) {
    const s32 object = create_object(kFixtureSprite, 40, 0, 100);
    const s32 count = animated_bitmap_count;
    expect_fatal([&] { asign_animation_to_object(object, -1, 1, 0); },
                 "Error: There is no animation -1 ( asign_animation_to_object )");
    // The count itself is the first index past the table, the tightest case of an animation that
    // does not exist.
    expect_fatal([&] { asign_animation_to_object(object, count, 1, 0); },
                 "Error: There is no animation " + std::to_string(count) + " ( asign_animation_to_object )");
    const s32 cycle = animation("CYCLE");
    // CYCLE has frames 0 to 2, so a start frame of 3 is one too many.
    expect_fatal([&] { asign_animation_to_object(object, cycle, 1, 3); },
                 "Error: Animation " + std::to_string(cycle) + " has no frame 3 ( asign_animation_to_object )");

    // Full tables; the counts are put back for the level's release.
    const s32 bitmaps = sprite_bitmap_count;
    sprite_bitmap_count = MAX_SPRITE_BITMAPS;
    expect_fatal([&] { asign_animation_to_object(object, cycle, 1, 0); },
                 "Error: Too many Sprite Bitmaps! ( asign_animation_to_object )");
    sprite_bitmap_count = bitmaps;
    animated_bitmap_count = MAX_ANIMATED_BITMAPS;
    expect_fatal([&] { asign_animation_to_object(object, cycle, 1, 0); },
                 "Error: Too many animated Bitmaps! ( asign_animation_to_object )");
    animated_bitmap_count = count;
    // In the last call the sprite bitmap table had room and only the animation table was full.
    // That the object still has no sprite bitmap of its own shows both limits are checked before
    // either entry is taken.
    EXPECT_EQ(Object_EStuff[object].own_sprite_bitmap, -1) << "nothing taken";
}

}  // namespace
