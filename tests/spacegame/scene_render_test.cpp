// The space game's play frame: the star field and the planets as decoration
// from the standard generator, the planets' depth order, the camera's lift
// and pull with its lag, the ship held below the camera during the flights,
// and frames of every size that stars and planets never leave.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/crt_random.h"
#include "shell/game_rand.h"
#include "shell/kept_view.h"
#include "space_scene_fixture.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_state.h"
#include "tile3d/background.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

namespace {

constexpr int kPlanetPictures = 10;
constexpr uint8_t kFirstPlanetColour = 100;  // planet picture k is colour 100 + k
constexpr uint8_t kUntouched = 3;            // what the frame holds before a draw
constexpr size_t kGuard = 4096;              // bytes on each side of the frame that no draw may reach

// The small scene with planet sprites 110..149 (24 x 24 units, sprite
// 110 + k showing picture k % 10 in a colour of its own) and colour tables
// that leave every colour as it is, so a pixel tells which planet drew it.
class SceneRender : public SpaceSceneTest {
protected:
    void SetUp() override {
        SpaceSceneTest::SetUp();
        FixtureLevel level = space_scene({});
        for (int k = 0; k < kPlanetPictures; ++k) {
            const std::string name = "PLANET" + std::to_string(k);
            write_picture(name + ".PCX", 8, 8, {static_cast<uint8_t>(kFirstPlanetColour + k)});
            level.definition.sprite_bitmaps.push_back({name, name + ".PCX"});
        }
        for (int s = 110; s <= 149; ++s)
            level.definition.sprites.push_back({s, "PLANET" + std::to_string(s % kPlanetPictures), 24, 24, 0, {}});
        ASSERT_TRUE(save_def_file("level/swarmers.def", level.definition));
        ColourTable same(kColourTableBytes);
        for (size_t i = 0; i < same.size(); ++i) same[i] = static_cast<uint8_t>(i);
        ASSERT_TRUE(save_colour_tables("data/transp.tab", std::vector<ColourTable>(5, same)));
        Create_Star_Field();
        stars_on = planets_on = 1;
        still_screen = 0.0f;
        saved_rand_ = crt_rand_state();
    }
    void TearDown() override {
        frame_buffer = nullptr;
        Free_Star_Field();
        crt_set_rand_state(saved_rand_);
        SpaceSceneTest::TearDown();
    }

    // A width x height frame between two guards, the view fitted to it, and
    // the level set up on it.
    void start(int width, int height) {
        frame_.assign(kGuard + static_cast<size_t>(width) * height + kGuard, kUntouched);
        frame_buffer = frame_.data() + kGuard;
        view_max_x = width - 1;
        view_max_y = height - 1;
        Setup_Level(0, 0);
        ASSERT_EQ(viewport.max_x, width - 1);
    }
    uint8_t pixel(int x, int y) const { return frame_buffer[y * (viewport.max_x + 1) + x]; }
    bool guards_untouched() const {
        const auto untouched = [](uint8_t b) { return b == kUntouched; };
        return std::all_of(frame_.begin(), frame_.begin() + kGuard, untouched) &&
               std::all_of(frame_.end() - kGuard, frame_.end(), untouched);
    }
    std::vector<uint8_t> frame() const { return {frame_.begin() + kGuard, frame_.end() - kGuard}; }
    static void set_planet(int i, float x, float y, float z, u16 sprite) { planets[i] = {1, x, y, z, sprite}; }

