/*
 * Checks how the space scene is loaded, started, resized, rejected and released, using the small
 * level that the fixture writes to disk. Load_Scene reads the level and appends the object pools,
 * while Setup_Level loads it when needed and then readies a level. The tests look at the results
 * through globals such as the objects, pools, camera and ship, which is why scenes are unloaded
 * and altered globals put back. Memory totals taken before and after show whether releasing gives
 * everything back.
 */
#include <algorithm>

#include "editor_font_writer.h"
#include "engine/io.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/high_scores.h"
#include "shell/window_proc.h"
#include "space_scene_fixture.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"

namespace {

using SpaceScene = SpaceSceneTest;

// The pools come after the map's own objects, in order, every object parked
// outside the cells.
TEST_F(SpaceScene, PoolsAreCreatedInOrderAfterTheMapsObjectsAndParked) {
    write_scene({.map_objects = 2});
    Load_Scene(SPACE_SCENE_DEFINITION, SPACE_SCENE_MAP);
    EXPECT_EQ(scene_loaded, 1);
    EXPECT_EQ(last_object, 2 + POOLED_OBJECTS);
    const ObjectPools& p = object_pools;
    // Object numbers start at 1, so two map objects put the ship at 3. Then come 20 shots (4 to
    // 23), 60 enemies (24 to 83), 20 bombs (84 to 103) and 30 pieces of debris (104 to 133).
    EXPECT_EQ(p.ship, 3);
    EXPECT_EQ(p.shots[0], 4);
    EXPECT_EQ(p.enemies[0], 24);
    EXPECT_EQ(p.enemies[ENEMY_POOL - 1], 83);
    EXPECT_EQ(p.bombs[0], 84);
    EXPECT_EQ(p.debris[0], 104);
    EXPECT_EQ(p.debris[DEBRIS_POOL - 1], 133);
    for (int i = 3; i <= last_object; ++i) {
        SCOPED_TRACE(i);
        const int sprite = i == 3 ? 1 : i < 24 ? 20 : i < 84 ? 1 : i < 104 ? 30 : 80;
        EXPECT_EQ(objects[i].sprite, sprite);
        EXPECT_TRUE(is_parked(i));
        EXPECT_EQ(objects[i].y, PARKED);
        EXPECT_EQ(objects[i].z, PARKED);
    }
    // Parked objects must not be listed in a cell either: only the map's own objects, 1 and 2, may
    // appear there.
    for (int c = 0; c < kSpaceColumns * kSpaceRows; ++c)
        for (int k = 0; k < tiles_obj[c].count; ++k) EXPECT_LT(tiles_obj[c].objects[k], 3) << "cell " << c;
    EXPECT_EQ(shading.fog_start, 50);
    EXPECT_EQ(shading.fog_rate, 0.0);
    EXPECT_EQ(shading.shade_objects, 1);
    EXPECT_EQ(shading.shade_cells, 1);
    EXPECT_STREQ(scene_definition_path, "level\\swarmers.def");
}

// Setup_Level loads the scene only when none is loaded: the pools are made
// once and the next level only parks them.
TEST_F(SpaceScene, ALoadedSceneIsKeptAcrossLevelStarts) {
    Setup_Level(0, 0);
    const int objects_after_first = last_object;
    const int first_enemy = object_pools.enemies[0];
    progress.level = 2;
    Setup_Level(0, 0);
    EXPECT_EQ(last_object, objects_after_first);
    EXPECT_EQ(object_pools.enemies[0], first_enemy);
}

// The frame may change size at any time, the game ready or not (a redraw
// then waits): a scene loaded afterwards is viewed at the frame's new size,
// smaller or larger, never at the size of start-up.
TEST_F(SpaceScene, ASceneLoadedAfterTheFrameChangedSizeIsViewedAtTheNewSize) {
    // One buffer big enough for the larger frame serves both sizes, and it must outlive every load
    // that draws through screen_image.
    std::vector<u8> pixels(640 * 480);
    const ZQ_IMAGE start_up = screen_image;
    for (const auto& [width, height] : {std::pair{200, 120}, std::pair{640, 480}}) {
        SCOPED_TRACE(width);
        screen_image.width = static_cast<s16>(width);
        screen_image.height = static_cast<s16>(height);
        screen_image.pixels = pixels.data();
        Redraw_After_Mode_Change();
        Load_Scene(SPACE_SCENE_DEFINITION, SPACE_SCENE_MAP);
        // The viewport limits are inclusive, so a frame 200 wide ends at column 199.
        EXPECT_EQ(viewport.max_x, width - 1);
        EXPECT_EQ(viewport.max_y, height - 1);
        Unload_Level();
    }
    // The image still points into the local pixel buffer, so the start-up one has to be back
    // before that buffer goes.
    screen_image = start_up;
    redraw_pending = 0;
}

TEST_F(SpaceScene, UnloadingWithoutASceneDoesNothing) {
    const s32 held = zq_mem_total();
    Unload_Level();
    Unload_Level();
    EXPECT_EQ(zq_mem_total(), held);
    EXPECT_TRUE(boxes().empty());
    Setup_Level(0, 0);
    Unload_Level();
    EXPECT_EQ(scene_loaded, 0);
    EXPECT_EQ(zq_mem_total(), held);
}

TEST_F(SpaceScene, ResetLevelStateStartsALifeWithTheFlyIn) {
    Setup_Level(0, 0);
    progress.score = 1234;
    // Everything the reset should clear is first set to a wrong value, so that a field it skips
    // shows up below.
    ship.dying = ship.life_lost = ship.jumping = 1;
    ship.jump_height = 3.0f;
    ship.x = 0.0f;
    camera.x = camera.fly_in = 0;
    struct Case {
        float interval, countdown;
    };
    // The countdown takes the bomb interval but is never below 35 in these cases: 15 and 3 both
    // give 35, while 50 stays 50.
    for (const Case& c : {Case{15.0f, 35.0f}, Case{50.0f, 50.0f}, Case{3.0f, 35.0f}}) {
        bomb_state.interval = c.interval;
        Reset_Level_State();
        EXPECT_EQ(bomb_state.countdown, c.countdown);
    }
    EXPECT_EQ(progress.next_extra_life, NO_EXTRA_LIFE);
    EXPECT_EQ(progress.previous_score, 1234);
    EXPECT_EQ(ship.dying + ship.life_lost + ship.jumping, 0);
    EXPECT_EQ(ship.jump_height, 0.0f);
    // With cells of 12 the camera starts at 24 * 12 = 288 and the ship at 38 * 12 - 2.6 = 453.4.
    EXPECT_EQ(camera.x, 24.0 * kSpaceCell);
    EXPECT_EQ(ship.x, static_cast<float>(38.0 * kSpaceCell - 2.6));
    EXPECT_EQ(ship.height, -10.0f);
    EXPECT_EQ(ship.z, 109.5f);  // row 9 of 13
    EXPECT_EQ(camera.fly_in, 1);
}

// The rules index the scene's rows and columns and draw tiles 1..10.
TEST_F(SpaceScene, ASceneTooSmallOrWithoutItsTilesEndsTheProgram) {
    struct Case {
        SpaceSceneShape shape;
        std::string message;
    };
    // Each shape misses a single limit by one and keeps the defaults elsewhere, so the message can
    // come from that limit alone.
    const Case cases[] = {
        {{.columns = 58}, "The space scene should be at least 59 cells across and 13 deep, not 58 x 13"},
        {{.rows = 12}, "The space scene should be at least 59 cells across and 13 deep, not 64 x 12"},
        {{.last_tile = 9}, "The space scene should define tile 10"},
    };
    for (const Case& c : cases) {
        write_scene(c.shape);
        expect_fatal([] { Setup_Level(0, 0); }, "Error: " + c.message);
        // Setup_Level keeps a scene that is already loaded, so one left over here would stop the
        // next shape from being read.
        Unload_Level();
    }
    std::filesystem::remove("level/swarmers.def");
    expect_fatal([] { Setup_Level(0, 0); }, "Error: Error opening the level file : level\\swarmers.def");
}

TEST_F(SpaceScene, GameDataInitBuildsItsTablesAndFreeGivesThemBack) {
    // SetUp has already read the levels file; releasing it before the total is taken keeps those
    // blocks out of the figure that the end must match.
    Free_Levels();
    ASSERT_TRUE(save_editor_font("data/font.dat", editor_font_glyphs()));
    zq_io_ini_path();  // the preferences' INI path, which the file module keeps until it stops
    const s32 held = zq_mem_total();
    Game_Data_Init(0);
    EXPECT_EQ(ExtraLifeTable[0], 15000);
    EXPECT_EQ(ExtraLifeTable[9], 1000000);
    EXPECT_EQ(ExtraLifeTable[10], 5000000);
    ASSERT_NE(MAPA_TECLADO, nullptr);
    EXPECT_EQ(std::count(MAPA_TECLADO, MAPA_TECLADO + KEY_TABLE_SIZE, 0), KEY_TABLE_SIZE);
    EXPECT_NE(Rand_Table, nullptr);
    EXPECT_NE(Player_Movement_Table, nullptr);
    ASSERT_NE(stars, nullptr);
    ASSERT_NE(planets, nullptr);
    EXPECT_TRUE(std::none_of(stars, stars + STAR_COUNT, [](const StarRecord& s) { return s.active; }));
    EXPECT_TRUE(std::none_of(planets, planets + PLANET_COUNT, [](const StarRecord& s) { return s.active; }));
    Setup_Level(0, 0);
    Load_Hi_Scores();  // the window closed on the high-score page
    Free_All();
    EXPECT_FALSE(high_scores.loaded);
    EXPECT_EQ(scene_loaded, 0);
    EXPECT_EQ(MAPA_TECLADO, nullptr);
    EXPECT_EQ(stars, nullptr);
    EXPECT_EQ(zq_mem_total(), held);
}

}  // namespace
