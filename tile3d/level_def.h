// The level definition reader: the first half of Load_Level (level_map.h).
//
// A definition (.DEF) is text, one directive per line chosen by its first
// character; any other first character makes the line a comment:
//     @a..@i n                  settings (level_settings)
//     @j file, across, up       the panorama and its scales
//     #name=file[%n][#]         floor or ceiling bitmap into the texture pool
//     $name=file[%n][#]         wall bitmap into the texture pool
//     ^name=file[%n]            sprite bitmap
//     >[*]name=frame,delay,...  animation over bitmaps ('*' = ping-pong)
//     <[*]name=frame,delay,...  animation over sprite bitmaps
//     ][*]name=filebase,N,delay N sprite bitmaps NAME00.. from FILEBASE00.PCX..
//                               and one animation over them
//     %n=lower,upper,left,front,right,back        tile 1..200 ('!' on a wall)
//     &n=bitmap,height,width,flag,p4..p11         sprite 0..298
//     *z x=tile,A,B,type,height,speed,delay,...   moving cell at row z, column x
//     +n=x y z speed pause,...                    animated object of sprite n
//
// Every fault is fatal: the box names it, one line on stderr beside it names
// the file as found on disk and the line at fault, and the process ends. Beyond the
// format's own checks the reader refuses what would break the tables:
// bitmap sizes that are not powers of two up to 256 (wall height 1..256) or
// that change once the pool exists, worlds outside 1..1024 cells a side, a
// cell size below 1, blend values and sprite flags outside 0..4, names of 40
// characters or more, full tables, moving cells outside the world and
// series of more than 40 pictures.
#pragma once

#include <string>

#include "engine/types.h"

// Reads the definition at `path` into the world tables (allocating them).
// 1 when the file cannot be opened (nothing is loaded), else 0.
s32 read_level_definition(const char* path);

// Copies the top-left min(picture, bitmap) rows and columns of a picture
// into the pool at `offset`, pool rows 256 bytes apart. 1 when a copied
// pixel is 0, else 0.
s32 copy_bitmap_to_page(s32 picture_height, s32 picture_width, const u8* pixels, u8* pool, u32 offset,
                        s32 bitmap_width, s32 bitmap_height);

// The last definition read, as found on disk, and its count of lines (0 for
// an empty file): for the line beside a map fault that lies in the
// definition.
const std::string& definition_found_name();
s32 definition_line_count();

// Releases what a definition read stopped by a fatal box still holds (its
// file and line buffer). free_level_data calls it.
void release_definition_reader();
