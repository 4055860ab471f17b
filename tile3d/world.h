// The world model of the 3D tile engine: the one loaded level's settings,
// cell grid, tiles, sprites, bitmaps, animations, moving cells, animated
// objects and world objects, and the name lookups over them.
//
// A level is a W x H grid of square cells seen from a camera that looks
// along the depth axis toward smaller z. Each cell shows a tile between a
// lower and an upper surface whose four corners have heights of their own.
// Every table is process-wide, allocated by the level loader with
// zq_mem_alooc and freed by free_level_data; the pointers are null while no
// level is loaded.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/types.h"

// Table sizes (slots) and the limits the loader keeps within them.
constexpr s32 MAX_BITMAPS = 1000;            // bitmap_index slots
constexpr s32 MAX_SPRITE_BITMAPS = 1000;     // sprite_bitmap_index slots
constexpr s32 MAX_ANIMATED_BITMAPS = 300;    // animated_bitmap_index slots
constexpr s32 MAX_TILE_NUMBER = 200;         // tiles 1..200 (tiles has 201 entries)
constexpr s32 MAX_SPRITES = 300;             // sprites slots; numbers 0..298 are defined
constexpr s32 MAX_SPRITE_NUMBER = 298;
constexpr s32 MAX_MOVING_CELLS = 200;        // mov_cell_index slots
constexpr s32 MAX_ANIMATED_OBJECTS = 200;    // Ani_Objects_Index slots
constexpr s32 MAX_OBJECTS = 1000;            // objects and Object_EStuff slots
constexpr s32 MAX_CREATED_OBJECT = 997;      // highest index an object is created at
constexpr s32 HUD_OBJECT = 999;              // the HUD sprites' scratch object
constexpr s32 ANIMATION_MAX_FRAMES = 40;
constexpr s32 MOVING_CELL_MAX_FRAMES = 30;
constexpr s32 ANIMATED_OBJECT_MAX_POINTS = 30;
constexpr s32 CELL_MAX_OBJECTS = 15;
constexpr s32 NAME_SIZE = 40;                // names of at most 39 characters and a NUL
constexpr s32 TEXTURE_POOL_WIDTH = 256;      // bytes per row of tile_buffer

// Results of the name lookups.
constexpr s32 NAME_IS_NULL = -1;      // the name "NULL": no bitmap
constexpr s32 NAME_NOT_FOUND = -10;

// Markers of doubles that are not running or not started yet.
constexpr double NOT_STARTED = -9999.0;
constexpr s16 NOT_LISTED = -9999;     // WorldObject::first_column of an unlisted object

// Set by the '@' lines of a level definition. A value stays for the next
// level unless that level sets it again.
struct LevelSettings {
    s32 world_width = 100;        // @a: W, cells per row
    s32 world_height = 100;       // @b: H, rows
    s32 cell_size = 12;           // @c: world units per cell side
    s32 floor_size = 32;          // @d: floor and ceiling bitmaps are d x d
    s32 wall_width = 32;          // @e: wall bitmaps are e wide
    s32 wall_height = 256;        // @f: and f high
    s32 setting_g = 10;           // @g: stored, not used
    s32 setting_h = 10;           // @h: stored, not used
    s32 perspective_distance = 100;  // @i: nearer cells are textured perspective-correct
    s32 background_scale_across = 150;  // @j: percent of the screen's width
    s32 background_scale_up = 150;      // @j: percent of the screen's height
};

// Corner order of the lower and upper surfaces. Left is the smaller column
// side, front the larger row side (toward the camera).
enum : s32 { CORNER_LEFT_FRONT = 0, CORNER_LEFT_BACK = 1, CORNER_RIGHT_FRONT = 2, CORNER_RIGHT_BACK = 3 };

// One cell of the grid, as stored in the .MAP file.
struct WorldCell {
    s16 tile;         // 1..200, 0 = empty (not drawn, no floor)
    u8 reserved[2];   // written as 0, not read
    s16 lower[4];     // floor heights at the corners, world units, CORNER_* order
    s16 upper[4];     // ceiling heights, same order
    u8 light;         // 0..15, first index of the shading row
    u8 brightness;    // 0..15, 15 = full brightness
};
static_assert(sizeof(WorldCell) == 22);
constexpr size_t WORLD_CELL_FILE_SIZE = 22;

// Walls in the order of TileDef::wall_property.
enum : s32 { WALL_LEFT = 0, WALL_FRONT = 1, WALL_RIGHT = 2, WALL_BACK = 3 };

