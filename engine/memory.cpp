#include "engine/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/list.h"
#include "engine/message_box.h"

namespace {

const char* const memory_messages[] = {
    "Tried to free a NULL pointer!",
    "malloc() failed!",
    "ZQ INTERNAL ERROR:  couldn't malloc ZQ_MEM_ELE",
    "calloc failed!",
    "passed NULL pointer to realloc!",
    "Tried to malloc a zero length buffer",
};

void* system_allocate(size_t size) {
    return malloc(size);
}
void* system_allocate_zeroed(size_t count, size_t size) {
    return calloc(count, size);
}
void* system_resize(void* block, size_t size) {
    return realloc(block, size);
}
void system_release(void* block) {
    free(block);
}

constexpr ZQ_MEM_SYSTEM c_library = {system_allocate, system_allocate_zeroed, system_resize, system_release};

ZQ_MEM_SYSTEM sys = c_library;
s32 memory_module_id = -1;
const ZQ_CONFIG* memory_config = nullptr;
ZQ_LIST* records = nullptr;
s32 total = 0;
// Recursive: adding a record appends a node, and the node is allocated
// through this module while the lock is held.
std::recursive_mutex memory_lock;
thread_local s32 untracked_size = 0;

void report(s32 code) {
    zq_error_report(memory_module_id, memory_config, code);
}

bool alerts_enabled() {
    return zq_error_alerts_enabled(memory_config ? memory_config->show_errors : 0);
}

// The first record (oldest first) of a block, or null.
ZQ_MEM_ELE* find_record(const void* block) {
    if (!records) {
        return nullptr;
    }
    for (ZQ_LIST_NODE* node = records->first; node; node = node->next) {
        auto* record = static_cast<ZQ_MEM_ELE*>(node->data);
        if (record->block == block) {
            return record;
        }
    }
    return nullptr;
}

void drop_record(ZQ_MEM_ELE* record) {
    zq_list_remove(records, record);
    sys.release(record);
}

// The total wraps like the 32-bit counter it stands for instead of
// overflowing: a few huge blocks must not make the arithmetic undefined.
void count_in(u32 bytes) {
    total = static_cast<s32>(static_cast<u32>(total) + bytes);
}

void count_out(u32 bytes) {
    total = static_cast<s32>(static_cast<u32>(total) - bytes);
}

// A record's block and the record itself.
u32 record_cost(const ZQ_MEM_ELE* record) {
    return static_cast<u32>(record->size) + ZQ_MEM_RECORD_BYTES;
}

// The work of zq_mem_malloc and zq_mem_calloc under the lock. On failure the
// code to raise is left in *failure_code.
void* allocate_locked(size_t size, bool zeroed, s32 block_failure_code, s32* failure_code) {
    s32 accounted = untracked_size;
    ZQ_MEM_ELE* record = nullptr;
    // Without a tracking list (before init, after deinit) no record is kept.
    if (accounted == 0 && records) {
        record = static_cast<ZQ_MEM_ELE*>(sys.allocate(sizeof(ZQ_MEM_ELE)));
        if (!record) {
            *failure_code = 2;
            return nullptr;
        }
    }
    void* block = zeroed ? sys.allocate_zeroed(1, size) : sys.allocate(size);
    if (!block) {
        if (record) {
            sys.release(record);
        }
        *failure_code = block_failure_code;
        return nullptr;
    }
    if (accounted != 0) {
        // Heads and nodes count their fixed accounted size, whatever their
        // real size on this machine.
        count_in(static_cast<u32>(accounted));
        return block;
    }
    if (record) {
        record->name[0] = '\0';
        record->block = block;
        record->size = static_cast<s32>(size);
        s32 before = zq_list_count(records);
        zq_list_append(records, record);
        if (zq_list_count(records) == before) {
            // The record's node could not be allocated; a block nobody can
            // find again would leak its record and skew the total for good.
            sys.release(record);
            sys.release(block);
            *failure_code = 2;
            return nullptr;
        }
        count_in(ZQ_MEM_RECORD_BYTES);
    }
    count_in(static_cast<u32>(size));
    return block;
}

void* tracked_allocation(size_t size, bool zeroed, s32 block_failure_code) {
    s32 failure_code = 0;
    void* block = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(memory_lock);
        block = allocate_locked(size, zeroed, block_failure_code, &failure_code);
    }
    // Reported outside the lock: an alert box waits for the user, and the
    // timer thread must not wait with it.
    if (!block) {
        report(failure_code);
    }
    return block;
}

}  // namespace

s32 zq_mem_init(const ZQ_CONFIG* config) {
    std::lock_guard<std::recursive_mutex> hold(memory_lock);
    memory_config = config;
    memory_module_id = zq_error_register("Memory", zq_error_table(memory_messages));
    total = 0;
    zq_list_create(&records);
    return 1;
}

