// World objects: how an object takes its sprite's definition and how objects
// are listed in the cells of their row, which is how the renderer finds what
// to draw in a cell and the games find what stands near the player.
//
// An object is listed in up to width / cell + 2 consecutive cells of its row,
// from the column of its left edge; cells outside the grid and cells whose
// list is full miss it.
#pragma once

#include "engine/types.h"

// Copies the bitmap, height, width, flag and p4..p11 of the object's
// SpriteDef into it. An undefined sprite (any number outside 0..298
// included) is fatal: "Sprite is NOT defined!!! -> " + number.
void apply_sprite_definition(s32 object);

// Stores the position and moves the object's listing to the cells it covers
// now. The new first column is taken with the width of the previous placement.
void place_object(s32 object, double x, double y, double z);

// Empties every cell list, then lists the objects from `first` to
// last_object again at their stored positions.
void relink_objects(s32 first);

// Creates an object of `sprite` at last_object + 1 and places it at (x, y,
// z): its sprite's definition, not mirrored or flipped, light 0, brightness
// 15. From index 998 on: "I cant create more objects\n\n", fatal.
s32 create_object(s32 sprite, double x, double y, double z);

// Gives the object its own running copy of animation `animation` (an
// index from find_sprite_animation), starting at `start_frame` and running
// `loops` times (-1 for ever). The object's first call takes one sprite
// bitmap and one animated bitmap slot for the rest of the level; later
// calls reuse them. Object_EStuff's loop mirror reads 0 when a counted
// animation has finished. An animation that does not exist (-1 included)
// or a start frame it does not have is fatal.
void asign_animation_to_object(s32 object, s32 animation, s32 loops, s32 start_frame);