// A tile: six BitmapEntry indexes, -1 = none.
struct TileDef {
    u8 defined;        // 1 once a '%' line defined it
    s16 lower;
    s16 upper;
    s16 back_wall;
    s16 front_wall;
    s16 left_wall;
    s16 right_wall;
    s16 wall_property[4];  // the '!' of each wall in WALL_* order: 1 set, 0 clear
};

constexpr s32 SPRITE_PARAMETERS = 8;  // p4 .. p11

// A sprite: how objects of its number are drawn.
struct SpriteDef {
    u8 defined;       // 1 once an '&' line defined it
    s16 bitmap;       // SpriteBitmapEntry index, -1 = none
    s16 height;       // world units
    s16 width;
    u8 flag;          // 0 opaque, 1..4 translucent through blend table flag-1
    s16 parameters[SPRITE_PARAMETERS];  // p4 .. p11, for the games
};

// A floor, ceiling or wall bitmap in the texture pool.
struct BitmapEntry {
    char name[NAME_SIZE];  // upper case
    u32 offset;            // of its top-left pixel in tile_buffer
    u8 has_colour0;        // 1 when a stored pixel is 0 (transparent on walls)
    u8 blend;              // 0 opaque, 1..4 translucent through blend table n-1
    u8 hash;               // the '#' of its file name, for the wall filler
};

// A picture that objects are drawn with.
struct SpriteBitmapEntry {
    char name[NAME_SIZE];  // upper case
    u8 blend;              // the '%' value of its file name
    s16 height;            // pixels
    s16 width;
    u8* pixels;            // height x width, row-major, colour 0 transparent
    s16 animation;         // the AnimatedBitmap that drives it, -1 none
    u8 owns_pixels;        // 1 when the block is freed with the level
};

// Kinds of AnimatedBitmap frames.
enum : u8 { ANIMATION_OF_BITMAPS = 0, ANIMATION_OF_SPRITE_BITMAPS = 1 };

// An animation that replaces its target entry's picture frame by frame.
struct AnimatedBitmap {
    u8 active;          // 1 = advancing
    s16 loops;          // cycles left, -1 endless
    u8 kind;            // ANIMATION_OF_*
    s16 target;         // the entry (of that kind) it drives
    u8 frame_count;     // 1..40
    u8 current_frame;
    s16 frames[ANIMATION_MAX_FRAMES];  // entry indexes
    s16 delays[ANIMATION_MAX_FRAMES];  // engine time units each frame shows
    double timer;       // time left on the current frame
    s16 owner;          // object that owns this copy, -1 none
    u8 ping_pong;       // 1 = forward then backward
    u8 direction;       // 0 forward, 1 backward
};

// Moving cell kinds.
enum : u8 { MOVING_BOTH = 0, MOVING_LOWER = 1, MOVING_UPPER = 2 };

// A cell whose surfaces move between heights (lifts, doors, water).
struct MovingCell {
    s16 column;
    s16 row;
    s16 tile;           // written into the cell
    s16 height_a;
    s16 height_b;
    u8 type;            // MOVING_*
    u8 frame_count;     // 1..30
    u8 current_frame;
    s16 heights[MOVING_CELL_MAX_FRAMES];
    s16 speeds[MOVING_CELL_MAX_FRAMES];
    s16 delays[MOVING_CELL_MAX_FRAMES];
    double current_height;  // NOT_STARTED until the first update
    double delay_timer;     // NOT_STARTED while moving
};

// An object that travels round its way points; leg i runs from point i to
// point i+1, the last leg back to point 0.
struct AnimatedObject {
    s16 sprite;         // the sprite number from the definition
    s16 object;         // the object created for it, -1 while none is
    u8 point_count;     // 1..30
    u8 current_point;
    s16 x[ANIMATED_OBJECT_MAX_POINTS];  // way points in world units (y = height)
    s16 y[ANIMATED_OBJECT_MAX_POINTS];
    s16 z[ANIMATED_OBJECT_MAX_POINTS];
    s16 speeds[ANIMATED_OBJECT_MAX_POINTS];  // of the leg starting there
    s16 pauses[ANIMATED_OBJECT_MAX_POINTS];  // at that point
    double velocity_x[ANIMATED_OBJECT_MAX_POINTS];  // per leg, computed at load
    double velocity_y[ANIMATED_OBJECT_MAX_POINTS];
    double velocity_z[ANIMATED_OBJECT_MAX_POINTS];
    double leg_duration[ANIMATED_OBJECT_MAX_POINTS];
    double pause_timer;     // NOT_STARTED = not pausing
    double leg_time_left;
};

