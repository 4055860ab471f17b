/*
 * Builds and frees a second, column-by-column copy of the texture pool; an older copy is released
 * before a new one is made.
 */
#include "tile3d/pool_columns.h"

#include <cstdint>
#include <cstring>

#include "tile3d/named_alloc.h"
#include "tile3d/world.h"

u8* pool_columns = nullptr;  // made by make_pool_columns, freed by free_pool_columns
u32 pool_column_length = 0;  // its bytes per column

void make_pool_columns() {
    free_pool_columns();
    if (!tile_buffer || tile_buffer_size == 0) return;
    // A part row counts as a whole one: 1000 bytes make 4 rows and columns of 4 + 256 = 260 bytes,
    // so texel 515 (row 2, column 3) lands at 3 x 260 + 2 = 782.
    const u32 rows = (tile_buffer_size + TEXTURE_POOL_WIDTH - 1) / TEXTURE_POOL_WIDTH;
    const uint64_t length = uint64_t{rows} + TEXTURE_POOL_WIDTH;
    const uint64_t size = length * TEXTURE_POOL_WIDTH;
    if (size > UINT32_MAX) return;
    pool_columns = static_cast<u8*>(zq_mem_alooc(static_cast<u32>(size), "pool columns in load level"));
    if (!pool_columns) return;
    pool_column_length = static_cast<u32>(length);
    std::memset(pool_columns, 0, static_cast<size_t>(size));
    for (u32 i = 0; i < tile_buffer_size; ++i)
        pool_columns[(i % TEXTURE_POOL_WIDTH) * length + i / TEXTURE_POOL_WIDTH] = tile_buffer[i];
}

void free_pool_columns() {
    if (pool_columns) zq_mem_alooc_free(pool_columns);
    pool_columns = nullptr;
    pool_column_length = 0;
}