    std::vector<uint8_t> frame_;
    uint32_t saved_rand_ = 0;
};

// A preference off leaves its records as they stand, those a draw would
// start again included, and draws nothing from the generator.
TEST_F(SceneRender, StarsAndPlanetsOffLeaveTheirRecordsAndTheGeneratorAlone) {
    start(320, 200);
    for (int i = 0; i < STAR_COUNT; ++i) stars[i] = {static_cast<u8>(i % 2), 1.0f, 2.0f, 3.0f + i % 10, 4};
    for (int i = 0; i < PLANET_COUNT; ++i) planets[i] = {static_cast<u8>(i % 2), 5.0f, 6.0f, 40.0f - 4 * i, 111};
    const std::vector<StarRecord> star_copy(stars, stars + STAR_COUNT), planet_copy(planets, planets + PLANET_COUNT);
    stars_on = planets_on = 0;
    const uint32_t generator = crt_rand_state();
    Draw_Scene();
    EXPECT_EQ(std::memcmp(star_copy.data(), stars, sizeof(StarRecord) * STAR_COUNT), 0);
    EXPECT_EQ(std::memcmp(planet_copy.data(), planets, sizeof(StarRecord) * PLANET_COUNT), 0);
    EXPECT_EQ(crt_rand_state(), generator);
}

// Every inactive star, and every one nearer than 8, starts again 1 to 33
// units off the axis at depth 25..39 with a colour 0..19, taking four values
// of the standard generator and none recorded for the game; one that then
// projects outside the frame gets depth 0.
TEST_F(SceneRender, StarsStartAgainFarOffFromTheStandardGenerator) {
    start(320, 200);
    stars[0] = {1, 0.5f, 0.5f, 8.0f, 7};   // near but not too near: kept
    stars[1] = {1, 0.5f, 0.5f, 7.9f, 7};   // too near: starts again
    const uint32_t before = crt_rand_state();
    for (int i = 0; i < 4 * (STAR_COUNT - 1); ++i) crt_rand();
    const uint32_t after_draws = crt_rand_state();
    crt_set_rand_state(before);
    rand_index = 0;
    Draw_Stars();
    EXPECT_EQ(crt_rand_state(), after_draws);
    EXPECT_EQ(rand_index, 0);
    EXPECT_EQ(stars[0].z, 8.0f);
    EXPECT_EQ(stars[0].colour, 7);
    int in_frame = 0;
    for (int i = 1; i < STAR_COUNT; ++i) {
        SCOPED_TRACE(i);
        const StarRecord& s = stars[i];
        EXPECT_EQ(s.active, 1);
        EXPECT_LT(s.colour, 20);
        const double radius = std::hypot(s.x, s.y);
        EXPECT_GE(radius, 0.99);
        EXPECT_LT(radius, 33.0);
        if (s.z == 0.0f) continue;
        ++in_frame;
        EXPECT_GE(s.z, 25.0f);
        EXPECT_LE(s.z, 39.0f);
        EXPECT_EQ(s.z, std::trunc(s.z));
    }
    EXPECT_GT(in_frame, STAR_COUNT / 4);
}

// Planets start again 450 to 1850 units off the axis at depth 25..39, from
// the group of ten pictures of the level and pass: one group further for
// each level and each pass, four groups round.
TEST_F(SceneRender, PlanetsStartAgainFromTheLevelsGroup) {
    start(320, 200);
    const struct {
        s32 level, loop, first_sprite;
    } cases[] = {{1, 0, 110}, {2, 0, 120}, {4, 0, 140}, {5, 0, 110}, {1, 1, 120}, {3, 2, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " loop " << c.loop);
        progress.level = c.level;
        progress.loop = c.loop;
        for (int i = 0; i < PLANET_COUNT; ++i) planets[i].active = 0;
        const uint32_t before = crt_rand_state();
        for (int i = 0; i < 4 * PLANET_COUNT; ++i) crt_rand();
        const uint32_t after_draws = crt_rand_state();
        crt_set_rand_state(before);
        Draw_Planets();
        EXPECT_EQ(crt_rand_state(), after_draws);
        for (int i = 0; i < PLANET_COUNT; ++i) {
            const StarRecord& p = planets[i];
            EXPECT_EQ(p.active, 1);
            EXPECT_GE(p.colour, c.first_sprite);
            EXPECT_LT(p.colour, c.first_sprite + 10);
            const double radius = std::hypot(p.x, p.y);
            EXPECT_GE(radius, 449.0);
            EXPECT_LT(radius, 1850.0);
            EXPECT_TRUE(p.z == 0.0f || (p.z >= 25.0f && p.z <= 39.0f && p.z == std::trunc(p.z))) << p.z;
        }
    }
}

// Planets are sorted farthest first, those of equal depth keeping their
// order, and drawn in that order: the nearest of a pile covers the rest.
TEST_F(SceneRender, PlanetsAreDrawnFarthestFirst) {
    start(320, 200);
    const float depths[PLANET_COUNT] = {12, 30, 9, 30, 20, 35.5f, 35.2f, 16, 25, 10};
    for (int i = 0; i < PLANET_COUNT; ++i) set_planet(i, 0.0f, 0.0f, depths[i], static_cast<u16>(110 + i));
    Draw_Planets();
    const u16 expected[PLANET_COUNT] = {115, 116, 111, 113, 118, 114, 117, 110, 119, 112};
    for (int i = 0; i < PLANET_COUNT; ++i) EXPECT_EQ(planets[i].colour, expected[i]) << i;
    // Every planet's corner stands at (80, 50) HUD units: (158, 82) at 320 x 200.
    EXPECT_EQ(pixel(162, 86), kFirstPlanetColour + 2);
}

// A planet placed outside -30..190 HUD units either way (its place
// truncated toward zero) gets depth 0 and starts again on the next draw.
TEST_F(SceneRender, PlanetsLeavingTheScreenStartAgainNextFrame) {
    start(320, 200);
    const struct {
        float x, y;
        bool kept;
    } cases[] = {
        {1100, 0, true},  {1110, 0, false},  {-1100, 0, true}, {-1105, 0, true},
        {-1110, 0, false}, {0, 1400, true},   {0, 1410, false}, {0, -800, true}, {0, -810, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        for (int i = 0; i < PLANET_COUNT; ++i) set_planet(i, 0.0f, 0.0f, 30.0f, 110);
        set_planet(0, c.x, c.y, 10.0f, 110);
        Draw_Planets();
        const StarRecord& moved = planets[PLANET_COUNT - 1];  // the nearest is drawn last
        EXPECT_EQ(moved.x, c.x);
        EXPECT_EQ(moved.z, c.kept ? 10.0f : 0.0f);
    }
}

// The lift and the pull toward the far end follow the camera's lag behind
// its target (the flights' target during them, the ship in play); the lift
// stops at 18 either way, and the level-complete flight has neither.
TEST_F(SceneRender, LiftAndDepthOffsetFollowTheCamerasLag) {
    const struct {
        u8 fly_in, level_complete;
        double camera_x, fly_target;
        float ship_x;
        double lift, depth_offset;
    } cases[] = {
        {0, 0, 100.0, 300.0, 100.0f, 0.0, 0.0},
        {0, 0, 100.0, 300.0, 104.0f, 10.0, -3.3333333333333333},
        {0, 0, 104.0, 300.0, 100.0f, -10.0, -3.3333333333333333},
        {0, 0, 100.0, 300.0, 107.2f, 18.0, -6.0},
        {0, 0, 130.0, 300.0, 100.0f, -18.0, -25.0},
        {1, 0, 96.0, 149.4, 96.0f, 18.0, -44.5},
        {1, 0, 149.0, 149.4, 96.0f, 1.0, -0.3333333333333333},
        {0, 1, 100.0, 232.0, 100.0f, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera_x << " fly-in " << int(c.fly_in));
        camera.fly_in = c.fly_in;
        camera.level_complete = c.level_complete;
        camera.x = c.camera_x;
        camera.fly_target = c.fly_target;
        ship.x = c.ship_x;
        const CameraLag lag = Camera_Lag();
        EXPECT_NEAR(lag.lift, c.lift, 1e-4);
        EXPECT_NEAR(lag.depth_offset, c.depth_offset, 1e-4);
        EXPECT_LE(lag.depth_offset, 0.0);
    }
}

// During the flights the ship flies 24 below and 13.5 ahead of the lifted
// and pulled camera, its jump raising both; in play the draw leaves it.
TEST_F(SceneRender, FlightsHoldTheShipBelowAndAheadOfTheCamera) {
    start(320, 200);
    const s32 s = object_pools.ship;
    camera.x = 96.0;
    camera.fly_target = 149.4;
    Draw_Scene();
    EXPECT_DOUBLE_EQ(objects[s].x, 96.0);
    EXPECT_NEAR(objects[s].y, 14.0 + 18.0 - 24.0, 1e-9);
    EXPECT_NEAR(objects[s].z, 123.0 - 44.5 - 13.5, 1e-9);

    camera.fly_in = 0;
    camera.level_complete = 1;
    camera.x = 200.0;
    camera.fly_target = 232.0;
    ship.jump_height = 2.0f;
    Draw_Scene();
    EXPECT_DOUBLE_EQ(objects[s].x, 200.0);
    EXPECT_NEAR(objects[s].y, 14.0 + 2.0 - 24.0, 1e-6);
    EXPECT_NEAR(objects[s].z, 123.0 + 2.0 - 13.5, 1e-6);

    camera.level_complete = 0;
    place_object(s, 150.0, -10.0, 109.5);
    Draw_Scene();
    EXPECT_EQ(objects[s].x, 150.0);
    EXPECT_EQ(objects[s].z, 109.5);
}

// While a still picture shows, the frame gets its panorama and no scene:
// here, with no panorama, nothing at all; the ship near the end of its
// fly-in is drawn once the picture is gone.
TEST_F(SceneRender, AStillPictureShowsNoScene) {
    start(320, 200);
    stars_on = planets_on = 0;
    camera.x = camera.fly_target - 1.0;
    viewport.horizon_shift = -(22 * VIEW_VALUE_START) / 50;
    still_screen = 100.0f;
    const std::vector<uint8_t> before = frame();
    Draw_View();
    Draw_Scene();
    EXPECT_EQ(frame(), before);
    still_screen = 0.0f;
    Draw_View();
    EXPECT_NE(frame(), before);
}

// While the steps are held the view is kept only when it fills the frame:
// without a panorama the scene leaves pixels showing what the frame held,
// and without a scene nothing is drawn at all.
TEST_F(SceneRender, OnlyAViewThatFillsTheFrameIsKept) {
    start(320, 200);
    stars_on = planets_on = 0;
    Draw_View();
    ASSERT_TRUE(std::count(frame_.begin() + kGuard, frame_.end() - kGuard, kUntouched) > 0) << "pixels left alone";
    ViewInputs inputs;
    EXPECT_FALSE(Scene_View_Inputs(inputs)) << "no panorama";
    std::vector<u8> copy(320 * 200);
    panorama.scaled = {320, 200, copy.data(), 1};
    inputs.clear();
    EXPECT_TRUE(Scene_View_Inputs(inputs)) << "a panorama that fills the frame";
    scene_loaded = 0;
    inputs.clear();
    EXPECT_FALSE(Scene_View_Inputs(inputs)) << "no scene";
    scene_loaded = 1;
    panorama.scaled = {};
}

// Stars and planets drifting toward the viewer frame after frame, as the
// step moves them, never draw outside the frame at either size, and every
// star left standing lies on it.
TEST_F(SceneRender, RandomStarsAndPlanetsStayInsideTheFrame) {
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        start(width, height);
        crt_srand(static_cast<unsigned>(width));
        int stars_drawn = 0;
        for (int f = 0; f < 400; ++f) {
            Draw_Scene();
            for (int i = 0; i < STAR_COUNT; ++i) {
                const StarRecord& s = stars[i];
                if (s.z == 0.0f) continue;
                const int x = viewport.centre_x + static_cast<int>(s.x * viewport.focal_x / s.z);
                const int y = viewport.horizon - static_cast<int>(s.y * viewport.focal_y / s.z);
                ASSERT_TRUE(x >= 0 && x <= viewport.max_x && y >= 0 && y <= viewport.max_y) << i;
                ++stars_drawn;
            }
            for (int step = 0; step < 10; ++step) {
                for (int i = 0; i < STAR_COUNT; ++i) stars[i].z -= 0.075f;
                for (int i = 0; i < PLANET_COUNT; ++i) planets[i].z -= 0.1f;
            }
        }
        EXPECT_TRUE(guards_untouched());
        EXPECT_GT(stars_drawn, 400 * STAR_COUNT / 4);
        Unload_Level();
    }
}

}  // namespace
