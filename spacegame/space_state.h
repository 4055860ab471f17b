// The space game's shared state: the object pools on the scene, the ship,
// the game's progress, the camera, the formation, the bases, the
// mothership, the bombs, the level end and the attract mode's counters.
// The scene set-up creates the pools, the level start fills the rest, the
// space step moves it, the game flow and the overlay read it.
//
// Geometry: x runs across, y is height, z is depth; the view looks toward
// smaller z. Positions are given in cells of the loaded scene (cell =
// level_settings.cell_size, H = its row count).
//
// The view's last column and row are the shell's view_max_x and view_max_y
// (shell_state.h), which start-up and every change of the frame's size set.
#pragma once

#include "engine/types.h"
#include "shell/game_rand.h"
#include "shell/high_scores.h"
#include "shell/shell_state.h"
#include "tile3d/world.h"

// Pools: every actor is a world object taken from one of these.
constexpr s32 SHOT_POOL = 20;
constexpr s32 ENEMY_POOL = 60;
constexpr s32 BOMB_POOL = 20;     // bombs, fragments, falling bodies and pickups
constexpr s32 DEBRIS_POOL = 30;
constexpr s32 POOLED_OBJECTS = 1 + SHOT_POOL + ENEMY_POOL + BOMB_POOL + DEBRIS_POOL;

// A free pooled object stands here, far outside the scene.
constexpr double PARKED = 9999.0;

// Sprite numbers of the scene's definition.
constexpr s16 SPRITE_SHIP = 1;           // level; 2..7 bank toward smaller x, 8..13 toward larger x
constexpr s16 SPRITE_MOTHERSHIP = 15;    // 15..19
constexpr s16 SPRITE_SHOT = 20;          // 20 + weapon
constexpr s16 SPRITE_BOMB = 30;          // 30 + bomb kind; 36..38 fragments
constexpr s16 SPRITE_FALLING_BODY = 39;
constexpr s16 SPRITE_FALLING_ENEMY = 40;  // the enemy that falls when hit ('A')
constexpr s16 SPRITE_DEBRIS = 80;         // 80 + debris kind
constexpr s32 ENEMY_SPRITE_OFFSET = 25;   // an enemy letter ch has sprite ch - 25

// The scene's layout, in cells.
constexpr s32 SHIP_LEFT_CELL = 30, SHIP_RIGHT_CELL = 46;   // the ship's and the grid's x limits
constexpr double GRID_FIRST_CELL = 31.0, GRID_SPACING = 1.5;
constexpr s32 GRID_ROWS_ABOVE_BASES = 10;   // grid line r stands in row H - 10 + r
constexpr s32 RING_CENTRE_CELL = 38;        // rings centre on x = 38 cells, row H - 9
constexpr s32 RING_ROWS_ABOVE_BASES = 9;
constexpr s32 SHIP_ROWS_FROM_END = 4;       // the ship's row is H - 4
constexpr s32 BASE_ROWS_FROM_END = 5;       // the bases' row is H - 5
constexpr s32 BASE_FIRST_COLUMN = 31;       // base b on columns 31 + 4b and 32 + 4b
constexpr s32 CAMERA_START_CELL = 22;       // where Setup_Level puts the camera
constexpr s32 CAMERA_RESET_CELL = 24;       // where every life's fly-in starts
constexpr double FLY_IN_TARGET_OFFSET = 2.6;  // the fly-in ends at 38 cells less this
constexpr s32 LEVEL_END_TARGET_CELL = 58;   // the level-complete flight's target
constexpr double CAMERA_HEIGHT = 14.0;
constexpr double CAMERA_DEPTH = 123.0;
constexpr double ENEMY_HEIGHT = -10.0;
constexpr float SHIP_HEIGHT = -10.0f;
constexpr float SHIP_DEAD_HEIGHT = 9999.0f;   // the ship's height while it is destroyed

