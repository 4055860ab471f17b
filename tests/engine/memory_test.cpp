/*
 * Checks the engine's allocator: the running byte total, the record kept for each tracked block,
 * the leak report and the behaviour when the system allocator fails. Blocks come from the zq_mem
 * calls, and tests compare zq_mem_total() with the sum they expect; shut_down() then turns the
 * records still held into message boxes, which boxes() collects. Records are gone after
 * shut_down(), so tests release leaked blocks afterwards, usually with plain free().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine_fixture.h"

namespace {

constexpr s32 kMemoryModule = 2;  // Error, Linked List, Memory, String

class MemoryTest : public EngineTest {
protected:
    // One tracked block costs its size, its record and the record's node.
    static constexpr s32 tracked(s32 size) { return size + ZQ_MEM_RECORD_BYTES + ZQ_MEM_LIST_NODE_BYTES; }
};

TEST_F(MemoryTest, TotalCountsBlocksRecordsAndTheTrackingList) {
    // With no block allocated, the total is the 20 byte head of the tracking list.
    EXPECT_EQ(zq_mem_total(), 20);
    void* a = zq_mem_malloc(100);
    ASSERT_NE(a, nullptr);
    // A record takes 88 bytes and its node 12, so 100 requested bytes cost 200 and the total reads
    // 220.
    EXPECT_EQ(zq_mem_total(), 20 + tracked(100));
    void* b = zq_mem_calloc(3, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(zq_mem_total(), 20 + tracked(100) + tracked(15));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(static_cast<u8*>(b)[i], 0);
    EXPECT_EQ(zq_mem_free(a), 0);
    EXPECT_EQ(zq_mem_free(b), 0);
    EXPECT_EQ(zq_mem_total(), 20);
    void* empty = zq_mem_malloc(0);  // a size of 0 is not refused
    EXPECT_EQ(zq_mem_total(), 20 + tracked(0));
    zq_mem_free(empty);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MemoryTest, LeakReportNamesEachBlockAndTheBytesLeft) {
    memory_config_.show_errors = 1;
    void* named = zq_mem_malloc(100);
    void* unnamed = zq_mem_malloc(7);
    zq_mem_set_name(named, "tiles in load level");
    EXPECT_EQ(shut_down(), 0);
    // One box per leaked block, in order of allocation, then one for the sum.
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[0].title, "Memory Info");
    EXPECT_EQ(boxes()[0].text, "Name: 'tiles in load level' Size: '100'");
    EXPECT_EQ(boxes()[0].icon, host::BoxIcon::None);
    EXPECT_EQ(boxes()[1].text, "Name: '' Size: '7'");
    EXPECT_EQ(boxes()[2].title, "Alert");
    // 100 + 7 for the blocks and 2 * 88 for their records. The tracking list's head and nodes are
    // already out of the total by then.
    EXPECT_EQ(boxes()[2].text, "Memory not all freed: 283 bytes left");

    // The records are gone: freeing now warns, and still frees.
    zq_mem_free(named);
    zq_mem_free(unnamed);
    ASSERT_EQ(boxes().size(), 5u);
    EXPECT_EQ(boxes()[3].text, "Warning, did not add with zq_malloc()");
}

TEST_F(MemoryTest, LeakReportIsSilentWithAlertsOff) {
    void* block = zq_mem_malloc(100);
    EXPECT_EQ(shut_down(), 0);
    EXPECT_TRUE(boxes().empty());
    // The record went with the shutdown, so zq_mem_free() would show a warning box; free()
    // releases the memory without one.
    free(block);
}

TEST_F(MemoryTest, TheForceFlagShowsTheLeakReport) {
    // show_errors stays off in this test, so the flag alone brings up the boxes.
    zq_error_set_force(1);
    void* block = zq_mem_malloc(100);
    EXPECT_EQ(shut_down(), 0);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0].title, "Memory Info");
    free(block);
}

TEST_F(MemoryTest, MoreFreedThanAllocatedIsReported) {
    memory_config_.show_errors = 1;
    // Freeing in untracked mode what was never counted drives the total below 0.
    zq_mem_set_untracked_size(12);
    // With an untracked size set, a free subtracts that size without looking for a record, hence
    // no foreign block warning: 20 - 12 = 8.
    zq_mem_free(malloc(4));
    zq_mem_set_untracked_size(0);
    EXPECT_EQ(zq_mem_total(), 8);
    zq_mem_set_untracked_size(20);
    zq_mem_free(malloc(4));
    zq_mem_set_untracked_size(0);
    EXPECT_EQ(shut_down(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    // The second free takes the total from 8 to -12, and the shutdown subtracts the tracking
    // list's 20 byte head: -32.
    EXPECT_EQ(boxes()[0].text, "More memory freed with zq_mem than allocated: -32 bytes");
}

TEST_F(MemoryTest, ForeignBlocksWarnWhateverTheFlagsAndAreStillHandled) {
    // A foreign block's size is unknown, so freeing it leaves the total alone. The same holds for
    // grown below, whose 64 bytes stay counted.
    zq_mem_free(malloc(16));
    void* grown = zq_mem_realloc(malloc(16), 64);
    ASSERT_NE(grown, nullptr);
    memset(grown, 1, 64);
    zq_mem_free(grown);
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[0].title, "Alert");
    EXPECT_EQ(boxes()[0].text, "Warning, did not add with zq_malloc()");
    EXPECT_EQ(boxes()[1].text, "Trying to zq_mem_realloc() something that did not add with zq_mem_malloc()");
    EXPECT_EQ(boxes()[2].text, "Warning, did not add with zq_malloc()");
    EXPECT_EQ(zq_mem_total(), 20 + 64);  // the foreign resize counts its new size
    zq_mem_set_untracked_size(64);       // settle the books for the fixture
    zq_mem_free(malloc(1));
    zq_mem_set_untracked_size(0);
}

TEST_F(MemoryTest, NullPointersGiveTheirCodes) {
    // A result of 1 means failure and 0 success. The error code is 0 in this case, so the result
    // and the module have to be checked as well.
    EXPECT_EQ(zq_mem_free(nullptr), 1);
    EXPECT_EQ(zq_error_current_module(), kMemoryModule);
    EXPECT_EQ(zq_error_current_code(), 0);
    // Unlike the C library's realloc, a null pointer is an error here and not a request for a new
    // block.
    EXPECT_EQ(zq_mem_realloc(nullptr, 10), nullptr);
    EXPECT_EQ(zq_error_current_code(), 4);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MemoryTest, ReallocKeepsTheRecordAndTheContents) {
    auto* block = static_cast<char*>(zq_mem_malloc(8));
    memcpy(block, "abcdefg", 8);
    zq_mem_set_name(block, "text");
    // The block may move, but its record follows: the name survives, and only the size part of the
    // cost changes, giving 20 + 4000 + 100.
    block = static_cast<char*>(zq_mem_realloc(block, 4000));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abcdefg");
    EXPECT_EQ(zq_mem_total(), 20 + tracked(4000));
    memory_config_.show_errors = 1;
    EXPECT_EQ(shut_down(), 0);
    EXPECT_EQ(boxes()[0].text, "Name: 'text' Size: '4000'");
    free(block);
}

// Size 0 keeps the block alive and tracked, as zq_mem_malloc(0) does, so
// the caller frees it once; null is left to mean a failed resize.
TEST_F(MemoryTest, ReallocToZeroKeepsATrackedBlockThatIsFreedOnce) {
    void* block = zq_mem_malloc(64);
    zq_mem_set_name(block, "shrunk");
    block = zq_mem_realloc(block, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(zq_mem_total(), 20 + tracked(0));
    block = zq_mem_realloc(block, 16);  // and it grows again
    ASSERT_NE(block, nullptr);
    memset(block, 5, 16);
    EXPECT_EQ(zq_mem_total(), 20 + tracked(16));
    memory_config_.show_errors = 1;
    // Shrinks to 0 once more so that the free below acts on a block of size 0; a lost record would
    // show up as a warning box.
    block = zq_mem_realloc(block, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(zq_mem_free(block), 0);
    EXPECT_EQ(zq_mem_total(), 20);
    EXPECT_TRUE(boxes().empty()) << "the block kept its record";
}

TEST_F(MemoryTest, NamesAreCutAt79CharactersAndGoToTheOldestRecord) {
    memory_config_.show_errors = 1;
    void* block = zq_mem_malloc(1);
    EXPECT_EQ(zq_mem_set_name(block, std::string(100, 'x').c_str()), 1);
    int local = 0;
    // The address has no record, yet the result is still 1, so success does not prove that a name
    // was stored. The block keeps its own name, as the report shows.
    EXPECT_EQ(zq_mem_set_name(&local, "nobody"), 1);
    EXPECT_EQ(shut_down(), 0);
    EXPECT_EQ(boxes()[0].text, "Name: '" + std::string(79, 'x') + "' Size: '1'");
    free(block);
}

struct AllocationFailure {
    const char* what;
    int failing_call;  // of the system allocator, counted from the request
    bool zeroed;
    // A failed record or node gives 2 for either function; a failed block gives 1 from malloc and
    // 3 from calloc.
    s32 code;
};

// Keeps the test names stable: without it they carry the case's raw bytes.
void PrintTo(const AllocationFailure& c, std::ostream* out) { *out << c.what; }

class MemoryFailureTest : public MemoryTest, public ::testing::WithParamInterface<AllocationFailure> {};

// The record, the block and the record's list node are the three system
// calls of a tracked allocation; any of them failing leaves nothing behind.
TEST_P(MemoryFailureTest, FailedAllocationLeavesNothingBehind) {
    const AllocationFailure& c = GetParam();
    FailingAllocator::fail_from_call(c.failing_call);
    void* block = c.zeroed ? zq_mem_calloc(4, 4) : zq_mem_malloc(16);
    // Restored before the checks, so only the request itself meets the failing allocator.
    FailingAllocator::restore();
    EXPECT_EQ(block, nullptr) << c.what;
    EXPECT_EQ(zq_error_current_module(), kMemoryModule);
    EXPECT_EQ(zq_error_current_code(), c.code) << c.what;
    EXPECT_EQ(zq_mem_total(), 20) << c.what;
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Calls, MemoryFailureTest,
                         ::testing::Values(AllocationFailure{"malloc record", 1, false, 2},
                                           AllocationFailure{"malloc block", 2, false, 1},
                                           AllocationFailure{"malloc record node", 3, false, 2},
                                           AllocationFailure{"calloc record", 1, true, 2},
                                           AllocationFailure{"calloc block", 2, true, 3},
                                           AllocationFailure{"calloc record node", 3, true, 2}),
                         [](const ::testing::TestParamInfo<AllocationFailure>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "malloc record" becomes "malloc_record".
                             std::string name = info.param.what;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

TEST_F(MemoryTest, CallocSizeOverflowIsRefused) {
    // The product is 2^32, which wraps to 0 in 32 bits. Unchecked, it would pass as a request for
    // 0 bytes, and that size is not refused.
    EXPECT_EQ(zq_mem_calloc(0x10000, 0x10000), nullptr);
    EXPECT_EQ(zq_error_current_code(), 3);
    EXPECT_EQ(zq_mem_total(), 20);
}

TEST_F(MemoryTest, FailedReallocDropsTheRecordAndKeepsTheOldBlock) {
    auto* block = static_cast<char*>(zq_mem_malloc(100));
    memset(block, 7, 100);
    FailingAllocator::fail_from_call(1);
    // Null does not mean the old block was released. The caller must still hold the old pointer,
    // so assigning the result straight over it would lose the memory.
    EXPECT_EQ(zq_mem_realloc(block, 200), nullptr);
    FailingAllocator::restore();
    EXPECT_EQ(zq_mem_total(), 20);
    EXPECT_EQ(block[99], 7);  // still valid
    EXPECT_TRUE(boxes().empty());
    zq_mem_free(block);  // untracked now: warns, and frees
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Warning, did not add with zq_malloc()");
}

// The music refill allocates on the timer thread while the main thread does.
TEST_F(MemoryTest, AllocationsFromTwoThreadsKeepTheBooks) {
    auto churn = [] {
        for (int i = 0; i < 2000; ++i) {
            // Sizes run from 0 to 63, so the resize to 32 both grows and shrinks blocks, empty
            // ones included.
            void* block = zq_mem_malloc(static_cast<u32>(i % 64));
            zq_mem_set_name(block, "churn");
            block = zq_mem_realloc(block, 32);
            zq_mem_free(block);
        }
    };
    std::thread other(churn);
    churn();
    other.join();
    // Read after the join, when both threads are done. A lost update would leave a total other
    // than 20, and a free that missed its record would leave a box.
    EXPECT_EQ(zq_mem_total(), 20);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MemoryTest, ByteHelpers) {
    unsigned char a[4] = {1, 2, 3, 0x80};
    unsigned char b[4] = {1, 2, 4, 0x01};
    EXPECT_EQ(zq_mem_compare(a, b, 2), 0);
    EXPECT_EQ(zq_mem_compare(a, b, 3), -1);
    EXPECT_EQ(zq_mem_compare(b, a, 3), 1);
    // 0x80 is 128 unsigned and so greater than 1; as a signed char it would be -128 and the result
    // would flip.
    EXPECT_EQ(zq_mem_compare(a + 3, b + 3, 1), 1);  // bytes compare unsigned
    zq_mem_set(a, 9, 3);
    EXPECT_EQ(a[2], 9);
    // The destination comes first and is also the result, as with memcpy.
    EXPECT_EQ(zq_mem_copy(b, a, 4), b);
    EXPECT_EQ(zq_mem_compare(a, b, 4), 0);
}

}  // namespace
