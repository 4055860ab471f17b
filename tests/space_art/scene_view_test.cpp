// The space game's generated scene as the game draws it: a level started,
// its fly-in flown by the game's step, then the play frame. Whatever the
// scene's cell size and depth, the player must see the swarm above, the
// bases in front of the ship and the ship at the bottom: each is found by
// what vanishes from the frame when it is taken away. Pictures of the
// fly-in and of play are written beside the test programs for a person to
// look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "space_view_fixture.h"
#include "spacegame/space_step.h"
#include "test_paths.h"
#include "tile3d/frame_png.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

namespace {

// The first and last frame rows where two frames differ; first > last when
// they are the same.
struct Rows {
    int first, last;
};

class SceneView : public SpaceViewTest {
protected:
    std::vector<uint8_t> draw() {
        Draw_Scene();
        return frame_;
    }
    Rows changed_rows(const std::vector<uint8_t>& before) const {
        const int width = viewport.max_x + 1, height = viewport.max_y + 1;
        Rows rows{height, -1};
        for (int y = 0; y < height; ++y)
            if (!std::equal(before.begin() + y * width, before.begin() + (y + 1) * width, frame_.begin() + y * width)) {
                rows.first = std::min(rows.first, y);
                rows.last = y;
            }
        return rows;
    }
    void save(const std::string& name) {
        write_frame_png(TestBinDir() + "/" + name, frame_.data(), viewport.max_x + 1, viewport.max_y + 1,
                        viewport.max_x + 1, palette_);
    }
};

// Stars and planets off, so that only what is taken away changes the frame:
// the ship, then the swarm, then the bases' row.
TEST_F(SceneView, TheSwarmStandsAboveTheBasesAndTheShipAtTheBottom) {
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{640, 480}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        start(width, height);
        stars_on = planets_on = 0;
        while (camera.fly_in) Space_Step();
        const std::vector<uint8_t> whole = draw();
        park_object(object_pools.ship);
        const std::vector<uint8_t> without_ship = draw();
        const Rows ship_rows = changed_rows(whole);
        for (s32 slot = 0; slot < formation.size; ++slot) park_object(object_pools.enemies[slot]);
        const std::vector<uint8_t> without_swarm = draw();
        const Rows swarm_rows = changed_rows(without_ship);
        const s32 base_row = scene_rows() - BASE_ROWS_FROM_END;
        for (s32 column = 0; column < level_settings.world_width; ++column)
            world[base_row * level_settings.world_width + column].tile = 0;
        draw();
        const Rows base_rows = changed_rows(without_swarm);

        ASSERT_LE(swarm_rows.first, swarm_rows.last) << "the swarm is out of view";
        EXPECT_LT(swarm_rows.last, height / 2);
        ASSERT_LE(base_rows.first, base_rows.last) << "the bases are out of view";
        EXPECT_GT(base_rows.first, swarm_rows.last);
        ASSERT_LE(ship_rows.first, ship_rows.last) << "the ship is out of view";
        EXPECT_GT(ship_rows.first, base_rows.first);
        EXPECT_GT(ship_rows.first, height * 3 / 4);
        Unload_Level();
    }
}

// The frames a player sees, stars and planets on: the fly-in over empty
// space and over the swarm, then play at the first, a middle and the
// largest size.
TEST_F(SceneView, FlyInAndPlayPictures) {
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{640, 480}, std::pair{1024, 768}}) {
        start(width, height);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        Space_Step();  // the view's horizon is the step's
        draw();
        save("space_view_" + size + "_fly_in_start.png");
        for (int step = 0; step < 150 && camera.fly_in; ++step) Space_Step();
        draw();
        save("space_view_" + size + "_fly_in_over_swarm.png");
        while (camera.fly_in) Space_Step();
        keys_[KEY_FIRE] = 1;
        for (int step = 0; step < 60; ++step) Space_Step();
        keys_[KEY_FIRE] = 0;
        draw();
        save("space_view_" + size + "_play.png");
        EXPECT_TRUE(boxes().empty()) << last_box();
        Unload_Level();
    }
}

}  // namespace
