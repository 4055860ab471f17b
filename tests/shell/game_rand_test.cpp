/*
 * Checks where Game_Rand takes its numbers from: the runtime generator in play, the recorded table
 * during demo playback. The fixture lends its own table to the global Rand_Table, and load_demo
 * fills it and sets the count, the index and the playback flag that Game_Rand reads.
 */
#include <vector>

#include "crt_random.h"
#include "shell/game_rand.h"
#include "tile3d/tile3d_fixture.h"

namespace {

class GameRandTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        // The generator's state is shared by the whole process, so it is put back in the teardown
        // for later tests.
        saved_state_ = crt_rand_state();
        Rand_Table = table_;
    }
    void TearDown() override {
        // The table is a member of the fixture and goes away with it.
        Rand_Table = nullptr;
        rand_index = rand_count = 0;
        demo_playback = 0;
        level_start_timer = 0.0f;
        crt_set_rand_state(saved_state_);
        Tile3dTest::TearDown();
    }

    // A demo of `values` loaded for playback.
    void load_demo(const std::vector<u32>& values) {
        // No bound is checked here, so a demo may hold at most RAND_TABLE_SIZE values.
        for (size_t i = 0; i < values.size(); ++i) table_[i] = values[i];
        rand_count = static_cast<s32>(values.size());
        rand_index = 0;
        demo_playback = 1;
    }

    std::vector<s32> draw(int n) {
        std::vector<s32> out;
        for (int i = 0; i < n; ++i) out.push_back(Game_Rand());
        return out;
    }

    u32 table_[RAND_TABLE_SIZE] = {};
    u32 saved_state_ = 0;
};

TEST_F(GameRandTest, InPlayTheRuntimeGeneratorDraws) {
    crt_srand(1234);
    // A braced list is evaluated from left to right, so the three draws are stored in the order
    // they were made.
    const std::vector<s32> expected = {crt_rand(), crt_rand(), crt_rand()};
    crt_srand(1234);
    EXPECT_EQ(draw(3), expected);
}

// Whatever the runtime generator's seed, a demo replays its own values, top
// bit cleared, then zeros once they are used up.
TEST_F(GameRandTest, PlaybackReplaysTheRecordedValuesMaskedThenZeros) {
    const std::vector<u32> recorded = {7, 0x7FFFFFFF, 0x80000005, 0xFFFFFFFF, 12345};
    // Clearing the top bit turns 0x80000005 into 5 and 0xFFFFFFFF into 0x7FFFFFFF.
    const std::vector<s32> expected = {7, 0x7FFFFFFF, 5, 0x7FFFFFFF, 12345, 0, 0};
    for (unsigned seed : {1u, 99u}) {
        crt_srand(seed);
        load_demo(recorded);
        EXPECT_EQ(draw(7), expected) << seed;
        // Seven draws from five values leave the index at 5: the zeros do not advance it.
        EXPECT_EQ(rand_index, 5);
    }
}

TEST_F(GameRandTest, AnIndexOutsideTheTableGivesZero) {
    load_demo({1, 2, 3});
    // With the count above the index, only the table's own size can stop the read.
    rand_count = RAND_TABLE_SIZE + 5;  // a count the table cannot hold
    rand_index = RAND_TABLE_SIZE;
    EXPECT_EQ(Game_Rand(), 0);
    rand_index = -1;
    EXPECT_EQ(Game_Rand(), 0);
}

TEST_F(GameRandTest, AskingWhileTheLevelStartTimerRunsEndsTheProgram) {
    load_demo({1, 2});
    level_start_timer = 50.0f;
    expect_fatal([] { Game_Rand(); }, "Error: DORB!!");
    // The refused call used up no value, so the next draw is still the first one.
    EXPECT_EQ(rand_index, 0);
    level_start_timer = 0.0f;
    EXPECT_EQ(Game_Rand(), 1);
}

}  // namespace
