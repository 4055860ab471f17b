// The space game's generated scene, loaded from its data folder as the game
// loads it: the tiles and sprites the game's rules name, the cells of the
// shields' row, and pictures for a person to look at (written beside the
// test programs): every sprite and tile surface on a contact sheet, the
// scene as the game's camera sees it in play, and lines with I in the
// sprite font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/game_data_folder.h"
#include "test_paths.h"
#include "tile3d/background.h"
#include "tile3d/colour_tables.h"
#include "tile3d/editor_font.h"
#include "tile3d/frame_png.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/level_fixture.h"
#include "tile3d/renderer.h"
#include "tile3d/text_gaps.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

namespace {

constexpr const char* kDefinition = "LEVEL\\SWARMERS.DEF";
constexpr const char* kMap = "LEVEL\\SWARMERS.MAP";
constexpr int kShieldRowFromEnd = 5;  // the shields stand in row H - 5

// Every sprite the game's rules, HUD and menus draw.
std::vector<int> sprites_the_game_uses() {
    std::vector<int> list;
    const auto add = [&list](int first, int last) {
        for (int s = first; s <= last; ++s) list.push_back(s);
    };
    add(1, 13);     // the ship, level and banking
    add(15, 19);    // motherships
    add(20, 24);    // shots
    add(30, 39);    // bombs, fragments, the falling swarmer
    add(40, 65);    // the swarmers 'A'..'Z'
    add(70, 70);    // weapon icons (even from 70) and pickups (odd from 73)
    add(72, 79);
    add(80, 99);    // debris
    add(100, 100);  // the menu's pointer
    add(110, 149);  // planets
    add(159, 159);  // the attract mode's logo
    add(170, 170);  // the font's fallback
    add(200, 258);  // the font
    add(295, 298);  // the HUD
    return list;
}

std::string picture_path(const std::string& name) { return TestBinDir() + "/" + name; }

class SpaceSceneTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("spacegame", "LEVEL/SWARMERS.DEF"));
        ASSERT_TRUE(ReadPalette("DATA/SPACE.PAL", palette_));
        ASSERT_EQ(Load_Level(kDefinition, kMap, 1), 0);
        ASSERT_TRUE(boxes().empty()) << last_box();
    }

    void TearDown() override {
        free_editor_font();
        free_transparency_tables();
        LevelTest::TearDown();
    }

    // A frame of width x height the engine draws into.
    void start_frame(int width, int height, uint8_t colour) {
        frame_.assign(static_cast<size_t>(width) * height, colour);
        frame_buffer = frame_.data();
        set_3d_viewport(height - 1, width - 1);
    }

    // The scene at the game's first resolution, shaded and seen as the game
    // sees it at a level's start.
    void start_scene_of_play() {
        load_transparency_tables("data\\transp.tab");
        start_frame(320, 200, 0);
        init_3d_engine();
        shading = {1, 1, 50, 0.0};
        viewport.horizon_shift = -(22 * 216) / 50;
    }

    bool save_frame(const std::string& name) {
        return write_frame_png(picture_path(name), frame_.data(), viewport.max_x + 1, viewport.max_y + 1,
                               viewport.max_x + 1, palette_);
    }

    std::array<uint8_t, 768> palette_{};
    std::vector<uint8_t> frame_;
};

TEST_F(SpaceSceneTest, HoldsEveryTileAndSpriteTheGameNames) {
    EXPECT_GE(level_settings.world_width, 59);
    EXPECT_GE(level_settings.world_height, 13);
    EXPECT_EQ(level_settings.cell_size, 4);
    for (int tile = 1; tile <= 10; ++tile) EXPECT_TRUE(tiles[tile].defined) << "tile " << tile;
    for (int s : sprites_the_game_uses()) {
        EXPECT_TRUE(sprites[s].defined) << "sprite " << s;
        EXPECT_GT(sprites[s].height, 0) << "sprite " << s;
    }
    // The shots of weapons 0 and 1 carry no kind the shot rules give meaning to.
    for (int s : {20, 21})
        for (int kind : {5, 10, 11, 12, 50, 51}) EXPECT_NE(sprites[s].parameters[0], kind) << "sprite " << s;
    EXPECT_TRUE(panorama.loaded);
    EXPECT_EQ(last_object, 0) << "the game makes every object itself";
}

