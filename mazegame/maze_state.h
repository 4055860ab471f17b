// The maze game's shared state: the level in play and the tables its set-up
// builds from the level's cells, the player, the enemies, the camera and the
// game's progress. Level set-up fills it, the maze step moves it, the game
// flow and the overlay read it.
#pragma once

#include "engine/types.h"

constexpr s32 LEVEL_PATH_SIZE = 100;
constexpr const char* HUB_LEVEL_DEFINITION = "LEVEL\\WMENU.DEF";  // the world-selection hub's level

// Cell counts whose indexes fit the s16 tables below.
constexpr s32 MAX_LEVEL_CELLS = 32767;

// Tile and sprite numbers come in ranges.
constexpr bool number_in(s32 value, s32 first, s32 last) { return value >= first && value <= last; }

// Maze tiles (a cell's tile number).
constexpr s16 TILE_LIGHT_FIRST = 80, TILE_LIGHT_LAST = 99;
constexpr s16 TILE_DEADLY_FIRST = 105, TILE_DEADLY_LAST = 109;
constexpr s16 TILE_LAMP_FIRST = 110, TILE_LAMP_LAST = 114;
constexpr s16 TILE_BOUNCE_FIRST = 135, TILE_BOUNCE_LAST = 139;
constexpr s16 TILE_DOOR_FIRST = 140, TILE_DOOR_LAST = 144;
constexpr s16 TILE_PORTAL_FIRST = 150, TILE_PORTAL_LAST = 155;
constexpr s16 TILE_WATER_FIRST = 180, TILE_WATER_LAST = 184;
constexpr s16 TILE_PLAYER_START = 198;
constexpr s16 TILE_ENEMY_START = 199;

// Cell brightness of a dark light or lamp tile, and of a lit one.
constexpr u8 CELL_DARK = 4;
constexpr u8 CELL_LIT = 15;

// Object sprite numbers.
constexpr s16 SPRITE_PELLET_FIRST = 1, SPRITE_PELLET_LAST = 9;
constexpr s16 SPRITE_PLAYER = 100;

// Directions of the player and the enemies.
enum : u8 { DIRECTION_UP = 0, DIRECTION_DOWN = 1, DIRECTION_LEFT = 2, DIRECTION_RIGHT = 3 };

constexpr s32 DOOR_KINDS = 5;
constexpr s32 DOORS_PER_KIND = 6;
constexpr s32 DOOR_TRAVEL = 50;          // height units a door sinks (kinds 0-2) or rises (3-4)
constexpr s32 DOOR_KINDS_SINKING = 3;    // kinds below this sink, the others rise
constexpr s32 WATER_TABLE_SIZE = 200;    // a level holds at most one cell fewer
constexpr s32 MAX_ENEMIES = 10;          // ghosts and fruits together
constexpr s32 MAX_GHOSTS = 8;
constexpr s32 WORLDS = 3;
constexpr float LEVEL_START_TIME = 50.0f;
constexpr s32 NO_CELL = -1;              // no previous player cell

// A start tile's centre in world units; NOT_FOUND_POSITION until found.
constexpr double NOT_FOUND_POSITION = -9999.0;
struct StartPosition {
    double x = NOT_FOUND_POSITION;
    double z = NOT_FOUND_POSITION;
};

// The doors of one kind and how far their opening has come.
struct DoorKind {
    u8 count;                        // 0..DOORS_PER_KIND
    s16 cell[DOORS_PER_KIND];        // cell indexes
    s16 target[DOORS_PER_KIND];      // first lower corner height once open
    u8 opening;                      // a key of the kind was eaten and the doors still move
    double accumulator;              // time not yet turned into whole height units
};

// The water cells and their heights at load; the wave's per-row heights are
// cached by Water_Altitude.
struct WaterCells {
    s32 count;                 // 0..WATER_TABLE_SIZE - 1
    s16* x;                    // columns, WATER_TABLE_SIZE entries
    s16* z;                    // rows
    s16* original_altitude;    // first lower corner height at load
};

// One ghost or fruit.
struct Enemy {
    double x, height, z;
    u8 direction, previous_direction;
    u8 frightened;
    u8 in_house;
    u8 waiting;
    u8 is_fruit;
    float release_timer;       // time until a waiting ghost leaves the house
    float turn_slowdown;
    s32 decision_column, decision_row;  // the cell of the last decision
    double flight_x, flight_z, flight_distance;
    s16 shown_score;           // the score shown where it was eaten
};

