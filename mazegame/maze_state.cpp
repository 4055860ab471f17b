/*
 * Holds the maze game's shared globals, starting with no level loaded, and recognises the hub by
 * its definition path.
 */
#include "mazegame/maze_state.h"

#include <cstring>

char level_definition_path[LEVEL_PATH_SIZE] = "LEVEL\\W01L01.DEF";
char level_map_path[LEVEL_PATH_SIZE] = "LEVEL\\W01L01.MAP";
u8 level_loaded = 0;
float still_screen = 0.0f;

StartPosition player_start;
StartPosition enemy_start;
DoorKind DoorTable[DOOR_KINDS] = {};
WaterCells WaterTable = {};

s16 player_object = 0;
s32 enemy_object[MAX_ENEMIES] = {};
s32 ghost_count = 4;
// Fruits follow the ghosts in EnemyTable, so 8 ghosts and these 2 exactly fill MAX_ENEMIES.
s32 fruit_count = 2;
Enemy EnemyTable[MAX_ENEMIES] = {};
double fruit_flight_height = 550.0;
double frightened_timer = 0.0;
double ghost_speed = 0.0;

MazePlayer maze_player = {};
MazeCamera maze_camera;
GameProgress game_progress;

// NO_CELL keeps light_cells from indexing the world at -1.
s32 previous_player_cell = NO_CELL;
s16 previous_player_tile = 0;
u8 portal_world = 0;
u8 portal_entry = 0;
u8 level_complete = 0;
u8 start_banner = 0;
u8 recording = 0;
u8 life_lost = 0;
s32 next_extra_life = 0;
s32 previous_score = 0;

s32 demo_step_index = 0;
s32 demo_step_count = 0;
u8 demo_over = 0;

// The match is exact, so a path differing only in case is not the hub.
bool In_Hub_Level() { return std::strcmp(level_definition_path, HUB_LEVEL_DEFINITION) == 0; }
