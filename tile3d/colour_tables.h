// The colour tables: all shading and translucency of the 8-bit 3D view is a
// lookup. "data\transp.tab" holds a count byte N and N tables of 65536
// bytes; both games load it at every level start and free it at level end.
//
// Tables 0..3 are the blend tables: a translucent texel of blend value or
// sprite flag n (1..4) over a screen pixel gives table n-1[texel x 256 +
// pixel]. Table 4 is the shade table: 256 rows of 256 colours, row light x 16
// + brightness (each 0..15). Row 15 (light 0, brightness 15) is the identity;
// the fillers recognise it by its address and copy texels unchanged.
#pragma once

#include "engine/types.h"

constexpr s32 COLOUR_TABLE_SIZE = 65536;
constexpr s32 MAX_COLOUR_TABLES = 20;
constexpr s32 BLEND_TABLES = 4;
constexpr s32 SHADE_TABLE = 4;           // index of the shade table
constexpr s32 SHADE_IDENTITY_ROW = 15;   // light 0, brightness 15

// The loaded tables, colour_table_count of them (0 while none is loaded).
extern u8* ColourTables[MAX_COLOUR_TABLES];
extern s32 colour_table_count;
// Row 15 of the shade table while the tables are loaded, else null.
extern const u8* shade_identity_row;

// Blend table n (1..4) while it is loaded, else null.
inline const u8* BlendTable(s32 n) {
    return n >= 1 && n <= BLEND_TABLES && n <= colour_table_count ? ColourTables[n - 1] : nullptr;
}
// The shade table while it is loaded, else null.
inline const u8* ShadeTable() { return colour_table_count > SHADE_TABLE ? ColourTables[SHADE_TABLE] : nullptr; }

// Loads the tables from `path` through the engine's file layer, replacing
// any loaded ones. A file must hold at least the four blend tables and the
// shade table and at most 20 tables. Failures end the program: "Cant open
// transparency table : " + path, "Not enough memory for transparency
// tables", "Wrong number of transparency tables : " + N, and "The
// transparency table is damaged : " + path for a file shorter than its
// tables.
void load_transparency_tables(const char* path);
void free_transparency_tables();

// The shade row of light and brightness, each clamped to 0..15; null while
// no tables are loaded.
const u8* shade_row(s32 light, s32 brightness);
