// The space game's data life cycle: the tables built once at start-up, the
// one scene every level plays in ("level\swarmers.def" and ".map", loaded
// by the first level start and kept) with its object pools, the state every
// life starts from, and the release of it all at shut-down.
#pragma once

#include "engine/types.h"

constexpr const char* SPACE_SCENE_DEFINITION = "level\\swarmers.def";
constexpr const char* SPACE_SCENE_MAP = "level\\swarmers.map";
// The smallest space scene the rules fit in: the level-end flight reaches
// column 58 and the bases stand in row H - 5 with the grid ten rows above.
constexpr s32 SPACE_SCENE_MIN_COLUMNS = 59;
constexpr s32 SPACE_SCENE_MIN_ROWS = 13;
constexpr s32 SPACE_SCENE_TILES = 10;  // tiles 1..10 draw the bases, their damage and the gaps

// Start-up, in order: the extra-life thresholds, the editor font, the key
// table, the demo tables, the levels file and the star field. A failure
// ends the program.
void Game_Data_Init(s32 flag);
// The star and planet records, all inactive.
void Create_Star_Field();
// Both freed, their pointers cleared.
void Free_Star_Field();
// Loads a scene (the space scene or a still picture's) through the 3D
// engine with its colour tables, sets its fog and shading, creates the
// pools and fits the view. A scene that does not open ends the program.
void Load_Scene(const char* definition_path, const char* map_path);
// The pools, in order, every object parked: the ship, 20 shots, 60
// enemies, 20 bombs, 30 debris.
void Create_Object_Pools();
// The space scene's rules need its size and tiles: a smaller scene or one
// without tiles 1..10 ends the program.
void Check_Space_Scene();
// Shows the loading text and releases the loaded scene; nothing when none is.
void Unload_Level();
// The state every life starts from: the fly-in, the ship at the formation's
// centre, the extra life looked up again, the first bomb not too soon.
void Reset_Level_State();
// Frees what Game_Data_Init built, the scene and the messages.
void Free_Game_Tables();
// Shut-down's release of the whole game.
void Free_All();
// Writes the loading text over the frame and shows it.
void Show_Loading();