TEST_F(SpaceSceneTest, ShieldsAndGapsStandInTheirRowAsTheGameResetsThem) {
    const int columns = level_settings.world_width, row = level_settings.world_height - kShieldRowFromEnd;
    for (int i = 0; i < columns * level_settings.world_height; ++i) {
        const int r = i / columns, c = i % columns;
        const int place = (c - 31) % 4;
        const bool in_row = r == row && c >= 31 && c <= 42;
        const int tile = !in_row ? 0 : place == 0 ? 3 : place == 1 ? 8 : place == 2 ? 1 : 6;
        const int height = !in_row ? -11 : place < 2 ? -6 : -10;
        ASSERT_EQ(world[i].tile, tile) << "row " << r << " column " << c;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(world[i].lower[k], height) << "row " << r << " column " << c;
    }
}

TEST_F(SpaceSceneTest, ShadeTablesAndFontLoadAsTheGameNamesThem) {
    load_transparency_tables("data\\transp.tab");
    load_editor_font("data\\font.dat");
    EXPECT_TRUE(boxes().empty()) << last_box();
    EXPECT_EQ(colour_table_count, 5);
}

// Each sprite's picture, as the engine loaded it, on a sheet with its
// number; then the tiles' surfaces.
TEST_F(SpaceSceneTest, ContactSheet) {
    load_editor_font("data\\font.dat");
    constexpr int kWidth = 640, kCell = 52, kLabel = 9;
    const std::vector<int> list = sprites_the_game_uses();
    const int per_row = kWidth / kCell;
    const int rows = static_cast<int>(list.size()) / per_row + 2;
    start_frame(kWidth, rows * (kCell + kLabel) + 4, 7 * 32 + 3);
    const auto blit = [this](const uint8_t* pixels, int width, int height, int pitch, int x0, int y0) {
        const int scale_down = std::max({1, (width + kCell - 5) / (kCell - 4), (height + kCell - 5) / (kCell - 4)});
        const int scale_up = std::max(1, std::min((kCell - 4) / width, (kCell - 4) / height));
        for (int y = 0; y < height * scale_up / scale_down; ++y)
            for (int x = 0; x < width * scale_up / scale_down; ++x) {
                const uint8_t colour = pixels[(y * scale_down / scale_up) * pitch + x * scale_down / scale_up];
                if (colour) frame_[static_cast<size_t>(y0 + y) * kWidth + x0 + x] = colour;
            }
    };
    int at = 0;
    for (int s : list) {
        const int x0 = (at % per_row) * kCell + 2, y0 = (at / per_row) * (kCell + kLabel) + 2;
        ++at;
        if (!sprites[s].defined || sprites[s].bitmap < 0) continue;
        const SpriteBitmapEntry& b = sprite_bitmap_index[sprites[s].bitmap];
        blit(b.pixels, b.width, b.height, b.width, x0, y0);
        draw_editor_text(std::to_string(s).c_str(), x0, y0 + kCell - 1, 31, EDITOR_TARGET_FRAME);
    }
    at = (at / per_row + 1) * per_row;
    for (int tile = 1; tile <= 10; ++tile, ++at) {
        const int x0 = (at % per_row) * kCell + 2, y0 = (at / per_row) * (kCell + kLabel) + 2;
        blit(tile_buffer + bitmap_index[tiles[tile].lower].offset, level_settings.floor_size,
             level_settings.floor_size, 256, x0, y0);
        draw_editor_text(("T" + std::to_string(tile)).c_str(), x0, y0 + kCell - 1, 31, EDITOR_TARGET_FRAME);
    }
    EXPECT_TRUE(save_frame("space_contact_sheet.png"));
}