// Runs at shut-down, after the timer has stopped: its boxes may hold the lock.
s32 zq_mem_deinit() {
    std::lock_guard<std::recursive_mutex> hold(memory_lock);
    char line[256];
    if (records) {
        for (ZQ_LIST_NODE* node = records->first; node; node = node->next) {
            auto* record = static_cast<ZQ_MEM_ELE*>(node->data);
            snprintf(line, sizeof line, "Name: '%s' Size: '%d'", record->name, static_cast<int>(record->size));
            if (alerts_enabled()) {
                zq_message_box(line, "Memory Info", 0);
            }
        }
        // The records are the module's own; the blocks stay the caller's.
        ZQ_LIST* releasing = records;
        records = nullptr;
        for (ZQ_LIST_NODE* node = releasing->first; node; node = node->next) {
            sys.release(node->data);
        }
        zq_list_destroy(releasing);
    }
    if (total == 0) {
        return 1;
    }
    if (total > 0) {
        snprintf(line, sizeof line, "Memory not all freed: %ld bytes left", static_cast<long>(total));
    } else {
        snprintf(line, sizeof line, "More memory freed with zq_mem than allocated: %ld bytes", static_cast<long>(total));
    }
    if (alerts_enabled()) {
        zq_error_alert_text(line);
    }
    return 0;
}

void* zq_mem_malloc(u32 size) {
    return tracked_allocation(size, false, 1);
}

void* zq_mem_calloc(u32 count, u32 size) {
    // count x size must fit the 32-bit size the total and records keep.
    if (size != 0 && count > UINT32_MAX / size) {
        report(3);
        return nullptr;
    }
    return tracked_allocation(static_cast<size_t>(count) * size, true, 3);
}

void* zq_mem_realloc(void* block, u32 size) {
    if (!block) {
        report(4);
        return nullptr;
    }
    void* resized = nullptr;
    bool had_record = false;
    {
        std::lock_guard<std::recursive_mutex> hold(memory_lock);
        ZQ_MEM_ELE* record = find_record(block);
        had_record = record != nullptr;
        if (record) {
            count_out(record_cost(record));
        }
        // The C library frees a block resized to 0 and gives null, which
        // reads as a failed resize: the block keeps one byte instead.
        resized = sys.resize(block, size == 0 ? 1 : size);
        if (!resized) {
            // The old block stays valid but is no longer tracked or counted.
            if (record) {
                drop_record(record);
            }
            return nullptr;
        }
        count_in(size);
        if (record) {
            record->block = resized;
            record->size = static_cast<s32>(size);
            count_in(ZQ_MEM_RECORD_BYTES);
        }
    }
    // Boxes wait for the user: never hold the lock the timer thread needs.
    if (!had_record) {
        zq_error_alert_text("Trying to zq_mem_realloc() something that did not add with zq_mem_malloc()");
    }
    return resized;
}

s32 zq_mem_free(void* block) {
    if (!block) {
        report(0);
        return 1;
    }
    bool unknown_block = false;
    {
        std::lock_guard<std::recursive_mutex> hold(memory_lock);
        ZQ_MEM_ELE* record = nullptr;
        if (untracked_size == 0) {
            record = find_record(block);
            if (record) {
                count_out(record_cost(record));
                drop_record(record);
            }
        }
        sys.release(block);
        if (untracked_size != 0) {
            count_out(static_cast<u32>(untracked_size));
        } else {
            unknown_block = record == nullptr;
        }
    }
    if (unknown_block) {
        zq_error_alert_text("Warning, did not add with zq_malloc()");
    }
    return 0;
}

s32 zq_mem_set_name(void* block, const char* name) {
    std::lock_guard<std::recursive_mutex> hold(memory_lock);
    ZQ_MEM_ELE* record = find_record(block);
    if (record) {
        const char* text = name ? name : "";
        size_t n = strnlen(text, ZQ_MEM_NAME_SIZE - 1);
        memcpy(record->name, text, n);
        record->name[n] = '\0';
    }
    return 1;
}

s32 zq_mem_total() {
    std::lock_guard<std::recursive_mutex> hold(memory_lock);
    return total;
}

void zq_mem_set(void* dst, int value, u32 n) {
    memset(dst, value, n);
}

void* zq_mem_copy(void* dst, const void* src, u32 n) {
    return memcpy(dst, src, n);
}

s32 zq_mem_compare(const void* a, const void* b, u32 n) {
    int order = memcmp(a, b, n);
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}

void zq_mem_set_untracked_size(s32 size) {
    untracked_size = size;
}

void zq_mem_set_system(const ZQ_MEM_SYSTEM* system) {
    std::lock_guard<std::recursive_mutex> hold(memory_lock);
    sys = system ? *system : c_library;
}