// The player.
struct MazePlayer {
    double x, height, z;
    u8 direction, wanted_direction, previous_direction;
    double speed;              // world units a step
    u8 jumping;
    double jump_phase, jump_height;
    u8 death_state;            // 0 alive, 2 just killed, 1 dying
    float death_rise;
    u8 won;
    double grow_timer;
};

// The camera that follows the player: offsets approach their targets at
// rates set each step from the rate factors.
struct MazeCamera {
    double distance = 0, height = 0, lateral = 0;   // current offsets
    s32 distance_offset = 0, height_offset = 0, lateral_offset = 0;  // distance target = 200 + offset
    float distance_factor = 3.0f, height_factor = 1.0f, lateral_factor = 1.0f;
    double distance_rate = 0, height_rate = 0, lateral_rate = 0;  // factor x time_step, this step
    double previous_distance_target = 0, previous_height_target = 0;
    u8 first_step = 1;         // the next step is the first of a level start
    s32 horizon_value = 50;    // 0..300
    s32 tilt = 0;              // -50..50
};

// The game in play.
struct GameProgress {
    s32 score = 0;
    s32 lives = 3;
    s32 pellets_left = 0;          // objects of sprites 1..9 not yet eaten
    s32 world = 0;                 // current world 0..2
    s32 level[WORLDS] = {1, 1, 1};  // per world, 1-based
    s32 lap[WORLDS] = {1, 1, 1};    // per world, from 1
};

extern char level_definition_path[LEVEL_PATH_SIZE];  // the level's .DEF; start-up, level changes, hub and demo starts
extern char level_map_path[LEVEL_PATH_SIZE];         // its .MAP; set with the definition path
// Whether the level in play is the world-selection hub.
bool In_Hub_Level();
extern u8 level_loaded;            // a level is set up; Setup_Level sets it, Unload_Level clears it
extern float still_screen;         // the attract mode's still-picture ticks; set by the attract mode, cleared by Setup_Level

extern StartPosition player_start;  // centre of the player start tile; Setup_Level
extern StartPosition enemy_start;   // centre of the enemy start tile (the house); Setup_Level
extern DoorKind DoorTable[DOOR_KINDS];  // doors by kind (tile - 140); built by Setup_Level, moved by the step
extern WaterCells WaterTable;       // the water cells; built by Setup_Level, freed by Unload_Level

extern s16 player_object;                 // the player's world object; Setup_Level
extern s32 enemy_object[MAX_ENEMIES];     // each enemy's world object; Setup_Level
extern s32 ghost_count;                   // ghosts of this level (by lap); Setup_Level
extern s32 fruit_count;                   // fruits of every level
extern Enemy EnemyTable[MAX_ENEMIES];     // ghosts first, then fruits; Place_Enemies and the step
extern double fruit_flight_height;        // height a flying fruit rises to; Setup_Level and the fruits' step
extern double frightened_timer;           // time the ghosts stay frightened; a power pellet sets it, the step runs it down
extern double ghost_speed;                // world units a step; the step's speeds

extern MazePlayer maze_player;    // Reset_Level_State and the step
extern MazeCamera maze_camera;    // Reset_Level_State and the step
extern GameProgress game_progress;  // the game flow, the step and Setup_Level

extern s32 previous_player_cell;  // the player's cell in the last step, NO_CELL after set-up; the step
extern s16 previous_player_tile;  // its tile then; the step
extern u8 portal_world;           // 1..3 while the player stands on a portal, else 0; the step
extern u8 portal_entry;           // the world whose entry tile the player stands on, else 0; the step
extern u8 level_complete;         // the last pellet was eaten; the step sets it, Reset_Level_State clears it
extern u8 start_banner;           // the level-start banner shows; Reset_Level_State sets it
extern u8 recording;              // the steps are being recorded; Reset_Level_State clears it
extern u8 life_lost;              // the death rise ended; the step sets it, the game flow takes it
extern s32 next_extra_life;       // score of the next extra life; the step, reset by Reset_Level_State
extern s32 previous_score;        // score at the last extra-life check; the step and Reset_Level_State

extern s32 demo_step_index;       // next recorded step of a playing demo; the step and the demo loader
extern s32 demo_step_count;       // steps the playing demo recorded (N); the demo loader
extern u8 demo_over;              // the playing demo has run out; the step sets it, the attract mode takes it
