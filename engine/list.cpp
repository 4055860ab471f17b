/*
 * Keeps untyped pointers in singly linked nodes, with heads and nodes allocated through the memory
 * module. New nodes enter by append or push-front, and single nodes leave through one shared
 * unlink step that keeps the first pointer, the count and the cursor in agreement. There is no
 * tail pointer, so work at the back walks the whole chain. Reversal and copying are built from the
 * public operations and make fresh nodes around the same data pointers. Nothing here locks, so
 * callers sharing a list between threads must serialise access themselves.
 */
#include "engine/list.h"

#include "engine/memory.h"

namespace {

// The position of each text is the code given to report, so the order must stay as it is.
const char* const list_messages[] = {
    "Could not malloc list",
    "Could not free list",
    "Could not remove from list",
    "Passed NULL list pointer to list function",
};

s32 list_module_id = -1;
const ZQ_CONFIG* list_config = nullptr;

void report(s32 code) {
    zq_error_report(list_module_id, list_config, code);
}

// Heads and nodes are counted in the memory total but get no record, since a
// record would need a node of its own.
void* allocate_untracked(u32 size, s32 accounted) {
    // The size must be back at 0 before returning, or this thread's next ordinary allocation would
    // be made without a record.
    zq_mem_set_untracked_size(accounted);
    void* block = zq_mem_malloc(size);
    zq_mem_set_untracked_size(0);
    return block;
}

// The size must equal the one used at allocation, or the memory total drifts: a head adds 20 and
// must take off 20.
void release_untracked(void* block, s32 accounted) {
    zq_mem_set_untracked_size(accounted);
    zq_mem_free(block);
    zq_mem_set_untracked_size(0);
}

ZQ_LIST_NODE* new_node(void* data) {
    auto* node = static_cast<ZQ_LIST_NODE*>(allocate_untracked(sizeof(ZQ_LIST_NODE), ZQ_MEM_LIST_NODE_BYTES));
    if (node) {
        node->owns_data = 0;
        node->data = data;
        node->next = nullptr;
    }
    return node;
}

ZQ_LIST_NODE* last_node(ZQ_LIST* list) {
    ZQ_LIST_NODE* node = list->first;
    while (node && node->next) {
        node = node->next;
    }
    return node;
}

// Unlinks `node` (whose predecessor is `previous`, null for the first) and
// frees it. A cursor standing on it moves on so that the next zq_list_next
// never reads the freed node.
void unlink_node(ZQ_LIST* list, ZQ_LIST_NODE* previous, ZQ_LIST_NODE* node) {
    if (previous) {
        previous->next = node->next;
    } else {
        list->first = node->next;
    }
    // This has to come before the release, while node->next can still be read.
    if (list->cursor == node) {
        list->cursor = node->next;
    }
    list->count--;
    release_untracked(node, ZQ_MEM_LIST_NODE_BYTES);
}

}  // namespace

s32 zq_list_init(const ZQ_CONFIG* config) {
    list_config = config;
    list_module_id = zq_error_register("Linked List", zq_error_table(list_messages));
    zq_mem_set_untracked_size(0);
    return 1;
}

void zq_list_deinit() {}

s32 zq_list_create(ZQ_LIST** out) {
    auto* list = static_cast<ZQ_LIST*>(allocate_untracked(sizeof(ZQ_LIST), ZQ_MEM_LIST_HEAD_BYTES));
    if (!list) {
        *out = nullptr;
        report(0);
        return 0;
    }
    list->first = nullptr;
    list->count = 0;
    list->cursor = nullptr;
    *out = list;
    return 1;
}

void zq_list_destroy(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return;
    }
    zq_list_clear(list);
    release_untracked(list, ZQ_MEM_LIST_HEAD_BYTES);
}

void zq_list_append(ZQ_LIST* list, void* data) {
    if (!list) {
        report(3);
        return;
    }
    // A node that cannot be allocated is dropped without a report.
    ZQ_LIST_NODE* node = new_node(data);
    if (!node) {
        return;
    }
    ZQ_LIST_NODE* last = last_node(list);
    if (last) {
        last->next = node;
    } else {
        list->first = node;
    }
    // The count rises only once the node is linked; the memory module compares it before and after
    // an append to detect a dropped node.
    list->count++;
}

