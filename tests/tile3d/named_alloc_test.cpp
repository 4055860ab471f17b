/*
 * Checks the allocator that records a name and size for its blocks, and the error boxes through
 * which it and the picture loader complain. The allocation tests make and free named blocks, then
 * compare the report written to memory.err with a text built here, or the last box with the
 * expected message. The table has a fixed number of slots, and a block beyond them is handed out
 * but not recorded. The box tests cover formatting, escaping, cutting, the title and the fatal
 * variant.
 */
#include "tile3d/named_alloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "messages.h"
#include "tile3d/error_box.h"
#include "tile3d/tile3d_fixture.h"

namespace {

// Builds the expected report from the live blocks in the order they were allocated. Sizes of 10
// and 20 give a count of 2 and a total of 30; an empty list still gives the heading, both dashed
// lines and two zeros.
std::string report(const std::vector<std::pair<std::string, int>>& live) {
    const std::string dashes(63, '-');
    std::string text = "* * * LIST OF MEMORY POINTERS NOT DEALLOCATED * * *\n" + dashes + "\n";
    int total = 0;
    for (const auto& [name, size] : live) {
        text += "Pointer name: " + name + " ** Size " + std::to_string(size) + " \n";
        total += size;
    }
    return text + dashes + "\n\n\nAmount of pointers not deallocated " + std::to_string(live.size()) +
           "\n\nTotal non deallocated memory " + std::to_string(total);
}

class NamedAllocTest : public Tile3dTest {
protected:
    // The whole file is compared, so a report must replace the one before it, not follow it.
    static std::string report_text() {
        zq_mem_alooc_report();
        return read_through_module("memory.err");
    }
};

TEST_F(NamedAllocTest, TheReportListsWhatIsLiveAndNothingOnceAllIsFreed) {
    void* tiles = zq_mem_alooc(10, "tiles in load level");
    void* cua = zq_mem_alooc(20, "cua in init 3d engine");
    EXPECT_EQ(report_text(), report({{"tiles in load level", 10}, {"cua in init 3d engine", 20}}));
    zq_mem_alooc_free(tiles);
    EXPECT_EQ(report_text(), report({{"cua in init 3d engine", 20}}));
    zq_mem_alooc_free(cua);
    EXPECT_EQ(report_text(), report({}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(NamedAllocTest, The4001stBlockIsReturnedUntrackedAfterOneBox) {
    std::vector<u8*> blocks;
    // Runs one step past the table: the pass with i equal to NAMED_ALLOC_SLOTS finds no free slot
    // and must raise the first box.
    for (int i = 0; i <= NAMED_ALLOC_SLOTS; ++i) {
        blocks.push_back(static_cast<u8*>(zq_mem_alooc(16, "block")));
        ASSERT_NE(blocks.back(), nullptr);
        ASSERT_EQ(boxes().size(), i < NAMED_ALLOC_SLOTS ? 0u : 1u) << i;
    }
    EXPECT_EQ(last_box(), "Error: Cant handle more pointers...");
    // Writing to the block shows that it is real memory although no slot records it.
    std::memset(blocks.back(), 0xAB, 16);
    // The table does not know the last one: freeing it is refused.
    zq_mem_alooc_free(blocks.back());
    EXPECT_EQ(last_box(), "Error: trying to free a pointer that was not allocated with zq_mem_alooc");
    // An unrecorded block has to go back through the plain allocator. It is then taken off the
    // list, or the loop below would raise a third box.
    zq_mem_free(blocks.back());
    blocks.pop_back();
    for (u8* block : blocks) zq_mem_alooc_free(block);
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(NamedAllocTest, MisusedFreesAreReportedAndFreeNothing) {
    void* block = zq_mem_alooc(8, "twice");
    const s32 total = zq_mem_total();
    zq_mem_alooc_free(block);
    EXPECT_LT(zq_mem_total(), total);
    // Serves twice: as the total that must not change, and as an address on the stack that the
    // allocator did not hand out.
    s32 freed_total = zq_mem_total();
    const struct {
        void* block;
        const char* text;
    } cases[] = {
        {block, "Error: trying to free a pointer that was not allocated with zq_mem_alooc"},
        {nullptr, "Error: Trying to free a NULL pointer"},
        {&freed_total, "Error: trying to free a pointer that was not allocated with zq_mem_alooc"},
    };
    for (const auto& c : cases) {
        zq_mem_alooc_free(c.block);
        EXPECT_EQ(last_box(), c.text);
        EXPECT_EQ(zq_mem_total(), freed_total);
    }
}

TEST_F(NamedAllocTest, AFailedAllocationIsReportedAndGivesNull) {
    // Makes allocation fail from the next call on. It is restored before the report, which must
    // then be empty: the failed request took no slot.
    FailingAllocator::fail_from_call(1);
    EXPECT_EQ(zq_mem_alooc(64, "too much"), nullptr);
    FailingAllocator::restore();
    EXPECT_EQ(last_box(), "Error: Cant allocate more memory");
    EXPECT_EQ(report_text(), report({}));
}

using ErrorBoxTest = Tile3dTest;

// The box reads the prefix and the formatted message, under the game's
// title (the text's own "Error: " is not doubled by a caption); bytes
// outside printable ASCII show as \xNN and a text too long for the box is
// cut, ending in "...".
TEST_F(ErrorBoxTest, TheTextIsThePrefixAndTheMessageEscapedAndCut) {
    error_box("Bitmap name already exist : %s", "FLOOR");
    EXPECT_EQ(last_box(), "Error: Bitmap name already exist : FLOOR");
    error_box("You cant have more than %i frames in animated bitmap : %s", 40, "FIRE");
    EXPECT_EQ(last_box(), "Error: You cant have more than 40 frames in animated bitmap : FIRE");
    // The newline passes through unescaped, and "[2J" stays because its characters are printable.
    error_box("Cant open the file : %s", "A\x01\x1B[2J\xFF.PCX\nnext line");
    EXPECT_EQ(last_box(), "Error: Cant open the file : A\\x01\\x1B[2J\\xFF.PCX\nnext line");
    const std::string path(2000, 'p');
    error_box("Cant open the file : %s", path.c_str());
    // ZQ_BOX_TEXT_SIZE counts the terminator: SIZE - 4 characters, three dots and the zero fill it
    // exactly.
    EXPECT_EQ(last_box(), ("Error: Cant open the file : " + path).substr(0, ZQ_BOX_TEXT_SIZE - 4) + "...");
    char title[] = "Beetle Burrows";
    ZQ_DISPLAY_CONFIG config{};
    config.title = title;
    // The configuration lives on this function's stack, so the global pointer is cleared again
    // before the test ends.
    zq_display_state.config = &config;
    error_box("Too many bitmaps");
    zq_display_state.config = nullptr;
    EXPECT_EQ(boxes().back().title, "Beetle Burrows");
    MSG close;
    while (PeekMessage(&close, nullptr, 0, 0, PM_REMOVE)) {}  // the close it asked for
}

TEST_F(ErrorBoxTest, AFatalBoxEndsTheProgramWithTheFailureCode) {
    expect_fatal([] { fatal_error("Too many bitmaps"); }, "Error: Too many bitmaps");
    EXPECT_TRUE(zq_display_failed());
}

}  // namespace
