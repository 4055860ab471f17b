// Linked lists: a singly linked list of untyped data pointers with a built-in
// iteration cursor. Heads and nodes come from the memory module in its
// untracked mode.
//
// Iteration: zq_list_rewind, then zq_list_next while zq_list_more gives 1.
// The cursor moves past a node before its data is returned, so the element
// just returned may be removed while iterating. Removing the node under the
// cursor moves the cursor on, and clear and destroy reset it.
#pragma once

#include "engine/error.h"
#include "engine/types.h"

struct ZQ_LIST_NODE {
    s32 owns_data;  // nonzero: clearing the list frees the data
    void* data;
    ZQ_LIST_NODE* next;
};

struct ZQ_LIST {
    ZQ_LIST_NODE* first;
    s32 count;
    ZQ_LIST_NODE* cursor;  // what zq_list_next returns next; null when done
};

// Every operation taking a list raises code 3 for a null list and gives its
// failure result (0, null or -1).
s32 zq_list_init(const ZQ_CONFIG* config);
void zq_list_deinit();
// 1, or 0 with *out null (code 0) when the head cannot be allocated.
s32 zq_list_create(ZQ_LIST** out);
void zq_list_destroy(ZQ_LIST* list);
void zq_list_append(ZQ_LIST* list, void* data);
void zq_list_push_front(ZQ_LIST* list, void* data);
// Unlinks the first node holding data (not the data itself): 1; else code 2, 0.
s32 zq_list_remove(ZQ_LIST* list, void* data);
s32 zq_list_count(ZQ_LIST* list);
void* zq_list_first(ZQ_LIST* list);
void* zq_list_last(ZQ_LIST* list);
void* zq_list_pop_front(ZQ_LIST* list);
void* zq_list_pop_back(ZQ_LIST* list);
// Reverses the order; null data are dropped.
void zq_list_reverse(ZQ_LIST* list);
// Clears dst, then appends every data of src in order. src == dst: nothing.
void zq_list_copy(ZQ_LIST* src, ZQ_LIST* dst);
void zq_list_clear(ZQ_LIST* list);
void zq_list_set_owns(ZQ_LIST* list, s32 flag);
void zq_list_validate(ZQ_LIST* list);
// No null check in these three; next only while more gives 1.
void zq_list_rewind(ZQ_LIST* list);
s32 zq_list_more(ZQ_LIST* list);
void* zq_list_next(ZQ_LIST* list);
