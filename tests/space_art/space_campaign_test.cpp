// The space game's waves: the generator's check of a levels file, and the
// generated campaign read by the game's own reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"  // read_text
#include "shell/data_lines.h"
#include "shell/game_data_folder.h"
#include "spacegame/levels_file.h"
#include "spacegame_levels.h"
#include "test_paths.h"
#include "tile3d/tile3d_fixture.h"

namespace {

std::vector<std::string> wave(const std::string& type, const std::vector<std::string>& enemies,
                              const std::string& kinds = "0123334555", const std::string& chance = "85") {
    return {"!" + type, "@38", "#15", "$" + chance, "%" + kinds, "^" + enemies[0], "&" + enemies[1],
            "*" + enemies[2], "(" + enemies[3]};
}

const std::vector<std::string> kGrid = {"AAAAAAAAAA", "  BBBBBB  ", "CCCCCCCCCC", "ZZZZZZZZZZ"};
const std::vector<std::string> kRings = {"ABCDEFGHIJKLMNOP", "QRSTUVWXYZAB", "CDEF  IJ", "KLMN"};

// `count` waves, alternating grids and rings, with `last` in place of the
// last wave when given.
std::vector<std::string> campaign(int count, const std::vector<std::string>& last = {}) {
    std::vector<std::string> lines = {"- a comment", ""};
    for (int i = 0; i < count; ++i) {
        const std::vector<std::string> w =
            i == count - 1 && !last.empty() ? last : i % 2 ? wave("2", kRings) : wave("1", kGrid);
        lines.insert(lines.end(), w.begin(), w.end());
    }
    return lines;
}

TEST(SpaceLevelsCheck, CountsTheWavesOfACampaign) {
    size_t bad = 0;
    std::string what;
    EXPECT_EQ(count_space_levels(campaign(20), bad, what), 20) << what;
    EXPECT_EQ(count_space_levels(campaign(48), bad, what), 48) << what;
}

TEST(SpaceLevelsCheck, RefusesWhatTheGameWouldNotPlay) {
    std::vector<std::string> missing_key = campaign(20);
    missing_key.erase(missing_key.begin() + 2 + 3);  // the first wave's '$'
    const struct {
        const char* name;
        std::vector<std::string> lines;
        size_t bad_line;  // index in lines; lines.size() for the file as a whole
    } cases[] = {
        {"too few waves", campaign(19), 0},
        {"too many waves", campaign(49), 0},
        {"a key missing", missing_key, 2 + 3},
        {"a formation of 3", campaign(20, wave("3", kGrid)), 2 + 19 * 9},
        {"a grid line of 9", campaign(20, wave("1", {"AAAAAAAAA", kGrid[1], kGrid[2], kGrid[3]})), 2 + 19 * 9 + 5},
        {"a ring line of 10", campaign(20, wave("2", {kRings[0], kRings[1], kRings[2], "KLMNOPQRST"})), 2 + 19 * 9 + 8},
        {"a lower-case enemy", campaign(20, wave("1", {"aAAAAAAAAA", kGrid[1], kGrid[2], kGrid[3]})), 2 + 19 * 9 + 5},
        {"a bomb kind of 6", campaign(20, wave("1", kGrid, "0126")), 2 + 19 * 9 + 4},
        {"no bomb kinds", campaign(20, wave("1", kGrid, "")), 2 + 19 * 9 + 4},
        {"199 bomb kinds and one", campaign(20, wave("1", kGrid, std::string(200, '0'))), 2 + 19 * 9 + 4},
        {"a chance of 0", campaign(20, wave("1", kGrid, "0", "0")), 2 + 19 * 9 + 3},
        {"a chance of 101", campaign(20, wave("1", kGrid, "0", "101")), 2 + 19 * 9 + 3},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = c.lines;
        size_t bad = 12345;
        std::string what;
        EXPECT_EQ(count_space_levels(lines, bad, what), -1) << c.name;
        EXPECT_EQ(bad, c.bad_line == 0 ? lines.size() : c.bad_line) << c.name << ": " << what;
        EXPECT_FALSE(what.empty()) << c.name;
    }
    std::vector<std::string> unclosed = campaign(21);
    unclosed.pop_back();
    size_t bad = 0;
    std::string what;
    EXPECT_EQ(count_space_levels(unclosed, bad, what), -1);
    EXPECT_EQ(bad, unclosed.size());
}

// Runs in the generated data folder, as the game does.
class GeneratedCampaignTest : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("spacegame", "DATA/LEVELS.TXT"));
    }
    void TearDown() override {
        Free_Levels();
        release_data_lines();
        Tile3dTest::TearDown();
    }
};

TEST_F(GeneratedCampaignTest, EveryLineEndsInCrLf) {
    const std::string text = read_text("DATA/LEVELS.TXT");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_EQ(text[i - 1], '\r') << "at byte " << i;
        }
    }
}

TEST_F(GeneratedCampaignTest, TheGameReadsACampaignThatGrowsHarder) {
    Levels_Init();
    ASSERT_TRUE(boxes().empty()) << last_box();
    // Every wave the table holds is used, so the default wave, a plain
    // grid easier than any late wave, comes as late as it can.
    ASSERT_EQ(level_count, kSpaceMostLevels);
    int rings = 0;
    for (s32 level = 1; level <= level_count; ++level) rings += LevelTable[level].type == FORMATION_RINGS;
    EXPECT_GE(rings, 8) << "ring waves among the grids";
    EXPECT_GE(level_count - rings, 20);
    // Each sixth of the campaign is harder than the one before: its swarm
    // faster, its bombs more frequent.
    constexpr s32 kParts = 6;
    const auto part = [](s32 q, auto field) {
        double sum = 0;
        const s32 first = 1 + q * level_count / kParts, last = (q + 1) * level_count / kParts;
        for (s32 level = first; level <= last; ++level) sum += field(LevelTable[level]);
        return sum / (last - first + 1);
    };
    const auto speed = [](const LevelInfo& l) { return l.speed; };
    const auto bombs_per_unit = [](const LevelInfo& l) { return l.bomb_chance / 100.0 / l.bomb_interval; };
    for (s32 q = 1; q < kParts; ++q) {
        EXPECT_GT(part(q, speed), part(q - 1, speed)) << "part " << q;
        EXPECT_GT(part(q, bombs_per_unit), part(q - 1, bombs_per_unit)) << "part " << q;
    }
    // The first wave drops only plain bombs; the hunters (K..Z) and the
    // splitting bombs come in later.
    EXPECT_STREQ(LevelTable[1].bomb_kinds, "0");
    for (const char* line : LevelTable[1].lines)
        EXPECT_EQ(std::string(line).find_first_of("KLMNOPQRSTUVWXYZ"), std::string::npos);
    EXPECT_NE(std::string(LevelTable[level_count].bomb_kinds).find('5'), std::string::npos);
    // Every swarmer the scene draws flies in some wave.
    std::string letters;
    for (s32 level = 1; level <= level_count; ++level)
        for (const char* line : LevelTable[level].lines) letters += line;
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_NE(letters.find(c), std::string::npos) << "swarmer " << c;
}

}  // namespace
