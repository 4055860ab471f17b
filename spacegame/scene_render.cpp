#include "spacegame/scene_render.h"

#include <algorithm>
#include <cmath>

#include "platform/crt_random.h"
#include "shell/kept_view.h"
#include "shell/menu_lines.h"
#include "spacegame/credits.h"
#include "spacegame/space_menu.h"
#include "spacegame/space_state.h"
#include "tile3d/background.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

namespace {

constexpr float kNearest = 8.0f;        // a star or planet this near starts again
constexpr s32 kStarRampTop = 31;        // palette index of colour 0; the ramp runs down from it
constexpr s32 kStarColours = 20;
constexpr s32 kStarMinRadius = 100, kStarRadii = 3200;      // hundredths of a unit from the view axis
constexpr s32 kPlanetMinRadius = 450, kPlanetRadii = 1400;  // units from the view axis
constexpr s32 kAngles = 628;                                // hundredths of a radian
constexpr s32 kFirstDepth = 25, kDepths = 15;
constexpr s16 kFirstPlanet = 110;
constexpr s32 kPlanetGroups = 4, kPlanetsPerGroup = 10;
constexpr double kPlanetCentreX = 80.0, kPlanetCentreY = 50.0;  // HUD units
constexpr double kPlanetMinPlace = -30.0, kPlanetMaxPlace = 190.0;
constexpr double kPlanetScale = 10.0;   // a planet is its sprite's size at depth 10
constexpr s32 kMaxBrightness = 15;

constexpr double kLiftPerLag = -2.5, kMaxLift = 18.0;
constexpr double kPullPerLag = 0.8333333333333333;
constexpr double kShipBelowCamera = 24.0, kShipAheadOfCamera = 13.5;

// A radius and an angle from the standard generator, in that order, as an
// offset from the view axis of `scale` units per unit of radius.
void place_around_axis(StarRecord& s, s32 min_radius, s32 radii, double scale) {
    const s32 radius = min_radius + crt_rand() % radii;
    const double angle = (crt_rand() % kAngles) * 0.01;
    s.x = static_cast<float>(scale * radius * std::sin(angle));
    s.y = static_cast<float>(scale * radius * std::cos(angle));
    s.z = static_cast<float>(kFirstDepth + crt_rand() % kDepths);
}

bool needs_respawn(const StarRecord& s) { return !s.active || s.z < kNearest; }

void respawn_star(StarRecord& s) {
    s.active = 1;
    place_around_axis(s, kStarMinRadius, kStarRadii, 0.01);
    s.colour = static_cast<u16>(crt_rand() % kStarColours);
}

// Each level and each pass shows the next group of ten planet pictures.
void respawn_planet(StarRecord& s) {
    s.active = 1;
    place_around_axis(s, kPlanetMinRadius, kPlanetRadii, 1.0);
    const s32 group = (progress.level + progress.loop - 1) % kPlanetGroups;
    s.colour = static_cast<u16>(kFirstPlanet + kPlanetsPerGroup * group + crt_rand() % kPlanetsPerGroup);
}

// Farthest first, planets of equal depth in their order: an insertion sort,
// stable and without a buffer, for ten records.
void sort_farthest_first(StarRecord* records, s32 count) {
    for (s32 i = 1; i < count; ++i) {
        const StarRecord moving = records[i];
        s32 j = i;
        for (; j > 0 && records[j - 1].z < moving.z; --j) records[j] = records[j - 1];
        records[j] = moving;
    }
}

void draw_planet(StarRecord& p) {
    const SpriteDef& def = sprites[p.colour];
    const s32 x = saturating_trunc(p.x / p.z + kPlanetCentreX);
    const s32 y = saturating_trunc(p.y / p.z + kPlanetCentreY);
    const s32 brightness = std::clamp(saturating_trunc(19.0 - p.z / 3), 0, kMaxBrightness);
    draw_hud_sprite(p.colour, x, y, 0, brightness, 0, def.height * kPlanetScale / p.z, def.width * kPlanetScale / p.z,
                    0, 0);
    const auto outside = [](s32 place) { return place < kPlanetMinPlace || place > kPlanetMaxPlace; };
    if (outside(x) || outside(y)) p.z = 0.0f;
}

// Where the view is seen from: the camera, lifted and pulled by its lag.
struct ViewPoint {
    double x, height, depth;
};
ViewPoint view_point() {
    const CameraLag lag = Camera_Lag();
    return {camera.x, camera.height + ship.jump_height + lag.lift, camera.depth + ship.jump_height + lag.depth_offset};
}

// The quit and abandon pages put their answers where the ship's nose is:
// the ship is left out of the picture while they ask.
bool question_open() { return menu_open && (menu_page == MENU_QUIT || menu_page == MENU_ABANDON); }

// The scene from the camera; during the flights the ship keeps its place
// below and ahead of the lifted camera.
void draw_3d_view() {
    const ViewPoint at = view_point();
    if (camera_flight())
        place_object(object_pools.ship, at.x, at.height - kShipBelowCamera, at.depth - kShipAheadOfCamera);
    WorldObject& ship_object = objects[object_pools.ship];
    const s16 bitmap = ship_object.sprite_bitmap;
    if (question_open()) ship_object.sprite_bitmap = -1;
    render_3d_view(at.x, at.height, at.depth, 0);
    ship_object.sprite_bitmap = bitmap;
}

// The credits scroll down to the ship's nose, and a jump lifts it into
// them: the ship is drawn again in front of them.
void draw_credits() {
    Draw_Credits();
    if (still_screen != 0.0f || is_parked(object_pools.ship)) return;
    const ViewPoint at = view_point();
    redraw_object(object_pools.ship, at.x, at.height, at.depth);
}

}  // namespace