// The scene in play as the game's camera sees it at the game's first
// resolution: a full grid of swarmers, the mothership, shots, bombs, a
// pickup, debris, the ship banking, the HUD and a planet.
TEST_F(SpaceSceneTest, SceneInPlay) {
    start_scene_of_play();
    const double cell = level_settings.cell_size, rows = level_settings.world_height;
    const double ship_x = 38 * cell - 2.6, ship_z = (rows - 4) * cell + 1.5;
    const auto put = [](int sprite, double x, double y, double z) { create_object(sprite, x, y, z); };
    put(9, ship_x, -10.0, ship_z);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c) put(40 + (r * 10 + c) % 26, (31.0 + 1.5 * c) * cell, -10.0, (rows - 10 + r) * cell);
    put(15, 36 * cell, -11.0, (rows - 11) * cell);
    for (int w = 0; w < 5; ++w) put(20 + w, ship_x - 10 + 5 * w, -9.5, ship_z - 6 - 2 * w);
    for (int k = 0; k < 6; ++k) put(30 + k, 32 * cell + 5 * k, -9.5, (rows - 7) * cell + k);
    for (int k : {36, 37, 38, 39, 73, 75, 77, 79}) put(k, 30 * cell + (k - 36) * 1.5, -10.0, (rows - 8) * cell);
    for (int k = 0; k < 4; ++k) {
        const s32 o = create_object(80 + 5 * k, 33 * cell + 8 * k, -9.0, (rows - 9) * cell);
        objects[o].height = objects[o].width = static_cast<s16>(6 + 2 * k);
        objects[o].flag = static_cast<u8>(k % 4);
    }
    draw_background(ship_x, 14.0);
    draw_hud_sprite(118, 110, 20, 0, 12, 0, 24, 24, 0, 0);
    render_3d_view(ship_x, 14.0, 123.0, 0);
    const auto word = [](int sprite) {
        const SpriteDef& d = sprites[sprite];
        draw_hud_sprite(sprite, d.parameters[0], d.parameters[1], 0, 15, 0, d.height, d.width, 0, 0);
    };
    const SpriteDef& score = sprites[298];
    word(298);
    draw_sprite_text("12345", score.parameters[2] - 5 * score.parameters[6] / 2, score.parameters[3], 0, 15, 0,
                     score.parameters[4], score.parameters[5], 0, 0, score.parameters[6]);
    word(297);
    const SpriteDef& jumps = sprites[297];
    draw_sprite_text("3", jumps.parameters[2] - jumps.parameters[6] / 2, jumps.parameters[3], 0, 15, 0,
                     jumps.parameters[4], jumps.parameters[5], 0, 0, jumps.parameters[6]);
    word(296);
    const SpriteDef& lives = sprites[296];
    for (int i = 0; i < 3; ++i)
        draw_hud_sprite(295, lives.parameters[2] + i * lives.parameters[6], lives.parameters[3], 0, 15, 0,
                        lives.parameters[4], lives.parameters[4], 0, 0);
    const SpriteDef& icon = sprites[72];
    draw_hud_sprite(72, 2.0, 106.0, 0, 15, 0, icon.height, icon.width, 0, 0);
    draw_sprite_text("50", icon.width + 4, 107.0, 0, 15, 0, icon.height - 2, icon.width - 2, 0, 0, icon.width - 3);
    EXPECT_TRUE(boxes().empty()) << last_box();
    EXPECT_TRUE(save_frame("space_scene_in_play.png"));
    close_3d_engine();
}

// The four rings of a ring wave, as the game builds them, from the camera
// of play; the rings reach across the ship's whole sweep.
TEST_F(SpaceSceneTest, RingsInPlay) {
    start_scene_of_play();
    const double cell = level_settings.cell_size, rows = level_settings.world_height;
    const double ship_x = 38 * cell - 2.6;
    const struct {
        int places;
        double x_radius, z_radius;
    } rings[] = {{16, 24.0, 7.0}, {12, 18.0, 5.5}, {8, 12.0, 4.0}, {4, 8.0, 2.5}};
    for (int r = 0; r < 4; ++r)
        for (int p = 0; p < rings[r].places; ++p) {
            const double a = p * 6.28 / rings[r].places;
            create_object(40 + (5 * r + p) % 26, 38 * cell + rings[r].x_radius * std::sin(a), -10.0,
                          (rows - 9) * cell + rings[r].z_radius * std::cos(a));
        }
    create_object(1, ship_x, -10.0, (rows - 4) * cell + 1.5);
    draw_background(ship_x, 14.0);
    render_3d_view(ship_x, 14.0, 123.0, 0);
    EXPECT_TRUE(boxes().empty()) << last_box();
    EXPECT_TRUE(save_frame("space_rings_in_play.png"));
    close_3d_engine();
}

