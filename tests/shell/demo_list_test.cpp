/*
 * Checks how Read_Demo_Entry reads the playlist data/demos.dat. The fixture writes a list into its
 * scratch folder and reads entries in turn, each compared as one string of kind, name and still
 * time. Lists that cannot be played go through read_first under expect_fatal, since reading them
 * has to end the program with a message.
 */
#include <string>
#include <vector>

#include "shell/demo_list.h"
#include "text_file_writer.h"
#include "tile3d/tile3d_fixture.h"

namespace {

void read_first() {
    DemoEntry entry{};
    s32 index = 0;
    Read_Demo_Entry(&index, &entry);
}

class DemoListTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        std::filesystem::create_directories(scratch_.file("data"));
    }
    void TearDown() override {
        release_data_lines();
        Tile3dTest::TearDown();
    }

    void write_list(const std::vector<std::string>& lines) {
        ASSERT_TRUE(save_text_file(scratch_.file("data/demos.dat"), lines));
    }

    // The entries read in turn from `index`: kind, name and still time.
    std::vector<std::string> play(s32 index, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            // Cleared for every read, so nothing is carried over from the entry before.
            DemoEntry entry{};
            Read_Demo_Entry(&index, &entry);
            out.push_back(std::string(1, entry.kind) + entry.name + " " + std::to_string(int(entry.still_time)));
        }
        return out;
    }
};

TEST_F(DemoListTest, EntriesPlayInTurnAndTheListStartsOver) {
    // Three of the six lines are entries; the others take no number, so the fourth read is entry 0
    // again.
    write_list({"; the playlist", "#LEVEL\\DEMO1.DEM", "", "$500 LEVEL\\TITLE.PCX", "not an entry", "@DATA\\INTRO.FLC"});
    EXPECT_EQ(play(0, 5), (std::vector<std::string>{"#LEVEL\\DEMO1.DEM 0", "$LEVEL\\TITLE.PCX 500",
                                                    "@DATA\\INTRO.FLC 1", "#LEVEL\\DEMO1.DEM 0",
                                                    "$LEVEL\\TITLE.PCX 500"}));
    EXPECT_EQ(play(7, 1), (std::vector<std::string>{"#LEVEL\\DEMO1.DEM 0"}));  // past the end: entry 0
}

// Three characters for the ticks, as far as they are digits, one separator,
// then the path.
TEST_F(DemoListTest, StillPicturesTakeTheirTicksFromThreeCharacters) {
    // "5X9" stops at the X and gives 5, with '_' as the separator. "$1234B.PCX" gives 123, and the
    // 4 is the separator.
    write_list({"$5X9_A.PCX", "$1234B.PCX", "$007 C.PCX"});
    EXPECT_EQ(play(0, 3), (std::vector<std::string>{"$A.PCX 5", "$B.PCX 123", "$C.PCX 7"}));
}

TEST_F(DemoListTest, AMissingOrEmptyListEndsTheProgram) {
    expect_fatal(read_first,
                 "Error: Cant open demo file");
    // The second line has no kind character in front, so the list holds no entry.
    write_list({"; nothing to play", "DEMO1.DEM"});
    expect_fatal(read_first,
                 "Error: There should be at least 1 demo is demos.dat!");
}

TEST_F(DemoListTest, UnsafeOrMissingPathsEndTheProgram) {
    struct Case {
        std::string line, shown;
    };
    // "$500" has its ticks but nothing after them, so it names no file, just like a lone "#".
    const Case cases[] = {
        {"#..\\..\\etc\\passwd", "..\\..\\etc\\passwd"},
        {"@/tmp/x.flc", "/tmp/x.flc"},
        {"$500", "(an entry that names no file)"},
        {"#C:DEMO.DEM", "C:DEMO.DEM"},
        {"#", "(an entry that names no file)"},
    };
    for (const Case& c : cases) {
        write_list({c.line});
        expect_fatal(read_first,
                     "Error: Unsafe file name in demos.dat : " + c.shown);
    }
}

}  // namespace
