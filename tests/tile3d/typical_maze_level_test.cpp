// The typical maze level that gen_mazegame writes into the maze game's data
// folder, loaded from there as the game loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_paths.h"
#include "tile3d/background.h"
#include "tile3d/colour_tables.h"
#include "tile3d/editor_font.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/level_fixture.h"
#include "tile3d/level_map.h"
#include "tile3d/renderer.h"
#include "tile3d/text_gaps.h"
#include "tile3d/viewport.h"

namespace {

constexpr const char* kDefinition = "LEVEL\\W01L01.DEF";
constexpr const char* kMap = "LEVEL\\W01L01.MAP";
constexpr int kColumns = 28, kRows = 39;  // the maze and the rim's 8 rows in front of it

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs in the generated data folder, as the game does; saves go to the
// test's own folder.
class TypicalMazeLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        saves_ = std::filesystem::current_path().string();
        const std::string data = TestDataDir() + "/mazegame";
        ASSERT_TRUE(std::filesystem::exists(data + "/LEVEL/W01L01.DEF")) << "run gen_mazegame first: " << data;
        std::filesystem::current_path(data);
    }

    void load(const char* map) {
        ASSERT_EQ(Load_Level(kDefinition, map, 1), 0);
        ASSERT_TRUE(boxes().empty()) << last_box();
    }

    std::string saves_;
};

TEST_F(TypicalMazeLevelTest, LoadsWithEverythingTheMazeGameLooksFor) {
    load(kMap);
    EXPECT_EQ(level_settings.world_width, kColumns);
    EXPECT_EQ(level_settings.world_height, kRows);
    EXPECT_EQ(level_settings.cell_size, 25);
    EXPECT_TRUE(panorama.loaded);

    int player_starts = 0, enemy_starts = 0, highest_wall = 0;
    for (int i = 0; i < kColumns * kRows; ++i) {
        player_starts += world[i].tile == 198;
        enemy_starts += world[i].tile == 199;
        if (world[i].tile != 0) highest_wall = std::max<int>(highest_wall, world[i].lower[0]);
    }
    EXPECT_EQ(player_starts, 1);
    EXPECT_EQ(enemy_starts, 1);
    EXPECT_LE(highest_wall, 20) << "low walls, so the player shows over them";

    int pellets = 0, power_pellets = 0;
    for (int i = 1; i <= last_object; ++i) {
        pellets += objects[i].sprite >= 1 && objects[i].sprite <= 9;
        power_pellets += objects[i].sprite >= 10 && objects[i].sprite <= 19;
    }
    EXPECT_NEAR(pellets, 240, 20);
    EXPECT_EQ(power_pellets, 4);

    // Pellets, the player, ghosts with their score values, fruit and its
    // values, the fallback glyph, the status bar and the sprite font.
    std::vector<int> wanted = {1, 10, 100, 101, 102, 103, 140, 141, 142, 170, 295, 296, 297, 298};
    for (int s = 120; s <= 138; ++s) wanted.push_back(s);
    for (int s = 144; s <= 153; ++s) wanted.push_back(s);
    for (int s = 200; s <= 258; ++s) wanted.push_back(s);
    for (int s : wanted) EXPECT_TRUE(sprites[s].defined) << "sprite " << s;
    for (const char* name : {"spr_animated_player_die", "spr_animated_player_win", "spr_animated_fruit_start"})
        EXPECT_GE(find_sprite_animation(name), 0) << name;
}

TEST_F(TypicalMazeLevelTest, ShadeTablesAndFontLoadAsTheGameNamesThem) {
    load_transparency_tables("data\\transp.tab");
    load_editor_font("data\\font.dat");
    EXPECT_TRUE(boxes().empty()) << last_box();
    EXPECT_EQ(colour_table_count, 5);
    EXPECT_EQ(editor_glyph_of('A'), 26);
    free_editor_font();
    free_transparency_tables();
}

// The font's apostrophe stands at the left of its narrow place: a word with
// one keeps its letters as close as the word without it, at the menu's
// width and a narrowed line's.
TEST_F(TypicalMazeLevelTest, AnApostropheLeavesNoGapInItsWord) {
    load(kMap);
    std::vector<uint8_t> frame(320 * 200);
    frame_buffer = frame.data();
    set_3d_viewport(199, 319);
    init_3d_engine();
    for (const auto& [width, step] : {std::pair{14.0, 12.0}, {9.0, 7.0}})
        for (const auto& [with, without] : {std::pair{"D'HONNEUR", "DHONNEUR"}, {"L'ESSAIM", "LESSAIM"}}) {
            std::fill(frame.begin(), frame.end(), 0);
            draw_sprite_text(with, 4, 4, 0, 15, 0, 14.0, width, 0, 0, step);
            const int gap = widest_blank_run(frame, 320, 200);
            std::fill(frame.begin(), frame.end(), 0);
            draw_sprite_text(without, 4, 4, 0, 15, 0, 14.0, width, 0, 0, step);
            EXPECT_LE(gap, widest_blank_run(frame, 320, 200) + 2) << with << " " << width << " wide";
        }
    close_3d_engine();
    frame_buffer = nullptr;
}

TEST_F(TypicalMazeLevelTest, SavesAndReloadsToTheSameBytes) {
    load(kMap);
    const std::string first = saves_ + "/FIRST.MAP", second = saves_ + "/SECOND.MAP";
    save_level_map(first.c_str(), world, kRows, kColumns, objects, last_object);
    free_level_data();
    load(first.c_str());
    save_level_map(second.c_str(), world, kRows, kColumns, objects, last_object);
    const std::vector<uint8_t> saved = file_bytes(first);
    EXPECT_EQ(file_bytes(second), saved);

    const std::vector<uint8_t> generated = file_bytes("LEVEL/W01L01.MAP");
    const size_t cells = 4 + kColumns * kRows * 22;
    ASSERT_GT(generated.size(), cells);
    EXPECT_TRUE(std::equal(generated.end() - cells, generated.end(), saved.end() - cells))
        << "the grid as the generator drew it";
}

}  // namespace