constexpr s32 BASE_COUNT = 4;
constexpr u8 BASE_HIT_POINTS = 8;             // per damage stage
constexpr s32 MOTHERSHIPS_PER_LEVEL = 3;
constexpr s32 JUMPS_PER_LIFE = 3;
constexpr s32 VIEW_VALUE_START = 216;         // 0..300
constexpr float LEVEL_END_OFF = 9999.0f;      // the level-end timer is not running
constexpr float ESCALATION_TIME = 450.0f;
constexpr float MIN_BOMB_COUNTDOWN = 35.0f;   // a life's first bomb comes no sooner
constexpr s32 EXTRA_LIFE_COUNT = 11;          // thresholds kept
constexpr s32 EXTRA_LIFE_SEARCHED = 10;       // thresholds searched (the last is never reached)
constexpr s32 NO_EXTRA_LIFE = 99999999;       // the next step looks the next threshold up
constexpr s32 STAR_COUNT = 250;
constexpr s32 PLANET_COUNT = 10;
constexpr s32 SCENE_PATH_SIZE = 260;

// The scene's cell size and row count as the rules use them.
inline double scene_cell() { return level_settings.cell_size; }
inline s32 scene_rows() { return level_settings.world_height; }

// The engine object numbers of the pooled objects, in creation order; the
// map's own objects come before them, so they are kept, not assumed.
struct ObjectPools {
    u16 ship;
    u16 shots[SHOT_POOL];
    u16 enemies[ENEMY_POOL];  // the formation in building order, then the mothership slot
    u16 bombs[BOMB_POOL];
    u16 debris[DEBRIS_POOL];
};

// The player's ship.
struct ShipState {
    float x, height, z;        // height SHIP_DEAD_HEIGHT while destroyed
    float x_velocity;          // -9.0..9.0
    float x_min, x_max;        // the level's limits, 30 and 46 cells
    float jump_phase, jump_height;
    u8 jumping;
    float fire_cooldown;
    u8 dying;                  // destroyed, waiting for the bombs pool to empty
    float death_timer;
    u8 life_lost;              // the death sequence ended; the game flow takes it
    float death_drift;         // the camera's drift while dying; cleared by every life
};

// The game in play; a new game sets it up.
struct SpaceProgress {
    s32 level = 1;             // 1-based; level_count + 1 is the default slot
    s32 loop = 0;              // passes completed through all levels
    s32 score = 0;
    s32 lives = 0;
    s32 jumps_left = JUMPS_PER_LIFE;
    u8 weapon = 0;             // 0..4
    s32 ammo = 0;
    s32 previous_score = 0;    // the score at the last extra-life check
    s32 next_extra_life = NO_EXTRA_LIFE;
    double extra_life_banner = 0.0;  // time the extra-life banner still shows
};

// The camera and its flights at the start and end of a level.
struct SpaceCamera {
    double x, height, depth;
    u8 fly_in;                 // the level's (or life's) opening flight runs
    u8 level_complete;         // the closing flight runs
    double fly_target;         // x the flight heads for
    s32 view_value;            // 0..300; the horizon shift follows it
};

// The enemy formation of the level.
struct FormationState {
    s32 size;                  // enemies built
    s32 alive;                 // of them still standing
    s32 mothership_slot;       // enemies-pool index after the last enemy built
    float x_velocity;          // the grid's sweep, +0.1 at the start
    float ring_angle;          // the rings' shared sway angle
    u8 stop_descending;        // the grid never descends again this level
    u8 invasion;               // the grid reached the bases' row
    float erosion_timer;       // time to the next invasion erosion
    u8 map_reset;              // the next step rebuilds the scene's cells
};

// One base: 8 hit points per stage, stage 0 intact .. 3 destroyed.
struct BaseState {
    u8 hit_points;
    u8 stage;
};

struct MothershipState {
    s32 left;                  // motherships still to come this level
    float delay_timer;         // time until the next launch (runs while none flies)
    float x_step;              // x per step of the one flying
};

// The bomb timers and their escalation.
struct BombState {
    float interval;            // time between drop attempts
    float countdown;           // time to the next attempt
    float chance;              // percent
    float escalation_timer;    // time to the next tightening of interval and chance
};

