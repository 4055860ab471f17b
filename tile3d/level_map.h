// The level map (LevelMap, a .MAP file) and the whole loading sequence of a
// level, its teardown, and the saving of a map.
//
// A map is little-endian with no padding between fields:
//     u16 0xFBB4, i32 cell size       (left out by the old format)
//     i16 N                           the highest object index
//     (N + 1) x 64-byte WorldObject   record 0 is never used as an object
//     i16 rows, i16 columns
//     rows x columns x 22-byte WorldCell, row by row
// Objects are scaled by the level's cell size over the stored one, so a map
// keeps its layout when the definition changes the cell size; a map of
// another size than the level's is cut or padded with empty cells.
#pragma once

#include "engine/types.h"
#include "tile3d/world.h"

constexpr u16 LEVEL_MAP_MAGIC = 0xFBB4;

// Reads the definition (level_def.h), builds the grid, reads the map,
// creates one object per animated object when `create_animated_objects` is
// set, gives every object its sprite's definition and lists the objects in
// their cells. 1 when the definition cannot be opened, else 0; every other
// fault is fatal. A map that does not open leaves an empty world, after one
// line on stderr that names it and says why. A level still loaded
// is released first.
//
// Beyond the format's own checks a map must hold 0 to 997 objects together
// with the animated ones created, at finite positions, and be whole.
u8 Load_Level(const char* definition_path, const char* map_path, u8 create_animated_objects);

// Every animated bitmap so far active, endless and unowned; every cell empty
// (tile 0, heights 0, light 0, brightness 15) with no objects listed; no
// object with its own sprite bitmap.
void reset_world();

// Releases the level's tables, the sprite bitmaps' own pixels and the
// panorama, and whatever a load stopped by a fatal box still holds (its
// files and line buffer). Safe on a level that is partly loaded or not at all.
void free_level_data();

// Writes a map in the current format: the level's cell size, objects 0 to
// `last`, then the level's H and W and its W x H cells from `cells` (`rows`
// and `columns` are not used: the header always says what follows). The
// file is replaced whole. Fatal when it cannot be written ("Cant create map
// file!") or `last` is outside 0..999.
void save_level_map(const char* path, const WorldCell* cells, s32 rows, s32 columns, const WorldObject* objects,
                    s32 last);