// A movable thing of the level, as stored in the .MAP file.
struct WorldObject {
    s16 sprite;           // SpriteDef index; the games' object type
    s16 sprite_bitmap;    // SpriteBitmapEntry it is drawn with, -1 none
    s16 height;           // world units
    s16 width;
    s16 placed_width;     // width when it was last listed in the cells
    u8 flag;              // 0 opaque, 1..4 translucent
    u8 mirror;            // 1 = drawn mirrored left-right
    u8 flip;              // 1 = drawn upside down
    u8 pad0;
    s16 parameters[SPRITE_PARAMETERS];  // p4 .. p11 from the SpriteDef
    u8 pad1[2];
    double x;             // across, the object's centre
    double y;             // height of its base
    double z;             // depth
    s16 first_column;     // first cell column it is listed in, NOT_LISTED when none
    s16 row;              // cell row it is listed in
    u8 light;             // 0..15
    u8 brightness;        // 0..15
    u8 pad2[2];
};
static_assert(sizeof(WorldObject) == 64);
static_assert(offsetof(WorldObject, parameters) == 14 && offsetof(WorldObject, x) == 32 &&
              offsetof(WorldObject, first_column) == 56 && offsetof(WorldObject, light) == 60);
constexpr size_t WORLD_OBJECT_FILE_SIZE = 64;

// An object's own animation copy (Object_EStuff).
struct ObjectExtra {
    s16 own_sprite_bitmap;  // -1 until the object gets its own animation
    s16 own_animation;
    s16 loops;              // mirror of the animation's loop count; 0 = finished
};

// The objects listed in one cell.
struct CellObjectList {
    u8 count;               // at most 15
    s16 objects[CELL_MAX_OBJECTS];
};

// The level's state. The loader allocates and fills the tables, free_level_data
// releases them; the animation, object and renderer modules update them.
extern LevelSettings level_settings;        // the '@' values in force
extern WorldCell* world;                    // W x H cells, index row x W + column
extern TileDef* tiles;                      // indexed by tile number 0..200
extern SpriteDef* sprites;                  // MAX_SPRITES, by sprite number
extern BitmapEntry* bitmap_index;           // MAX_BITMAPS
extern s32 bitmap_count;                    // entries of bitmap_index in use
extern SpriteBitmapEntry* sprite_bitmap_index;  // MAX_SPRITE_BITMAPS
extern s32 sprite_bitmap_count;
extern u8* tile_buffer;                     // the texture pool (TexturePool), rows 256 bytes wide
extern u32 tile_buffer_size;                // its size in bytes
extern AnimatedBitmap* animated_bitmap_index;  // MAX_ANIMATED_BITMAPS
extern s32 animated_bitmap_count;
extern MovingCell* mov_cell_index;          // MAX_MOVING_CELLS
extern s32 mov_cell_count;
extern AnimatedObject* Ani_Objects_Index;   // MAX_ANIMATED_OBJECTS
extern s32 ani_objects_count;
extern WorldObject* objects;                // MAX_OBJECTS; index 0 is never an object
extern s32 last_object;                     // highest object index in use
extern ObjectExtra* Object_EStuff;          // MAX_OBJECTS, one per object
extern CellObjectList* tiles_obj;           // one per cell, indexed as world

// The BitmapEntry index of `name` (compared upper-cased; the caller's text
// is never written), NAME_IS_NULL for "NULL" in any case, NAME_NOT_FOUND
// when no entry has it.
s32 find_bitmap(const char* name);
// The same over the SpriteBitmapEntry names.
s32 find_sprite_bitmap(const char* name);
// The animation driving the named SpriteBitmapEntry; -1 for "NULL" or an
// unknown name.
s32 find_sprite_animation(const char* name);

// 1 when (row, column) lies in the W x H grid, else 0.
s32 cell_in_grid(s32 row, s32 column);

// A double truncated toward zero into an int, saturating at the int range;
// NaN gives 0. Every position read from a file becomes an index through here.
// Inline: the renderer calls it for every projected corner.
inline s32 saturating_trunc(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<s32>::min())) return std::numeric_limits<s32>::min();
    if (value >= static_cast<double>(std::numeric_limits<s32>::max())) return std::numeric_limits<s32>::max();
    return static_cast<s32>(value);
}

// The little-endian file layouts of cells and objects, field by field.
void encode_world_cell(const WorldCell& cell, u8 out[WORLD_CELL_FILE_SIZE]);
WorldCell decode_world_cell(const u8 in[WORLD_CELL_FILE_SIZE]);
void encode_world_object(const WorldObject& object, u8 out[WORLD_OBJECT_FILE_SIZE]);
WorldObject decode_world_object(const u8 in[WORLD_OBJECT_FILE_SIZE]);
