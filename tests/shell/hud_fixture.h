// A small level for the tests of the 3D games' screens (status bars,
// high-score table, saved games): the sprite font, the status bar's sprites
// 295-298 and the cursor sprite 100, written with the project's writers and
// loaded into the 3D engine, drawn flat on a 320 x 200 frame at one pixel
// per screen unit.
//
// Each character of the font is a picture whose left column is a colour of
// its own and the rest transparent, so that a line of sprite text can be
// read back from the frame, each character's left edge where its colour
// starts. Every colour is even; the shade table adds 1 to colours drawn with
// a light above 0, so what was drawn lit and what shaded can be told apart.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_tables_writer.h"
#include "frame_box.h"
#include "shell/game_data.h"
#include "tile3d/colour_tables.h"
#include "tile3d/hud_sprites.h"
#include "tile3d/level_fixture.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

// Characters the fixture's font draws, and their sprites.
constexpr const char kFixtureFont[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
constexpr uint8_t kFirstGlyphColour = 100;
constexpr uint8_t kUnknownColour = 180;  // sprite 170, every other character
// Colours of the status bar's sprites and the cursor.
constexpr uint8_t kLifeSymbolColour = 190, kLivesWordColour = 192, kPelletsWordColour = 194, kScoreWordColour = 196,
                  kCursorColour = 198;

inline uint8_t glyph_colour(int index) { return static_cast<uint8_t>(kFirstGlyphColour + 2 * index); }

inline int font_sprite(char c) {
    if (c >= 'A' && c <= 'Z') return 200 + (c - 'A');
    if (c >= '0' && c <= '9') return 226 + (c - '0');
    return 237;  // '-'
}

// A status-bar sprite: its size and the parameters p4..p10 that lay it out.
struct BarSprite {
    int number;
    uint8_t colour;
    int height, width;
    std::array<int, 8> params;
};

// One character read back from the frame.
struct ReadGlyph {
    int x;
    char character;  // '?' for the unknown character's sprite
    bool shaded;
    bool operator==(const ReadGlyph&) const = default;
};

// The bytes of a file the game wrote, empty when there is none.
inline std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The game's files live in the data folder of the working directory.
class HudTest : public LevelTest {
protected:
    // The bar of the tests: score word at (5, 2) with its number centred on
    // 100 at y 10, pellets at (150, 2) centred on 200, lives word at (5, 30)
    // with 6-unit symbols from x 60 every 8 units at y 32.
    static constexpr BarSprite kBar[] = {
        {298, kScoreWordColour, 6, 20, {5, 2, 100, 10, 8, 6, 8, 0}},
        {297, kPelletsWordColour, 6, 20, {150, 2, 200, 10, 8, 6, 8, 0}},
        {296, kLivesWordColour, 6, 20, {5, 30, 60, 32, 6, 6, 8, 0}},
        {295, kLifeSymbolColour, 4, 4, {}},
    };

    void SetUp() override {
        LevelTest::SetUp();
        FixtureLevel level = solid_colour_level(corridor_layout());
        auto add = [&level](const std::string& name, int sprite, uint8_t colour, bool left_column_only) {
            std::vector<uint8_t> pixels(4 * 4, left_column_only ? 0 : colour);
            for (int row = 0; row < 4; ++row) pixels[row * 4] = colour;
            write_picture(name + ".PCX", 4, 4, pixels);
            level.definition.sprite_bitmaps.push_back({name, name + ".PCX"});
            level.definition.sprites.push_back({sprite, name, 4, 4, 0, {}});
        };
        for (int i = 0; kFixtureFont[i]; ++i)
            add("G" + std::to_string(i), font_sprite(kFixtureFont[i]), glyph_colour(i), true);
        add("GUNKNOWN", SPRITE_FONT_UNKNOWN, kUnknownColour, true);
        add("CURSOR", 100, kCursorColour, false);
        for (const BarSprite& s : kBar) {
            add("BAR" + std::to_string(s.number), s.number, s.colour, false);
            DefSprite& def = level.definition.sprites.back();
            def.height = s.height;
            def.width = s.width;
            def.params = s.params;
        }
        write_fixture_level(level, "HUD");
        ASSERT_EQ(Load_Level("HUD.DEF", "HUD.MAP", 1), 0);
        init_sprite_font();
        load_marking_tables();
        shading.shade_objects = 1;  // as both games draw
        viewport = ViewportState{};
        viewport.focal_x = 100;
        viewport.focal_y = 100;
        frame.assign(320 * 200, 0);
        frame_buffer = frame.data();
        std::memset(game_messages, 0, sizeof game_messages);
        std::filesystem::create_directories("data");
    }
    void TearDown() override {
        std::memset(game_messages, 0, sizeof game_messages);  // the tests' texts are not the heap's
        frame_buffer = nullptr;
        viewport = ViewportState{};
        shading = ShadingSettings{};
        free_transparency_tables();
        LevelTest::TearDown();
    }

    // Blend tables that leave the screen as it was, and a shade table that
    // keeps lit colours and adds 1 to shaded ones.
    static void load_marking_tables() {
        std::vector<ColourTable> tables(5, ColourTable(kColourTableBytes));
        for (int n = 0; n < 4; ++n)
            for (int s = 0; s < 256; ++s)
                for (int d = 0; d < 256; ++d) tables[n][s * 256 + d] = static_cast<uint8_t>(d);
        for (int row = 0; row < 256; ++row)
            for (int c = 0; c < 256; ++c)
                tables[4][row * 256 + c] = static_cast<uint8_t>(c && row >= 16 ? c + 1 : c);
        ASSERT_TRUE(save_colour_tables("MARK.TAB", tables));
        load_transparency_tables("MARK.TAB");
    }

    // Exit code of a child that could not give up root.
    static constexpr int kCannotBecomePlayer = 97;

    // In a death test's child: from here on the process acts as a player who
    // owns the working folder and its data folder and has no rights over a
    // file beyond its permission bits, so that a file without read
    // permission cannot be read even when the tests run as root (the player
    // is then the user nobody; any other user is one already).
    static void become_player() {
        if (::geteuid() != 0) return;
        constexpr uid_t kNobody = 65534;
        if (::chown(".", kNobody, kNobody) != 0 || ::chown("data", kNobody, kNobody) != 0 ||
            ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::fprintf(stderr, "cannot act as a player\n");
            std::_Exit(kCannotBecomePlayer);
        }
    }

    uint8_t pixel(int x, int y) const { return frame[y * 320 + x]; }

    // The first column of a sprite drawn at x, `width` wide: the filler
    // truncates the sprite's centre toward the screen's centre column, which
    // moves an odd width left of it one pixel right.
    static int column_of(int x, int width) {
        const double from_centre = x - viewport.centre_x + width / 2.0;
        return viewport.centre_x + static_cast<int>(from_centre) - width / 2;
    }

    // The characters whose left edge lies on row y, left to right.
    std::vector<ReadGlyph> read_line(int y) const {
        std::vector<ReadGlyph> line;
        for (int x = 0; x < 320; ++x) {
            const uint8_t c = pixel(x, y);
            if (c == 0 || (x > 0 && pixel(x - 1, y) == c)) continue;
            const uint8_t lit = c & ~1;
            const bool shaded = c & 1;
            if (lit == kUnknownColour) {
                line.push_back({x, '?', shaded});
            } else if (lit >= kFirstGlyphColour && lit < glyph_colour(sizeof kFixtureFont - 1)) {
                line.push_back({x, kFixtureFont[(lit - kFirstGlyphColour) / 2], shaded});
            }
        }
        return line;
    }
    // Only the characters of row y, as a string.
    std::string text_of(int y) const {
        std::string text;
        for (const ReadGlyph& g : read_line(y)) text += g.character;
        return text;
    }

    using Box = FrameBox;
    // Where the frame holds `colour`.
    Box box_of(uint8_t colour) const { return frame_box(frame.data(), 320, 200, colour); }

    std::vector<uint8_t> frame;
};
