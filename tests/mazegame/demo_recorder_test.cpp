// The demo recorder on a small level of its own: a demo it records (and
// checks by replaying its file) carries the head the plan gives, the bot's
// step bytes and the values the ghosts drew; plans the world lists do not
// back are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor_font_writer.h"
#include "maze_demo_recorder.h"
#include "maze_play_fixture.h"
#include "platform/scratch_dir.h"
#include "text_file_writer.h"

namespace {

// The open cells join in loops with no dead end, so whoever walks here can go on without turning
// back and meets crossings where a way must be chosen.
const std::vector<std::string> kLevel = {
    "###########",
    "#ooooooooo#",
    "#o#o#o#o#o#",
    "#ooooEoooo#",
    "#o#o###o#o#",
    "#ooooPoooo#",
    "###########",
};
constexpr int kSteps = 3000;

// Reads four bytes, lowest first: B8 0B 00 00 gives 0x0BB8, or 3000. The last byte is made
// unsigned before its shift, since a value of 0x80 or more would reach the sign bit of an int. The
// caller makes sure that at + 3 lies inside the vector.
uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

class DemoRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // The relative DATA paths below resolve in the scratch folder only after this change.
        std::filesystem::current_path(scratch_.path());
        write_maze(kLevel);
        write_play_definition(kLevel);
        std::filesystem::create_directories("DATA");
        ASSERT_TRUE(save_colour_tables("DATA/TRANSP.TAB", std::vector<ColourTable>(5, ColourTable(kColourTableBytes, 0))));
        ASSERT_TRUE(save_editor_font("DATA/FONT.DAT", editor_font_glyphs()));
        // Each world lists one level, TEST, so level 1 of worlds 1 to 3 is all that a plan can
        // name.
        for (int w = 1; w <= 3; ++w) {
            const std::vector<std::string> list = {"@WORLD " + std::to_string(w), "#TEST NONE.S3M 100"};
            ASSERT_TRUE(save_text_file("DATA/WORLD" + std::to_string(w) + ".DAT", list));
        }
    }
    // Runs before scratch_ is destroyed, so its folder is no longer the current one by then.
    void TearDown() override { std::filesystem::current_path(previous_); }

    ScratchDir scratch_;
    std::filesystem::path previous_;
};

TEST_F(DemoRecorderTest, ADemoCarriesThePlansHeadTheBotsStepsAndTheValuesDrawn) {
    std::vector<uint8_t> file;
    std::string error;
    {
        MazeDemoRecorder recorder(scratch_.path());
        ASSERT_TRUE(recorder.record({"TEST", 2, 1, 3, 7, kSteps}, file, error)) << error;
    }
    // The head is 1 + 3 * 2 + 4 + 4 = 15 bytes; a shorter file would make the reads below run past
    // its end.
    ASSERT_GE(file.size(), 15u);
    EXPECT_EQ(file[0], 1);  // world 2
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(file[1 + 2 * w], 1) << "level of world " << w;
        EXPECT_EQ(file[2 + 2 * w], 3) << "lap of world " << w;
    }
    EXPECT_EQ(u32_at(file, 7), static_cast<uint32_t>(kSteps));
    const uint32_t values = u32_at(file, 11);
    EXPECT_GT(values, 0u);  // the ghosts chose their ways
    // Guards the loops below: step bytes start at 15, values at 15 + 3000 = 3015, four bytes each.
    ASSERT_EQ(file.size(), 15 + kSteps + 4 * static_cast<size_t>(values));
    std::set<uint8_t> directions;
    int jumps = 0;
    for (int i = 0; i < kSteps; ++i) {
        directions.insert(file[15 + i] & 0x0F);
        jumps += (file[15 + i] & STEP_JUMP) != 0;
    }
    EXPECT_EQ(directions.size(), 4u) << "the bot went every way";
    EXPECT_GT(jumps, 0);
    for (uint32_t i = 0; i < values; ++i) EXPECT_LT(u32_at(file, 15 + kSteps + 4 * i), 0x80000000u);
}

TEST_F(DemoRecorderTest, PlansTheWorldListsDoNotBackAreRefused) {
    // Each plan breaks one rule only, so the expected reason is the only one that fits.
    const struct {
        MazeDemoPlan plan;
        const char* reason;
    } cases[] = {
        {{"OTHER", 1, 1, 1, 7, 100}, "the world list names TEST there"},
        {{"TEST", 1, 2, 1, 7, 100}, "world 1 has no level 2"},
        {{"TEST", 4, 1, 1, 7, 100}, "the world is 1 to 3"},
        {{"TEST", 1, 1, 0, 7, 100}, "the lap is 1 to 255"},
        {{"TEST", 1, 1, 1, 7, 0}, "a demo has 1 to 19998 steps"},
    };
    MazeDemoRecorder recorder(scratch_.path());
    for (const auto& c : cases) {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_FALSE(recorder.record(c.plan, file, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
        EXPECT_TRUE(file.empty());
    }
}

}  // namespace
