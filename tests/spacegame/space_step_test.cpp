#include "space_step_fixture.h"
#include "tile3d/viewport.h"

namespace {

using SpaceStep = SpaceStepTest;

const std::string kBlank(10, ' ');
const std::vector<std::string> kOneLine = grid_level("0", {"AAAAAAAAAA", kBlank, kBlank, kBlank});

TEST_F(SpaceStep, TheViewValueStaysInItsRange) {
    start_level(kOneLine);
    Space_Step();
    EXPECT_EQ(viewport.horizon_shift, -95);  // the start value 216
    press(KEY_VIEW_UP);
    for (int i = 0; i < 400; ++i) Space_Step();
    EXPECT_EQ(camera.view_value, 300);
    EXPECT_EQ(viewport.horizon_shift, -132);
    press(KEY_VIEW_UP, false);
    press(KEY_VIEW_DOWN);
    for (int i = 0; i < 400; ++i) Space_Step();
    EXPECT_EQ(camera.view_value, 0);
    EXPECT_EQ(viewport.horizon_shift, 0);
}

// P toggles the pause once per guard, and not in the attract mode.
TEST_F(SpaceStep, ThePauseKey) {
    start_level(kOneLine);
    press(KEY_PAUSE);
    Space_Step();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(key_repeat_guard, 24.0f);
    Space_Step();
    EXPECT_EQ(paused, 1);
    key_repeat_guard = 0.0f;
    attract_mode = 1;
    Space_Step();
    EXPECT_EQ(paused, 1);
    attract_mode = 0;
    Space_Step();
    EXPECT_EQ(paused, 0);
}

// In the attract mode the demo's step bytes drive the ship; the step index
// counts through the flights too, restarts when the fly-in ends, and stays
// at the demo's end, which it reports.
TEST_F(SpaceStep, TheDemosStepsDriveTheShip) {
    read_levels(kOneLine);
    attract_mode = 1;
    demo_step_count = 1000;  // past the fly-in, which counts too
    Setup_Level(0, 0);
    std::fill(steps_.begin(), steps_.end(), INPUT_LEFT);
    int flight = 0;
    rand_index = 7;
    while (camera.fly_in) {
        Space_Step();
        ++flight;
    }
    EXPECT_EQ(demo_step_index, 0);
    EXPECT_EQ(rand_index, 0);
    EXPECT_GT(flight, 100);
    EXPECT_EQ(ship.x_velocity, 9.0f);  // the fly-in speeds the ship up toward larger x
    ship.x_velocity = 0.0f;
    const float x = ship.x;
    for (int i = 0; i < 10; ++i) Space_Step();
    EXPECT_LT(ship.x, x);
    EXPECT_EQ(demo_step_index, 10);
    EXPECT_EQ(demo_ended, 0);
    while (demo_step_index < 1000) Space_Step();
    EXPECT_EQ(demo_ended, 0);
    // Past its end the demo holds no input and the index stays.
    steps_[1000] = INPUT_RIGHT | INPUT_FIRE;
    ship.x_velocity = 0.0f;
    Space_Step();
    EXPECT_EQ(demo_ended, 1);
    EXPECT_EQ(demo_step_index, 1000);
    EXPECT_EQ(ship.x_velocity, 0.0f);
    EXPECT_EQ(busy_shots(), 0);
    demo_ended = 0;
}

// The closing flight leads into the next level, and from the last defined
// one into the default slot for ever, a pass more each time.
TEST_F(SpaceStep, TheClosingFlightStartsTheNextLevel) {
    struct Case {
        s32 level, loop;
        s32 next_level, next_loop;
    };
    std::vector<std::string> two_levels = kOneLine;
    two_levels.insert(two_levels.end(), kOneLine.begin(), kOneLine.end());
    for (const Case& c : {Case{1, 0, 2, 0}, Case{2, 0, 3, 1}, Case{3, 1, 3, 2}}) {
        SCOPED_TRACE(c.level);
        progress.level = c.level;
        progress.loop = c.loop;
        start_level(two_levels);
        for (int slot = 0; slot < formation.size; ++slot) park_object(enemy(slot));
        formation.alive = 0;
        int steps = 0;
        while (progress.level == c.level && progress.loop == c.loop && steps < 5000) {
            Space_Step();
            ++steps;
        }
        EXPECT_EQ(progress.level, c.next_level);
        EXPECT_EQ(progress.loop, c.next_loop);
        EXPECT_EQ(camera.fly_in, 1);
        EXPECT_EQ(camera.level_complete, 0);
        EXPECT_EQ(ship.x_velocity, 9.0f);  // the ship keeps the speed of its flight
        EXPECT_EQ(timer_ticks.load(), 0);
    }
}

TEST_F(SpaceStep, ShadingByDepth) {
    start_level(kOneLine);
    const s32 object = enemy(0);
    struct Case {
        double z;
        u8 light;
    };
    for (const Case& c : {Case{6.0 * kSpaceCell, 15}, Case{6.0 * kSpaceCell - 2.9, 13}, Case{3.0 * kSpaceCell, 4},
                          Case{9.0 * kSpaceCell, 15}}) {
        place_object(object, 400.0, -10.0, c.z);
        Shade_Object(object);
        EXPECT_EQ(objects[object].light, c.light) << c.z;
    }
    mothership.delay_timer = 0.0f;
    script_rand({0, 0});
    Space_Step();
    EXPECT_EQ(objects[enemy(formation.mothership_slot)].light, 15);
}

}  // namespace
