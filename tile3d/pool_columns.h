// The texture pool copied column by column for the wall filler. A wall
// column is a pool column, whose texels lie a pool row (256 bytes) apart,
// one cache line each; in the copy they follow one another. The level loader
// makes the copy once the pool is filled, and it is freed with the level.
#pragma once

#include "engine/types.h"

// The copy: pool column c's texels from pool row r on start at
// pool_columns + c x pool_column_length + r. A column holds every pool row
// and 256 more (zeros), so the 256 rows read from any texel of the pool stay
// inside it. Set by make_pool_columns, null while there is no copy.
extern u8* pool_columns;
extern u32 pool_column_length;

// Copies the filled pool (tile_buffer) column by column, replacing an older
// copy; without the memory for it there is no copy, and the wall filler
// reads the pool itself.
void make_pool_columns();
void free_pool_columns();