void zq_list_push_front(ZQ_LIST* list, void* data) {
    if (!list) {
        report(3);
        return;
    }
    ZQ_LIST_NODE* node = new_node(data);
    if (!node) {
        return;
    }
    node->next = list->first;
    list->first = node;
    list->count++;
}

// Compares addresses, not contents. With duplicates only the earliest node goes, and the data is
// not freed even when the node owns it.
s32 zq_list_remove(ZQ_LIST* list, void* data) {
    if (!list) {
        report(3);
        return 0;
    }
    ZQ_LIST_NODE* previous = nullptr;
    for (ZQ_LIST_NODE* node = list->first; node; previous = node, node = node->next) {
        if (node->data == data) {
            unlink_node(list, previous, node);
            return 1;
        }
    }
    report(2);
    return 0;
}

s32 zq_list_count(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return -1;
    }
    return list->count;
}

void* zq_list_first(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return nullptr;
    }
    // Null can mean an empty list or a stored null pointer; the count tells them apart.
    return list->first ? list->first->data : nullptr;
}

void* zq_list_last(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return nullptr;
    }
    ZQ_LIST_NODE* last = last_node(list);
    return last ? last->data : nullptr;
}

void* zq_list_pop_front(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return nullptr;
    }
    ZQ_LIST_NODE* node = list->first;
    if (!node) {
        return nullptr;
    }
    void* data = node->data;
    unlink_node(list, nullptr, node);
    return data;
}

void* zq_list_pop_back(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return nullptr;
    }
    ZQ_LIST_NODE* previous = nullptr;
    ZQ_LIST_NODE* node = list->first;
    if (!node) {
        return nullptr;
    }
    // Nodes have no back link, so the predecessor is carried along for the unlink.
    while (node->next) {
        previous = node;
        node = node->next;
    }
    void* data = node->data;
    unlink_node(list, previous, node);
    return data;
}

void zq_list_reverse(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return;
    }
    ZQ_LIST* reversed = nullptr;
    if (!zq_list_create(&reversed)) {
        return;
    }
    // For A, B, C the pops give C, B, A, which are appended in that order and copied back. The
    // loop tests the count because a popped null may be stored data. The nodes are new, so their
    // ownership flags are 0 afterwards.
    while (list->count != 0) {
        void* data = zq_list_pop_back(list);
        if (data) {
            zq_list_append(reversed, data);
        }
    }
    zq_list_copy(reversed, list);
    zq_list_destroy(reversed);
}

void zq_list_copy(ZQ_LIST* src, ZQ_LIST* dst) {
    if (!src || !dst) {
        report(3);
        return;
    }
    // Copying a list onto itself would clear it first and lose everything.
    if (src == dst) {
        return;
    }
    // Data that dst owns is freed here, and the copied nodes start without ownership, so src keeps
    // its own.
    zq_list_clear(dst);
    for (ZQ_LIST_NODE* node = src->first; node; node = node->next) {
        zq_list_append(dst, node->data);
    }
}

void zq_list_clear(ZQ_LIST* list) {
    if (!list) {
        report(3);
        return;
    }
    ZQ_LIST_NODE* node = list->first;
    while (node) {
        ZQ_LIST_NODE* next = node->next;
        // Owned data is freed with the untracked size at 0, so its record is found and dropped.
        if (node->owns_data) {
            zq_mem_free(node->data);
        }
        release_untracked(node, ZQ_MEM_LIST_NODE_BYTES);
        node = next;
    }
    list->first = nullptr;
    list->count = 0;
    list->cursor = nullptr;
}

// Marks only the nodes present now; later ones start at 0.
void zq_list_set_owns(ZQ_LIST* list, s32 flag) {
    if (!list) {
        report(3);
        return;
    }
    for (ZQ_LIST_NODE* node = list->first; node; node = node->next) {
        node->owns_data = flag;
    }
}

void zq_list_validate(ZQ_LIST* list) {
    if (!list) {
        report(3);
    }
}

void zq_list_rewind(ZQ_LIST* list) {
    list->cursor = list->first;
}

s32 zq_list_more(ZQ_LIST* list) {
    return list->cursor != nullptr ? 1 : 0;
}

void* zq_list_next(ZQ_LIST* list) {
    ZQ_LIST_NODE* node = list->cursor;
    // After the last node the cursor is null, so an element appended then is not visited until a
    // rewind.
    list->cursor = node->next;
    return node->data;
}
