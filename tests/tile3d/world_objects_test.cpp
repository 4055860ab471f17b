#include "tile3d/world_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_file_writer.h"
#include "tile3d/level_fixture.h"

namespace {

// A 10 x 5 world of cell 12 without a map; sprite 1 is 10 wide, sprite 2 is
// 30 wide.
class WorldObjectsTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        const std::vector<std::string> lines = {"@a 10", "@b 5", "@c 12",
                                                "&1=NULL,10,10,0,0,0,0,0,0,0,0,0",
                                                "&2=NULL,8,30,3,1,2,3,4,5,6,7,8"};
        ASSERT_TRUE(save_text_file("W.DEF", lines));
        ASSERT_EQ(Load_Level("W.DEF", "NONE.MAP", 1), 0);
    }

    // A new object as the games make them: defined, unlisted, then placed.
    s32 add(s16 sprite, double x, double z) {
        const s32 i = ++last_object;
        objects[i] = {};
        objects[i].sprite = sprite;
        apply_sprite_definition(i);
        objects[i].placed_width = objects[i].width;
        objects[i].first_column = NOT_LISTED;
        place_object(i, x, 0, z);
        return i;
    }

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

    const s32 edge = add(2, 110, 50);  // 30 wide: 4 cells from column 7, the last outside
    EXPECT_EQ(listed(4, 7), std::vector<s16>{3});
    EXPECT_EQ(listed(4, 9), std::vector<s16>{3});

    place_object(a, 100, 0, 59);
    EXPECT_TRUE(listed(2, 2).empty());
    EXPECT_TRUE(listed(2, 3).empty());
    EXPECT_EQ(listed(4, 8), (std::vector<s16>{static_cast<s16>(edge), static_cast<s16>(a)}));
}

TEST_F(WorldObjectsTest, SixteenthObjectInACellIsNotListedThere) {
    for (int i = 0; i < 16; ++i) add(1, 30, 30);
    EXPECT_EQ(listed(2, 2).size(), 15u);
    EXPECT_EQ(listed(2, 2).back(), 15);
    objects[16].x = objects[16].z = 0;
    relink_objects(16);
    EXPECT_TRUE(listed(2, 2).empty()) << "relinking empties every list first";
    EXPECT_EQ(listed(0, 0), std::vector<s16>{16});
}

TEST_F(WorldObjectsTest, SpriteDefinitionIsCopiedAndAnUndefinedOneIsFatal) {
    const s32 i = add(2, 60, 30);
    EXPECT_EQ(objects[i].sprite_bitmap, -1);
    EXPECT_EQ(objects[i].height, 8);
    EXPECT_EQ(objects[i].width, 30);
    EXPECT_EQ(objects[i].flag, 3);
    EXPECT_EQ(objects[i].parameters[0], 1);
    EXPECT_EQ(objects[i].parameters[7], 8);
    for (s16 sprite : {3, -1, 299}) {
        objects[i].sprite = sprite;
        expect_fatal([&] { apply_sprite_definition(i); }, 0, "Error: Sprite is NOT defined!!! -> " + std::to_string(sprite));
    }
}

}  // namespace
