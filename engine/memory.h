// Tracked memory.
//
// Every engine allocation goes through this module, which keeps a record per
// live block (address, size, optional name), a running byte total and, at
// deinit, reports what is still held. The list module allocates its heads and
// nodes here in a counted-but-untracked mode, because a record needs a list
// node itself.
//
// The music refill allocates on the timer thread, so the tracking list and
// the total are guarded by a lock; the untracked size is per thread so that
// one thread's list bookkeeping never turns another thread's allocation into
// an untracked one.
#pragma once

#include <cstddef>

#include "engine/error.h"
#include "engine/types.h"

constexpr s32 ZQ_MEM_NAME_SIZE = 80;  // at most 79 characters and a NUL

struct ZQ_MEM_ELE {
    void* block;
    s32 size;  // bytes requested
    char name[ZQ_MEM_NAME_SIZE];
};

// What the total counts for bookkeeping. These are the accounted sizes the
// games' memory figures were made with, not the sizes on this machine.
constexpr s32 ZQ_MEM_RECORD_BYTES = 88;     // one ZQ_MEM_ELE
constexpr s32 ZQ_MEM_LIST_HEAD_BYTES = 20;  // one ZQ_LIST
constexpr s32 ZQ_MEM_LIST_NODE_BYTES = 12;  // one ZQ_LIST_NODE

// Registers "Memory", total = 0, creates the tracking list (whose head makes
// the total 20). Result 1.
s32 zq_mem_init(const ZQ_CONFIG* config);
// Leak report, then releases the tracking list. 1 when the total is 0.
s32 zq_mem_deinit();

void* zq_mem_malloc(u32 size);
void* zq_mem_calloc(u32 count, u32 size);
// Resizes a block, keeping its record. A null block raises code 4 and gives
// null. Size 0 gives a live block with no usable bytes, recorded and counted
// as 0 like zq_mem_malloc(0), to be freed once like any other; so null
// always means a failed resize, after which the old block is still valid
// but no longer tracked or counted.
void* zq_mem_realloc(void* block, u32 size);
// 1 for a null pointer (code 0), else 0.
s32 zq_mem_free(void* block);
// Names the first record of the block, cut to 79 characters. Always 1.
s32 zq_mem_set_name(void* block, const char* name);
s32 zq_mem_total();

void zq_mem_set(void* dst, int value, u32 n);
void* zq_mem_copy(void* dst, const void* src, u32 n);
// 0 when equal, -1 when a is below b at the first difference, else 1.
s32 zq_mem_compare(const void* a, const void* b, u32 n);

// The list module's side of the untracked handshake: set to the accounted
// size of a head or node around its zq_mem_malloc / zq_mem_free, then back
// to 0. While nonzero (on the calling thread) no record is made or searched,
// and the total moves by this size.
void zq_mem_set_untracked_size(s32 size);

// The system allocator under the module. Tests install one whose calls fail
// to reach the failure paths; null restores the C library's.
struct ZQ_MEM_SYSTEM {
    void* (*allocate)(size_t size);
    void* (*allocate_zeroed)(size_t count, size_t size);
    void* (*resize)(void* block, size_t size);
    void (*release)(void* block);
};
void zq_mem_set_system(const ZQ_MEM_SYSTEM* system);