// Every character advances alike, so each letter and digit must stand in
// the middle of its place: a narrow I drawn at the left of it leaves a gap
// after it ("ZORBI TAL"). The middle of each glyph's drawn columns.
TEST_F(SpaceSceneTest, LettersAndDigitsStandInTheMiddleOfTheirPlace) {
    const auto middle = [](int sprite) {
        const SpriteBitmapEntry& b = sprite_bitmap_index[sprites[sprite].bitmap];
        int first = b.width, last = -1;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.pixels[y * b.width + x]) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return (first + last) / 2.0;
    };
    const double letters = middle(200 + 'M' - 'A');
    for (int s = 200; s <= 235; ++s) EXPECT_NEAR(middle(s), letters, 0.5) << "sprite " << s;
}

// The apostrophe stands at the left of its narrow place: a word with one
// keeps its letters as close as the word without it, at the widths of the
// menu, the credits and a narrowed line.
TEST_F(SpaceSceneTest, AnApostropheLeavesNoGapInItsWord) {
    start_frame(320, 200, 0);
    init_3d_engine();
    for (const auto& [width, step] : {std::pair{14.0, 12.0}, {10.0, 8.0}, {8.0, 6.0}})
        for (const auto& [with, without] : {std::pair{"L'ESSAIM", "LESSAIM"}, {"D'AVOIR", "DAVOIR"}}) {
            std::fill(frame_.begin(), frame_.end(), 0);
            draw_sprite_text(with, 4, 4, 0, 15, 0, 14.0, width, 0, 0, step);
            const int gap = widest_blank_run(frame_, 320, 200);
            std::fill(frame_.begin(), frame_.end(), 0);
            draw_sprite_text(without, 4, 4, 0, 15, 0, 14.0, width, 0, 0, step);
            EXPECT_LE(gap, widest_blank_run(frame_, 320, 200) + 2) << with << " " << width << " wide";
        }
    close_3d_engine();
}

// Lines with I and with an apostrophe, as the menu, the credits, the
// attract mode and a narrowed menu line draw them (character width and
// advance), over the scene.
TEST_F(SpaceSceneTest, LettersWithI) {
    start_scene_of_play();
    const double x = 38 * level_settings.cell_size - 2.6;
    draw_background(x, 14.0);
    render_3d_view(x, 14.0, 123.0, 0);
    const struct {
        const char* text;
        double width, advance;
        int light, flag;
    } lines[] = {{"OPTIONS FIRE", 14, 12, 0, 0}, {"IN A WINDOW", 14, 12, 7, 2}, {"ZORBITAL", 10, 8, 0, 0},
                 {"PROGRAMMING", 10, 8, 0, 0},   {"MINI III", 8, 6, 0, 0},      {"FULL SCREEN 320X200", 8, 6, 7, 2},
                 {"L'ESSAIM ?", 14, 12, 0, 0},   {"D'AVOIR", 10, 8, 0, 0}};
    double y = 4;
    for (const auto& line : lines) {
        draw_sprite_text(line.text, 4, y, line.light, 15, static_cast<u8>(line.flag), 14.0, line.width, 0, 0,
                         line.advance);
        y += 14;
    }
    EXPECT_TRUE(boxes().empty()) << last_box();
    EXPECT_TRUE(save_frame("space_letters.png"));
    close_3d_engine();
}

// The attract mode's logo and texts and a banner, as the overlay draws them.
TEST_F(SpaceSceneTest, AttractModeTexts) {
    start_frame(320, 200, 7 * 32 + 2);
    init_3d_engine();
    draw_background(38 * level_settings.cell_size, 14.0);
    const SpriteDef& logo = sprites[159];
    draw_hud_sprite(159, logo.parameters[0], logo.parameters[1], 0, 15, 0, logo.height, logo.width, 0, 0);
    for (const auto& [text, y] : {std::pair<const char*, double>{"DEMO", 95.0}, {"HIT A KEY", 108.0}})
        draw_sprite_text(text, 155 - 6 * static_cast<double>(std::string(text).size()), y, 0, 15, 0, 10.0, 8.0, 0, 0,
                         6.0);
    draw_sprite_text("WAVE 12", 80 - 7 * 8 / 2, 45.0, 0, 15, 0, 10.0, 10.0, 0, 0, 8.0);
    draw_hud_sprite(100, 20, 70, 0, 15, 0, 14.0, 14.0, 1, 0);
    draw_sprite_text("NEW GAME", 36, 70, 0, 15, 0, 14.0, 14.0, 0, 0, 12.0);
    EXPECT_TRUE(save_frame("space_attract_texts.png"));
    close_3d_engine();
}

}  // namespace