// A star (colour 0..19) or a planet (sprite 110..149) of the backdrop.
struct StarRecord {
    u8 active;
    float x, y, z;             // offsets from the view centre; z counts down toward the viewer
    u16 colour;
};

extern ObjectPools object_pools;        // Create_Object_Pools; valid while scene_loaded
extern u8 scene_loaded;                 // the space scene (or a still scene) is loaded; Load_Scene and Unload_Level
extern char scene_definition_path[SCENE_PATH_SIZE];  // the .DEF last given to Load_Scene; Load_Scene, the attract mode
extern char scene_map_path[SCENE_PATH_SIZE];         // its .MAP; set with it

extern ShipState ship;                  // Setup_Level, Reset_Level_State and the step
extern SpaceProgress progress;          // a new game, the step, the game flow
extern SpaceCamera camera;              // Setup_Level, Reset_Level_State and the step
extern FormationState formation;        // Setup_Level and the step
extern BaseState bases[BASE_COUNT];     // Setup_Level and the step's hits
extern MothershipState mothership;      // Setup_Level and the step
extern BombState bomb_state;            // Setup_Level, Reset_Level_State and the step
extern float level_end_timer;           // LEVEL_END_OFF, or time to the closing flight; Setup_Level and the step
extern u8 next_level;                   // the closing flight began this level: keep the ship's speed; the step, Setup_Level

extern s32 ExtraLifeTable[EXTRA_LIFE_COUNT];  // score thresholds of the extra lives; Game_Data_Init
extern StarRecord* stars;               // STAR_COUNT records; Create_Star_Field, drawn by the scene
extern StarRecord* planets;             // PLANET_COUNT records; Create_Star_Field, drawn by the scene
extern u8 stars_on, planets_on;         // the Stars and Planets preferences (1 shown); the preferences, the menu

// The attract mode's flag is the shell's demo_playback: Game_Rand replays
// the recorded values while it is set. Demo_Init and Enter_Attract_Mode set
// it, a new game clears it.
inline u8& attract_mode = demo_playback;
extern u8 paused;                       // the pause key stopped the steps; the step toggles it, the flow and the menu
extern float key_repeat_guard;          // while above 0 the pause, Esc and menu keys wait; the step, flow and overlay
extern u8 menu_open;                    // the in-game menu shows; the flow and the menu
// The high-score name entry runs: the shell's name_entry_open, which the
// table's page reads too; the overlay sets it.
inline u8& name_entry = name_entry_open;
extern float game_over_timer;           // 0, or time the game-over banner still shows; the flow and the overlay
extern float still_screen;              // ticks a still picture still shows, 0 when none; the attract mode
extern u8 still_scene;                  // another scene than the space scene is loaded; the attract mode
extern u8 demo_ended;                   // the demo or still picture is over; the step and the overlay
extern s32 demo_step_index;             // the demo's next step byte; the step, reset at the end of each fly-in
extern s32 demo_step_count;             // step bytes the demo recorded (N); the attract mode

// One of the camera's flights, the level's (or life's) opening one or the
// closing one, runs.
inline bool camera_flight() { return camera.fly_in || camera.level_complete; }
// Where the camera heads: the flight's target during one, else the ship.
inline double camera_target() { return camera_flight() ? camera.fly_target : ship.x; }

// The object is free: standing at the parking place.
inline bool is_parked(s32 object) { return objects[object].x == PARKED; }
// Frees a pooled object: parked through place_object, so it leaves the cells.
void park_object(s32 object);

// Parameter word p4..p11 of an object, by its number n.
inline s16& parameter(s32 object, s32 n) { return objects[object].parameters[n - 4]; }
// The first free object of a pool, -1 when every one is in use.
template <size_t N>
s32 first_parked(const u16 (&pool)[N]) {
    for (u16 object : pool)
        if (is_parked(object)) return object;
    return -1;
}
// The free objects of a pool.
template <size_t N>
s32 parked_count(const u16 (&pool)[N]) {
    s32 count = 0;
    for (u16 object : pool) count += is_parked(object);
    return count;
}
