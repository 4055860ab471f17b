/*
 * Checks the engine's linked list through its C interface, looking at results, iteration order,
 * error codes and the byte total the engine keeps. Each test starts with one empty list, fills it
 * with addresses of the fixture's integers and reads it back with walk(). Iteration state lives in
 * the list itself as a cursor, so a rewind has to come before a traversal, and walk() moves the
 * same cursor the tests use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace {

constexpr s32 kListModule = 1;  // Error, Linked List, Memory, String

class ListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(zq_list_create(&list_), 1);
    }
    void TearDown() override {
        // The test may have destroyed the list itself and cleared the pointer. The list goes
        // before the base tear-down because its head counts in the engine's byte total.
        if (list_) zq_list_destroy(list_);
        EngineTest::TearDown();
    }

    void fill(std::initializer_list<int*> items) {
        for (int* item : items) zq_list_append(list_, item);
    }

    // Every data the list gives from a rewind to the end.
    std::vector<void*> walk() {
        std::vector<void*> seen;
        // Restarts any iteration under way and leaves the cursor at the end, so a test cannot call
        // this halfway through its own loop.
        zq_list_rewind(list_);
        while (zq_list_more(list_)) seen.push_back(zq_list_next(list_));
        return seen;
    }

    ZQ_LIST* list_ = nullptr;
    int a = 1, b = 2, c = 3, d = 4;
};

TEST_F(ListTest, HeadsAndNodesCountTheirFixedSizes) {
    // One 20 is the total before any list or block is made by a test, the other is the head of
    // list_. Each node adds 12, so three items give 40 + 36 = 76.
    EXPECT_EQ(zq_mem_total(), 20 + 20);
    fill({&a, &b, &c});
    EXPECT_EQ(zq_mem_total(), 40 + 3 * 12);
    EXPECT_EQ(zq_list_count(list_), 3);
    EXPECT_EQ(walk(), (std::vector<void*>{&a, &b, &c}));
    zq_list_destroy(list_);
    // Keeps TearDown from destroying the list a second time.
    list_ = nullptr;
    EXPECT_EQ(zq_mem_total(), 20);
}

TEST_F(ListTest, EndsAndPops) {
    EXPECT_EQ(zq_list_first(list_), nullptr);
    EXPECT_EQ(zq_list_last(list_), nullptr);
    EXPECT_EQ(zq_list_pop_front(list_), nullptr);
    EXPECT_EQ(zq_list_pop_back(list_), nullptr);
    fill({&a, &b, &c});
    zq_list_push_front(list_, &d);
    EXPECT_EQ(zq_list_first(list_), &d);
    EXPECT_EQ(zq_list_last(list_), &c);
    EXPECT_EQ(zq_list_pop_front(list_), &d);
    EXPECT_EQ(zq_list_pop_back(list_), &c);
    EXPECT_EQ(zq_list_count(list_), 2);
    EXPECT_EQ(walk(), (std::vector<void*>{&a, &b}));
}

TEST_F(ListTest, RemovingWhatNextJustReturnedVisitsEveryOtherElementOnce) {
    fill({&a, &b, &c, &d});
    std::vector<void*> seen;
    zq_list_rewind(list_);
    while (zq_list_more(list_)) {
        void* item = zq_list_next(list_);
        seen.push_back(item);
        // next has already moved the cursor past the item it returns, so removing that item does
        // not disturb the loop: a and c go, yet b and d are still visited.
        if (item == &a || item == &c) {
            EXPECT_EQ(zq_list_remove(list_, item), 1);
        }
    }
    EXPECT_EQ(seen, (std::vector<void*>{&a, &b, &c, &d}));
    EXPECT_EQ(walk(), (std::vector<void*>{&b, &d}));
}

// The node under the cursor is the one the next call would read: removing it
// (by remove or by a pop) moves the cursor on instead of leaving it on freed
// memory, and clearing the list ends the iteration.
TEST_F(ListTest, CursorNeverPointsAtAFreedNode) {
    fill({&a, &b, &c, &d});
    zq_list_rewind(list_);
    EXPECT_EQ(zq_list_next(list_), &a);
    // After a is returned the cursor stands on b. Removing b moves it to c, reading c moves it to
    // d, and popping d leaves nothing to read.
    EXPECT_EQ(zq_list_remove(list_, &b), 1);
    ASSERT_EQ(zq_list_more(list_), 1);
    EXPECT_EQ(zq_list_next(list_), &c);
    EXPECT_EQ(zq_list_pop_back(list_), &d);
    EXPECT_EQ(zq_list_more(list_), 0);

    zq_list_rewind(list_);
    // The list is now a, c with the cursor on a, so the pop has to carry the cursor to c.
    EXPECT_EQ(zq_list_pop_front(list_), &a);
    ASSERT_EQ(zq_list_more(list_), 1);
    EXPECT_EQ(zq_list_next(list_), &c);

    fill({&d});
    zq_list_rewind(list_);
    zq_list_clear(list_);
    EXPECT_EQ(zq_list_more(list_), 0);
    fill({&a});
    // An append does not revive an ended iteration; only a rewind would bring the cursor to the
    // new node.
    EXPECT_EQ(zq_list_more(list_), 0);
}

TEST_F(ListTest, RemovingAbsentDataFailsAndChangesNothing) {
    fill({&a, &b});
    EXPECT_EQ(zq_list_remove(list_, &c), 0);
    EXPECT_EQ(zq_error_current_module(), kListModule);
    EXPECT_EQ(zq_error_current_code(), 2);
    EXPECT_EQ(zq_list_count(list_), 2);
    EXPECT_EQ(walk(), (std::vector<void*>{&a, &b}));
}

TEST_F(ListTest, RemoveTakesTheFirstMatchOnly) {
    fill({&a, &b, &a});
    EXPECT_EQ(zq_list_remove(list_, &a), 1);
    EXPECT_EQ(walk(), (std::vector<void*>{&b, &a}));
}

TEST_F(ListTest, ClearFreesOwnedDataOnly) {
    void* owned = zq_mem_malloc(10);
    void* kept = zq_mem_malloc(10);
    zq_list_append(list_, owned);
    // Marks the nodes present at this moment, not the list as a whole, so later appends need
    // another call to be owned.
    zq_list_set_owns(list_, 1);
    zq_list_append(list_, kept);  // appended after set_owns: not owned
    zq_list_clear(list_);
    EXPECT_EQ(zq_list_count(list_), 0);
    EXPECT_EQ(zq_list_first(list_), nullptr);
    // 40 for the two list heads, then 10 for the block, 88 for its tracking record and 12 for that
    // record's node: 150 in total. Both nodes of list_ are gone.
    EXPECT_EQ(zq_mem_total(), 40 + 10 + 88 + 12);  // only `kept` is left
    zq_mem_free(kept);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ListTest, ReverseDropsNullData) {
    zq_list_append(list_, &a);
    zq_list_append(list_, nullptr);
    zq_list_append(list_, &b);
    // Reversing also frees the node holding null, so the count falls from 3 to 2 and the total to
    // 64.
    zq_list_reverse(list_);
    EXPECT_EQ(walk(), (std::vector<void*>{&b, &a}));
    EXPECT_EQ(zq_list_count(list_), 2);
    EXPECT_EQ(zq_mem_total(), 40 + 2 * 12);
}

TEST_F(ListTest, CopyReplacesTheTargetAndCopyOntoItselfDoesNothing) {
    ZQ_LIST* other = nullptr;
    ASSERT_EQ(zq_list_create(&other), 1);
    zq_list_append(other, &d);
    fill({&a, &b});
    // The source comes first and the target second: other loses d and receives a and b.
    zq_list_copy(list_, other);
    EXPECT_EQ(zq_list_count(other), 2);
    zq_list_copy(list_, list_);
    EXPECT_EQ(walk(), (std::vector<void*>{&a, &b}));
    zq_list_destroy(other);
}

TEST_F(ListTest, NullListGivesCodeThreeAndTheFailureResult) {
    // A null list counts as -1, which keeps it apart from an empty list's 0.
    EXPECT_EQ(zq_list_count(nullptr), -1);
    EXPECT_EQ(zq_list_remove(nullptr, &a), 0);
    EXPECT_EQ(zq_list_first(nullptr), nullptr);
    EXPECT_EQ(zq_list_last(nullptr), nullptr);
    EXPECT_EQ(zq_list_pop_front(nullptr), nullptr);
    EXPECT_EQ(zq_list_pop_back(nullptr), nullptr);
    for (void (*operation)(ZQ_LIST*) : {zq_list_destroy, zq_list_reverse, zq_list_clear, zq_list_validate}) {
        // Replaces the last error, so the checks below cannot pass on what an earlier call left
        // behind.
        zq_error_report(0, nullptr, 0);
        operation(nullptr);
        EXPECT_EQ(zq_error_current_module(), kListModule);
        EXPECT_EQ(zq_error_current_code(), 3);
    }
    zq_error_report(0, nullptr, 0);
    zq_list_copy(list_, nullptr);
    EXPECT_EQ(zq_error_current_code(), 3);
    zq_error_report(0, nullptr, 0);
    zq_list_append(nullptr, &a);
    EXPECT_EQ(zq_error_current_module(), kListModule);
    EXPECT_EQ(zq_list_count(list_), 0);
}

TEST_F(ListTest, FailedAllocationsAreResults) {
    FailingAllocator::fail_from_call(1);
    // Starts out non-null to show that a failed create writes null to its output. list_ keeps the
    // real pointer for TearDown.
    ZQ_LIST* failed = list_;
    EXPECT_EQ(zq_list_create(&failed), 0);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(zq_error_current_module(), kListModule);
    // 0 is a real code here, so the module number is what tells whose error it is.
    EXPECT_EQ(zq_error_current_code(), 0);
    zq_list_append(list_, &a);  // dropped without a report
    FailingAllocator::restore();
    EXPECT_EQ(zq_list_count(list_), 0);
    EXPECT_EQ(zq_mem_total(), 40);
}

}  // namespace
