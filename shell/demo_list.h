// The attract mode's playlist (DemoPlaylist), "data\demos.dat": a text file
// whose lines starting with '#', '$' or '@' are its entries, numbered from 0
// in file order; other lines are ignored.
//   #<path>        a recorded game
//   $NNN <path>    a still picture shown for NNN ticks (the number in the
//                  three characters after the '$', the path after one
//                  separator character)
//   @<path>        an FLI/FLC animation
// Paths are opened as they stand, so only safe data paths are taken.
#pragma once

#include <cstddef>

#include "engine/types.h"
#include "shell/data_lines.h"

enum : char {
    DEMO_ENTRY_GAME = '#',
    DEMO_ENTRY_STILL = '$',
    DEMO_ENTRY_ANIMATION = '@',
};

struct DemoEntry {
    char kind;                   // DEMO_ENTRY_*
    char name[DATA_LINE_SIZE];   // the entry's path
    float still_time;            // ticks for a still picture; 0 for a game, 1 for an animation
};

// The entry numbered *playlist_index, or entry 0 (and the index back to 0)
// when the list has no such entry; the index then moves on by one. A list
// that does not open, holds no entry or has an entry of any number that
// names an unsafe path ends the program.
void Read_Demo_Entry(s32* playlist_index, DemoEntry* entry);

// Reads entries with Read_Demo_Entry until `start` takes one. Entries
// `start` refuses are passed over; a whole round of the list without one it
// takes ends the program rather than going round for ever.
void Start_Demo_Entry(s32* playlist_index, DemoEntry* entry, bool (*start)(const DemoEntry& entry));

// A recorded game's file `name` into `buffer`, at most `capacity` bytes of
// it: the bytes read. A file that does not open ends the program; the box
// "Cant open demo file" has the file and the reason on stderr beside it.
u32 Read_Demo_File(const char* name, u8* buffer, u32 capacity);
// Why a recorded game's file is refused: shorter than its head (empty, or
// cut), a count or value of the head out of range, or shorter than the
// steps and values its head gives.
constexpr const char* DEMO_HEAD_OUT_OF_RANGE = "its head holds values out of range";
constexpr const char* DEMO_FILE_CUT = "it is shorter than the steps and values its head gives";
const char* Demo_File_Size_Problem(size_t size);
// One line on stderr for a recorded game passed over: its file and why.
void Tell_Demo_File_Skipped(const char* name, const char* reason);
// A little-endian u32 of a recorded game's file.
u32 Demo_File_U32(const u8* bytes);
