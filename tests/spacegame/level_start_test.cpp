#include <cmath>

#include "space_scene_fixture.h"
#include "tile3d/world_objects.h"

namespace {

using LevelStart = SpaceSceneTest;

const std::vector<std::string> kRingLevel = {
    "!2", "@38", "#20", "$50", "%0", "^A  DEFGHIJKLMNOP", "&QRSTUVWXYZAB", "*CDEFGHIJ", "(KLMN"};

// The enemies-pool object of formation slot `slot`.
const WorldObject& enemy(int slot) { return objects[object_pools.enemies[slot]]; }

TEST_F(LevelStart, GridEnemiesStandInTheirLinesAndColumns) {
    read_levels({"!1", "@38", "#20", "$50", "%0", "^ABCDEFGHIJ", "&   K      ", "*          ", "(ZZZZZZZZZZ"});
    Setup_Level(0, 0);
    EXPECT_EQ(formation.size, 21);
    EXPECT_EQ(formation.alive, 21);
    EXPECT_EQ(formation.mothership_slot, 21);
    struct Case {
        int slot, sprite;
        double x, z;
    };
    const Case cases[] = {
        {0, 40, 31.0 * 12, 3.0 * 12},    {9, 49, 44.5 * 12, 3.0 * 12},  {10, 50, 35.5 * 12, 4.0 * 12},
        {11, 65, 31.0 * 12, 6.0 * 12},   {20, 65, 44.5 * 12, 6.0 * 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(enemy(c.slot).sprite, c.sprite);
        EXPECT_EQ(enemy(c.slot).x, c.x);
        EXPECT_EQ(enemy(c.slot).y, -10.0);
        EXPECT_EQ(enemy(c.slot).z, c.z);
    }
    for (int slot = 21; slot < ENEMY_POOL; ++slot) EXPECT_TRUE(is_parked(object_pools.enemies[slot])) << slot;
}

// Ring enemies keep their angle in milliradians in p4 and their ring in p5;
// a blank place stays empty but keeps its angle for the next.
TEST_F(LevelStart, RingEnemiesStandOnTheirRingsWithTheirAngles) {
    read_levels(kRingLevel);
    Setup_Level(0, 0);
    EXPECT_EQ(formation.size, 38);
    EXPECT_EQ(formation.ring_angle, 0.0f);
    struct Case {
        int slot, ring, p4;
        double x, z;
    };
    const Case cases[] = {
        {0, 0, 0, 456.0, 55.0},                                  // ring 0, place 0
        {1, 0, 1177, 456.0 + 24.0 * std::sin(1.1775f), 48.0 + 7.0 * std::cos(1.1775f)},  // place 3
        {2, 0, 1570, 456.0 + 24.0 * std::sin(1.57f), 48.0 + 7.0 * std::cos(1.57f)},      // place 4
        {13, 0, 5887, 456.0 + 24.0 * std::sin(5.8875f), 48.0 + 7.0 * std::cos(5.8875f)},  // place 15
        {17, 1, 1570, 456.0 + 18.0 * std::sin(1.57f), 48.0 + 5.5 * std::cos(1.57f)},      // place 3
        {27, 2, 785, 456.0 + 12.0 * std::sin(0.785f), 48.0 + 4.0 * std::cos(0.785f)},     // place 1
        {36, 3, 3140, 456.0 + 8.0 * std::sin(3.14f), 48.0 + 2.5 * std::cos(3.14f)},       // place 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(enemy(c.slot).parameters[0], c.p4);
        EXPECT_EQ(enemy(c.slot).parameters[1], c.ring);
        EXPECT_NEAR(enemy(c.slot).x, c.x, 1e-4);
        EXPECT_NEAR(enemy(c.slot).z, c.z, 1e-4);
        EXPECT_EQ(enemy(c.slot).y, -10.0);
    }
    EXPECT_EQ(enemy(0).sprite, 40);
    EXPECT_EQ(enemy(1).sprite, 43);  // 'D'
}

// A level with no enemies, the default slot's full grid of 'A', and no
// formation while a still scene stands in for the space scene.
TEST_F(LevelStart, FormationSizes) {
    const std::string blank(10, ' ');
    read_levels({"!1", "@38", "#20", "$50", "%0", "^" + blank, "&" + blank, "*" + blank, "(" + blank});
    Setup_Level(0, 0);
    EXPECT_EQ(formation.size, 0);
    EXPECT_TRUE(is_parked(object_pools.enemies[0]));
    progress.level = 2;  // the default slot
    Setup_Level(0, 0);
    EXPECT_EQ(formation.size, 40);
    for (int slot = 0; slot < 40; ++slot) EXPECT_EQ(enemy(slot).sprite, 40);
    EXPECT_TRUE(is_parked(object_pools.enemies[40]));
    still_scene = 1;
    Setup_Level(0, 0);
    EXPECT_EQ(formation.size, 0);
    EXPECT_TRUE(is_parked(object_pools.enemies[0]));
}

// A ring level the file left without its last lines keeps the default
// lines, shorter than the first ring: its places past their end stay empty.
TEST_F(LevelStart, AShortDefaultLineLeavesItsRingsLastPlacesEmpty) {
    read_levels({"!2", "@38"});
    Setup_Level(0, 0);
    EXPECT_EQ(formation.size, 10 + 10 + 8 + 4);
}

TEST_F(LevelStart, TheLevelsTimersBasesAndCameraAreArmed) {
    read_levels({"!1", "@38", "#20", "$50", "%0", "^ABCDEFGHIJ", "&ABCDEFGHIJ", "*ABCDEFGHIJ", "(ABCDEFGHIJ"});
    bases[2] = {0, 3};
    ship.x_velocity = 5.0f;
    Setup_Level(0, 0);
    for (const BaseState& base : bases) {
        EXPECT_EQ(base.hit_points, 8);
        EXPECT_EQ(base.stage, 0);
    }
    EXPECT_EQ(mothership.delay_timer, 233.33334f);  // two thirds of slot 1's 350
    EXPECT_EQ(mothership.left, 3);
    EXPECT_EQ(bomb_state.interval, 20.0f);
    EXPECT_EQ(bomb_state.chance, 50.0f);
    EXPECT_EQ(bomb_state.escalation_timer, 450.0f);
    EXPECT_EQ(bomb_state.countdown, 35.0f);
    EXPECT_EQ(formation.x_velocity, 0.1f);
    EXPECT_EQ(formation.map_reset, 1);
    EXPECT_EQ(level_end_timer, LEVEL_END_OFF);
    EXPECT_EQ(ship.x_velocity, 0.0f);
    EXPECT_EQ(ship.x_min, 360.0f);
    EXPECT_EQ(ship.x_max, 552.0f);
    EXPECT_EQ(camera.height, 14.0);
    EXPECT_EQ(camera.depth, 123.0);
    EXPECT_EQ(camera.x, 288.0);
    EXPECT_EQ(camera.fly_target, 456.0 - 2.6);
    EXPECT_EQ(camera.fly_in, 1);
    EXPECT_EQ(camera.level_complete, 0);
    EXPECT_EQ(camera.view_value, 216);
    EXPECT_EQ(timer_ticks.load(), 0);
    // After a completed level the ship keeps its sideways speed.
    ship.x_velocity = 5.0f;
    next_level = 1;
    Setup_Level(0, 0);
    EXPECT_EQ(ship.x_velocity, 5.0f);
    EXPECT_EQ(next_level, 0);
}

TEST_F(LevelStart, EveryLevelOrPassMovesOneSongOnExceptInTheAttractMode) {
    struct Case {
        int level, loop;
        const char* song;
    };
    for (const Case& c : {Case{1, 0, "SND\\1.s3m"}, Case{7, 0, "SND\\7.s3m"}, Case{8, 0, "SND\\1.s3m"},
                          Case{1, 1, "SND\\2.s3m"}}) {
        char name[10];
        Level_Song_Name(c.level, c.loop, name);
        EXPECT_STREQ(name, c.song);
    }
    // No song file exists here: asking for one shows the loader's box.
    Setup_Level(0, 0);
    const size_t shown = boxes().size();
    EXPECT_NE(last_box().find("SND\\1.s3m"), std::string::npos) << last_box();
    attract_mode = 1;
    Setup_Level(0, 0);
    attract_mode = 0;
    EXPECT_EQ(boxes().size(), shown);
}

TEST_F(LevelStart, ShotsBombsAndDebrisAreParked) {
    Setup_Level(0, 0);
    for (u16 object : {object_pools.shots[3], object_pools.bombs[0], object_pools.debris[29]})
        place_object(object, 400.0, -10.0, 60.0);
    Setup_Level(0, 0);
    for (u16 object : {object_pools.shots[3], object_pools.bombs[0], object_pools.debris[29]})
        EXPECT_TRUE(is_parked(object));
}

}  // namespace
