/*
 * Hands out engine heap blocks and remembers them in a fixed table, so that a later free can be
 * matched against it and leftovers listed. zq_mem_alooc fills the first free slot,
 * zq_mem_alooc_free empties it again, and zq_mem_alooc_report walks the slots still filled.
 * Allocation and free both search through slot_of, a linear scan, and a free slot is recognised by
 * its null block.
 */
#include "tile3d/named_alloc.h"

#include <cstring>
#include <string>

#include "atomic_file.h"
#include "engine/memory.h"
#include "file_names.h"
#include "tile3d/error_box.h"

namespace {

// The live blocks, parallel arrays; a slot is free while its block is null.
struct NamedAllocationTable {
    void* block[NAMED_ALLOC_SLOTS];
    s32 size[NAMED_ALLOC_SLOTS];
    char* name[NAMED_ALLOC_SLOTS];  // own copy of the name, or null
    u8 in_use[NAMED_ALLOC_SLOTS];
};
// Written by zq_mem_alooc and zq_mem_alooc_free only.
NamedAllocationTable allocations;
// Set until the first zq_mem_alooc.
bool nothing_allocated_yet = true;

s32 slot_of(const void* block) {
    for (s32 i = 0; i < NAMED_ALLOC_SLOTS; ++i)
        if (allocations.block[i] == block) return i;
    return -1;
}

char* copy_name(const char* name) {
    const size_t length = std::strlen(name);
    // The copy comes straight from the engine heap: taken through zq_mem_alooc it would need a
    // name copy of its own, and so on without end.
    auto* copy = static_cast<char*>(zq_mem_malloc(static_cast<u32>(length + 10)));
    if (!copy) {
        error_box("Not enough memory for aux_alloc_name");
        return nullptr;
    }
    zq_mem_set_name(copy, name);
    std::memcpy(copy, name, length + 1);
    return copy;
}

}  // namespace

void* zq_mem_alooc(u32 size, const char* name) {
    if (nothing_allocated_yet) {
        std::memset(allocations.block, 0, sizeof allocations.block);
        std::memset(allocations.in_use, 0, sizeof allocations.in_use);
        nothing_allocated_yet = false;
    }
    void* block = zq_mem_malloc(size);
    if (!block) {
        error_box("Cant allocate more memory");
        return nullptr;
    }
    zq_mem_set_name(block, name);
    // Looking up null finds the lowest free slot, since a free sets the block back to null.
    const s32 slot = slot_of(nullptr);
    if (slot < 0) {
        error_box("Cant handle more pointers...");
        return block;
    }
    allocations.block[slot] = block;
    allocations.size[slot] = static_cast<s32>(size);
    allocations.name[slot] = copy_name(name);
    allocations.in_use[slot] = 1;
    return block;
}

void zq_mem_alooc_free(void* block) {
    if (nothing_allocated_yet) {
        error_box("I didnt allocate anything yet");
        return;
    }
    // Null has to be turned away before the lookup, where it would match a free slot instead of
    // failing.
    if (!block) {
        error_box("Trying to free a NULL pointer");
        return;
    }
    const s32 slot = slot_of(block);
    if (slot < 0) {
        error_box("trying to free a pointer that was not allocated with zq_mem_alooc");
        return;
    }
    allocations.block[slot] = nullptr;
    allocations.in_use[slot] = 0;
    // The name is null when copy_name got no memory, so it is tested before it goes back to the
    // heap.
    if (allocations.name[slot]) zq_mem_free(allocations.name[slot]);
    allocations.name[slot] = nullptr;
    zq_mem_free(block);
}

void zq_mem_alooc_report() {
    static const std::string kDashes(63, '-');
    std::string text = "* * * LIST OF MEMORY POINTERS NOT DEALLOCATED * * *\n" + kDashes + "\n";
    s32 count = 0;
    s32 total = 0;
    // Before the first allocation the body does not run, and the report gives a count and a total
    // of 0.
    for (s32 i = 0; i < NAMED_ALLOC_SLOTS && !nothing_allocated_yet; ++i) {
        if (!allocations.block[i] && !allocations.in_use[i]) continue;
        text += "Pointer name: " + std::string(allocations.name[i] ? allocations.name[i] : "") + " ** Size " +
                std::to_string(allocations.size[i]) + " \n";
        ++count;
        total += allocations.size[i];
    }
    text += kDashes + "\n";
    text += "\n\nAmount of pointers not deallocated " + std::to_string(count);
    text += "\n\nTotal non deallocated memory " + std::to_string(total);
    write_file_atomically(resolve_write_path("memory.err"), text.data(), text.size());
}
