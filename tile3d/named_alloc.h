// Named allocations: every block of the 3D engine, and most of the games',
// comes from the engine heap through here with a short text naming the block
// and its owner ("tiles in load level"). On top of the heap's own tracking a
// table of up to 4000 live blocks keeps their sizes and names, checks every
// free against them and can list what was never freed.
//
// Misuse is reported with an error box (which ends the program) and never
// frees anything: a null block, a block the table does not hold (a double
// free), or a free before any allocation.
#pragma once

#include "engine/types.h"

constexpr s32 NAMED_ALLOC_SLOTS = 4000;

// A block of `size` bytes from the engine heap, named `name`, or null (after
// the "Cant allocate more memory" box) when the heap has none. With every
// slot taken the block is still returned, untracked, after the "Cant handle
// more pointers..." box.
void* zq_mem_alooc(u32 size, const char* name);
// Frees a block zq_mem_alooc returned and tracks.
void zq_mem_alooc_free(void* block);
// Writes the list of live blocks to "memory.err" in the working directory
// (replacing it whole); nothing when the file cannot be written.
void zq_mem_alooc_report();
