/*
 * Defines the shared state with the values it holds before any set-up: no scene loaded, the space
 * scene's paths in place and the level end switched off.
 */
#include "spacegame/space_state.h"

#include "tile3d/world_objects.h"

ObjectPools object_pools = {};
u8 scene_loaded = 0;
char scene_definition_path[SCENE_PATH_SIZE] = "level\\swarmers.def";
char scene_map_path[SCENE_PATH_SIZE] = "level\\swarmers.map";

ShipState ship = {};
SpaceProgress progress;
SpaceCamera camera = {};
FormationState formation = {};
BaseState bases[BASE_COUNT] = {};
MothershipState mothership = {};
BombState bomb_state = {};
float level_end_timer = LEVEL_END_OFF;
u8 next_level = 0;

s32 ExtraLifeTable[EXTRA_LIFE_COUNT] = {};
StarRecord* stars = nullptr;
StarRecord* planets = nullptr;
u8 stars_on = 1, planets_on = 1;

u8 paused = 0;
float key_repeat_guard = 0.0f;
u8 menu_open = 0;
float game_over_timer = 0.0f;
float still_screen = 0.0f;
u8 still_scene = 0;
u8 demo_ended = 0;
s32 demo_step_index = 0;
s32 demo_step_count = 0;

// The x written must be exactly PARKED, because is_parked compares for equality; a nearly equal
// place would count as in use.
void park_object(s32 object) { place_object(object, PARKED, PARKED, PARKED); }