void Draw_View() {
    if (still_screen != 0.0f) draw_background(camera.x, camera.height);
    else Draw_Scene();
}

bool Scene_View_Inputs(ViewInputs& inputs) {
    const auto settled = [](const StarRecord* records, s32 count) {
        return !records || std::none_of(records, records + count, needs_respawn);
    };
    if ((stars_on && !settled(stars, STAR_COUNT)) || (planets_on && !settled(planets, PLANET_COUNT))) return false;
    if (!scene_loaded || !background_covers_frame()) return false;
    inputs.add(scene_loaded);
    inputs.add(still_screen);
    inputs.add(stars_on);
    inputs.add(planets_on);
    inputs.add(attract_mode);
    inputs.add(menu_open);
    inputs.add(question_open());
    inputs.add(camera);
    inputs.add(ship);
    inputs.add(object_pools);
    inputs.add(panorama);
    inputs.add(credits_position);
    inputs.add(game_credits_count);
    inputs.add(game_credits_changes);
    if (stars) inputs.add(stars, sizeof(StarRecord) * STAR_COUNT);
    if (planets) inputs.add(planets, sizeof(StarRecord) * PLANET_COUNT);
    return true;
}

void Draw_Scene() {
    if (!scene_loaded) return;
    draw_background(camera.x, camera.height);
    if (stars_on) Draw_Stars();
    if (planets_on) Draw_Planets();
    if (still_screen == 0.0f) draw_3d_view();
    if (attract_mode && !menu_open) draw_credits();
}

void Draw_Stars() {
    if (!stars || !frame_buffer) return;
    for (s32 i = 0; i < STAR_COUNT; ++i)
        if (needs_respawn(stars[i])) respawn_star(stars[i]);
    const s32 pitch = viewport.max_x + 1;
    for (s32 i = 0; i < STAR_COUNT; ++i) {
        StarRecord& s = stars[i];
        const s32 x = viewport.centre_x + saturating_trunc(s.x * viewport.focal_x / s.z);
        const s32 y = viewport.horizon - saturating_trunc(s.y * viewport.focal_y / s.z);
        if (x < 0 || x > viewport.max_x || y < 0 || y > viewport.max_y) s.z = 0.0f;
        else frame_buffer[y * pitch + x] = static_cast<u8>(kStarRampTop - s.colour);
    }
}

void Draw_Planets() {
    if (!planets) return;
    for (s32 i = 0; i < PLANET_COUNT; ++i)
        if (needs_respawn(planets[i])) respawn_planet(planets[i]);
    sort_farthest_first(planets, PLANET_COUNT);
    for (s32 i = 0; i < PLANET_COUNT; ++i) draw_planet(planets[i]);
}

CameraLag Camera_Lag() {
    if (camera.level_complete) return {0.0, 0.0};
    const double lag = camera.x - camera_target();
    return {std::clamp(kLiftPerLag * lag, -kMaxLift, kMaxLift), -std::fabs(kPullPerLag * lag)};
}
