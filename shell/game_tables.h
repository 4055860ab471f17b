// The named blocks both 3D games' data set-ups allocate: the key table and
// the recorded game's value and step tables, with the helpers that allocate
// and free a game's other tables the same way.
#pragma once

#include "engine/types.h"
#include "tile3d/named_alloc.h"

// A block of the named allocator; a failure ends the program with
// `no_memory_text`.
void* Game_Table(u32 size, const char* tag, const char* no_memory_text);
// Frees a block of Game_Table, if any, and clears the pointer to it.
template <typename T>
void Release_Game_Table(T*& block) {
    if (block) zq_mem_alooc_free(block);
    block = nullptr;
}

// MAPA_TECLADO, cleared; a failure ends the program.
void Allocate_Key_Table();
// Rand_Table and Player_Movement_Table; a failure ends the program.
void Allocate_Demo_Tables();
// Both freed, their pointers cleared.
void Free_Demo_Tables();
