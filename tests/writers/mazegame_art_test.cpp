// The maze game's looks: every theme's textures and panorama and every
// sprite, checked for what the engine needs of them and laid out on contact
// sheets (build/tests/maze_theme_<n>.png, maze_sprites.png, and every sixth
// frame of the intro in maze_intro.png) for a reviewer to look at all the
// art at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "flic_writer.h"
#include "image_dump.h"
#include "mazegame_art.h"
#include "mazegame_intro.h"
#include "mazegame_palette.h"
#include "mazegame_theme.h"
#include "test_paths.h"

namespace {

// kTitleTheme is the highest theme number, so one more gives the count for loops that start at 0.
constexpr int kThemes = kTitleTheme + 1;

// Every tile number a theme defines.
std::vector<int> expected_tiles() {
    // The fourteen tiles with a constant of their own. The loops below add three runs of
    // consecutive numbers, 20 + 5 + 6, which makes 45 tiles per theme.
    std::vector<int> tiles = {kFloorTile, kBlockTile, kHouseTile, kHouseDoorTile, kRimTile, kLightTile, kGlueTile,
                              kDeadlyTile, kLampTile, kBounceTile, kWaterTile, kFreeTurnTile, kPlayerStartTile,
                              kEnemyStartTile};
    for (int k = 0; k < 20; ++k) tiles.push_back(kArrowUpTile + k);
    for (int k = 0; k < 5; ++k) tiles.push_back(kDoorTile + k);
    for (int k = 0; k < 6; ++k) tiles.push_back(kPortalTile + k);
    // The theme's own numbers are sorted before the comparison too, so only the set of numbers and
    // how often each occurs matter, not the order a theme lists them in.
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

// The sprites the levels use, beside the theme pictures.
std::vector<MazePicture> every_sprite() {
    // Single pictures first, then the ones made per view, per kind, per series, per word and per
    // character. A picture left out here is skipped by the colour, size and name checks and by the
    // sprite sheet.
    std::vector<MazePicture> list = {pellet_picture(), power_pellet_picture(), dead_player_picture(), life_picture(),
                                     fruit_picture(MazeView::Side), fruit_picture(MazeView::Away),
                                     fruit_picture(MazeView::Near), demo_logo_picture()};
    for (MazeView view : {MazeView::Side, MazeView::Away, MazeView::Near}) {
        list.push_back(player_picture(view));
        list.push_back(frightened_ghost_picture(view));
        // Each view adds its player, its frightened ghost and four ghost bodies, so the three
        // views add 18 pictures.
        for (int body = 0; body < 4; ++body) list.push_back(ghost_picture(body, view));
    }
    for (int kind = 0; kind < 5; ++kind) list.push_back(key_picture(kind));
    for (const char* series : {kDieSeries, kWinSeries, kFruitSeries})
        for (MazePicture& p : series_pictures(series)) list.push_back(p);
    for (const char* word : {"LIVES", "PELLETS", "SCORE", "1600", "1000"}) list.push_back(text_picture(word, word, kHueGold));
    // No character is repeated in this string. Since each one ends its picture's name, a repeat
    // would make two sprites share a name and fail the uniqueness test.
    const std::string font = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-!#$%&'()@*\\:,=.+?\";/";
    for (char ch : font) list.push_back(glyph_picture(std::string("CH_") + ch, static_cast<unsigned char>(ch)));
    list.push_back(glyph_picture("CH_255", 255));
    return list;
}

// Pictures laid out left to right in rows, each at `scale`, on a dark grey
// ground, written as one PNG.
class Sheet {
public:
    // The width in pixels is fixed for the sheet's life, while the height grows as pictures
    // arrive.
    explicit Sheet(int width) : width_(width) {}

    // Draws at the current position, first moving to a new row if the right margin would be
    // crossed. Columns are not clipped, so the scaled width must be at most width_ less a gap on
    // either side; a wider picture would spill into the next pixel row.
    void add(const MazePicture& p, int scale) {
        const int w = p.width * scale, h = p.height * scale;
        // On an 820 wide sheet, pictures 192 wide start at 6, 204, 402 and 600. A fifth would
        // start at 798 and end at 990, past 814, so it opens a new row.
        if (x_ + w > width_ - kGap) newline();
        // Comes after the possible newline, because that changes y_, and before the drawing,
        // because the loops write straight into pixels_. The extra gap leaves a margin below the
        // row.
        grow(y_ + h + kGap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The integer divisions repeat each source pixel over a block of scale by scale:
                // at scale 3, columns 0 to 2 read source column 0.
                const uint8_t index = p.pixels[static_cast<size_t>(y / scale) * p.width + x / scale];
                // Index 0 is the transparent one, so the ground shows through.
                if (!index) continue;
                const RgbColor c = palette_[index];
                // Packed as 0xRRGGBB, the same order as kGround.
                pixels_[static_cast<size_t>(y_ + y) * width_ + x_ + x] = (c.r << 16) | (c.g << 8) | c.b;
            }
        x_ += w + kGap;
        // The tallest picture so far decides how far the next row moves down.
        row_height_ = std::max(row_height_, h);
    }
    // With the row height back at 0, a second call in a row moves down by the gap alone.
    void newline() {
        x_ = kGap;
        y_ += row_height_ + kGap;
        row_height_ = 0;
    }
    bool write(const std::string& path) const {
        // The height follows from the pixel count, which grow() keeps a multiple of the width.
        return host::write_image_file(path, pixels_.data(), width_, static_cast<int>(pixels_.size()) / width_);
    }

private:
    static constexpr int kGap = 6;
    static constexpr uint32_t kGround = 0x303038;
    // Only ever adds rows. As the width is fixed, enlarging the vector leaves the pixels already
    // drawn in place and fills the new rows with the ground colour.
    void grow(int height) {
        if (static_cast<int>(pixels_.size()) < height * width_) pixels_.resize(static_cast<size_t>(height) * width_, kGround);
    }
    const std::array<RgbColor, 256> palette_ = mazegame_palette();
    int width_;
    int x_ = kGap, y_ = kGap, row_height_ = 0;
    std::vector<uint32_t> pixels_;
};

// An empty picture passes, as all_of holds for an empty range, so sizes have to be checked
// separately.
bool in_game_colours(const MazePicture& p, bool transparent_allowed) {
    return std::all_of(p.pixels.begin(), p.pixels.end(), [&](uint8_t i) {
        return (i == 0 && transparent_allowed) || (i >= kFirstGameColour && i <= kLastGameColour);
    });
}

// Builds the themes once for the whole suite. The tests share them and only read them.
class MazeThemes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Pushed in number order, so themes_[t] is theme t.
        for (int t = 0; t < kThemes; ++t) themes_.push_back(maze_theme(t));
    }
    static std::vector<MazeTheme> themes_;
};
std::vector<MazeTheme> MazeThemes::themes_;

TEST_F(MazeThemes, EveryThemeDefinesEveryTileOnceFromItsOwnPictures) {
    for (int t = 0; t < kThemes; ++t) {
        SCOPED_TRACE("theme " + std::to_string(t));
        const MazeTheme& theme = themes_[t];
        std::vector<int> numbers;
        // Collected in a vector rather than a set, so a tile defined twice makes the lists differ.
        for (const DefTile& tile : theme.tiles) numbers.push_back(tile.number);
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, expected_tiles());

        std::set<std::string> surfaces, walls;
        for (const MazePicture& p : theme.floors) surfaces.insert(p.name);
        for (const DefAnimation& a : theme.bitmap_animations) {
            // A tile may name an animation wherever it may name a floor, so both kinds of name go
            // into one set.
            surfaces.insert(a.name);
            for (const DefFrame& f : a.frames) EXPECT_TRUE(surfaces.count(f.name)) << a.name << " shows " << f.name;
        }
        for (const MazePicture& p : theme.walls) walls.insert(p.name);
        for (const DefTile& tile : theme.tiles) {
            EXPECT_TRUE(surfaces.count(tile.lower)) << tile.number << " " << tile.lower;
            // "NULL" means no picture. It is accepted for the upper surface and the walls, but the
            // lower surface must name a real one.
            EXPECT_TRUE(tile.upper == "NULL" || surfaces.count(tile.upper)) << tile.number << " " << tile.upper;
            for (const DefWall* w : {&tile.left, &tile.front, &tile.right, &tile.back})
                EXPECT_TRUE(w->bitmap == "NULL" || walls.count(w->bitmap)) << tile.number << " " << w->bitmap;
        }
        // The definition writer takes all of it (names, counts, frame lists).
        LevelDefinition definition;
        // The paths only have to be well formed here, since no picture file is written or opened.
        for (const MazePicture& p : theme.floors) definition.floors.push_back({p.name, "DATA\\" + p.name + ".PCX"});
        for (const MazePicture& p : theme.walls) definition.walls.push_back({p.name, "DATA\\" + p.name + ".PCX"});
        definition.bitmap_animations = theme.bitmap_animations;
        definition.tiles = theme.tiles;
        std::vector<std::string> lines;
        EXPECT_TRUE(build_def_lines(definition, lines));
    }
}

TEST_F(MazeThemes, PicturesHaveTheirSizesAndOnlyTheGamesColours) {
    for (int t = 0; t < kThemes; ++t) {
        const MazeTheme& theme = themes_[t];
        for (const MazePicture& p : theme.floors) {
            EXPECT_EQ(p.width, kMazeFloorSize) << p.name;
            EXPECT_EQ(p.height, kMazeFloorSize) << p.name;
            // Floors, walls and panoramas may not contain index 0, unlike the sprites below.
            EXPECT_TRUE(in_game_colours(p, false)) << p.name;
        }
        for (const MazePicture& p : theme.walls) {
            EXPECT_EQ(p.width, kMazeWallWidth) << p.name;
            EXPECT_EQ(p.height, kMazeWallHeight) << p.name;
            EXPECT_TRUE(in_game_colours(p, false)) << p.name;
        }
        EXPECT_TRUE(in_game_colours(theme.panorama, false)) << theme.panorama.name;
        // Scaled to its percentages of a 320 x 200 screen, a panorama keeps its size.
        EXPECT_EQ(theme.panorama.width * 100, 320 * theme.panorama_scale) << theme.panorama.name;
        // Multiplied out instead of divided, so no rounding can hide a mismatch: at scale 200 a
        // height of 400 gives 40000 on both sides.
        EXPECT_EQ(theme.panorama.height * 100, 200 * theme.panorama_scale) << theme.panorama.name;
    }
    for (const MazePicture& p : every_sprite()) {
        EXPECT_TRUE(in_game_colours(p, true)) << p.name;
        EXPECT_EQ(p.width % 2, 0) << p.name;  // the picture file's rows are even
        // Sprites have no common size, so what is checked is that the pixel count agrees with the
        // size each one states.
        EXPECT_EQ(p.pixels.size(), static_cast<size_t>(p.width) * p.height) << p.name;
    }
}

TEST_F(MazeThemes, NamesAreUniqueAcrossThemesAndSprites) {
    std::map<std::string, std::string> owner;
    // emplace leaves an existing entry alone, so on a clash it->second still names the first owner
    // and the message can give both.
    const auto claim = [&owner](const std::string& name, const std::string& who) {
        const auto [it, fresh] = owner.emplace(name, who);
        EXPECT_TRUE(fresh) << name << " is used by " << it->second << " and " << who;
    };
    for (const MazePicture& p : every_sprite()) claim(p.name, "the sprites");
    for (int t = 0; t < kThemes; ++t) {
        const std::string who = "theme " + std::to_string(t);
        const MazeTheme& theme = themes_[t];
        for (const MazePicture& p : theme.floors) claim(p.name, who);
        for (const MazePicture& p : theme.walls) claim(p.name, who);
        for (const DefAnimation& a : theme.bitmap_animations) claim(a.name, who);
        claim(theme.panorama.name, who);
    }
}

TEST_F(MazeThemes, ContactSheetsShowEveryTextureAndSprite) {
    const std::string out = TestBinDir();
    // An empty directory means there is nowhere to write, so the test is skipped rather than
    // failed.
    if (out.empty()) GTEST_SKIP() << "ARCADE_TEST_BIN is not set";
    for (int t = 0; t < kThemes; ++t) {
        Sheet sheet(820);
        for (const MazePicture& p : themes_[t].floors) sheet.add(p, 3);
        sheet.newline();
        for (const MazePicture& p : themes_[t].walls) sheet.add(p, 1);
        sheet.newline();
        // At scale 100 a panorama is 320 x 200 and is doubled to 640 wide; other scales are drawn
        // at their own size.
        sheet.add(themes_[t].panorama, themes_[t].panorama_scale == 100 ? 2 : 1);
        EXPECT_TRUE(sheet.write(out + "/maze_theme_" + std::to_string(t) + ".png"));
    }
    Sheet sprites(820);
    // Sprites up to 24 pixels wide are enlarged more, to 96 pixels at most.
    for (const MazePicture& p : every_sprite()) sprites.add(p, p.width <= 24 ? 4 : 3);
    EXPECT_TRUE(sprites.write(out + "/maze_sprites.png"));
}

TEST(MazeIntro, FramesAreScreensInTheGamesColoursAndMakeAnAnimation) {
    const std::vector<std::vector<uint8_t>> frames = maze_intro_frames();
    ASSERT_GE(frames.size(), 40u);  // a few seconds at its pace
    std::vector<FlicFrame> flic;
    const auto palette = mazegame_palette();
    // Exactly four frames to a row: 6 is the sheet's gap, so the fourth frame ends one gap before
    // the right edge and does not wrap.
    Sheet sheet(4 * (kIntroWidth + 6) + 6);
    for (size_t k = 0; k < frames.size(); ++k) {
        const MazePicture picture{"INTRO", kIntroWidth, kIntroHeight, frames[k]};
        // Stops the test here, because Sheet::add indexes the pixels by width and height and would
        // read past the end of a short frame.
        ASSERT_EQ(frames[k].size(), static_cast<size_t>(kIntroWidth) * kIntroHeight) << k;
        EXPECT_TRUE(in_game_colours(picture, false)) << k;
        flic.push_back({frames[k], palette});
        // The last frame is added even when its number is not a multiple of six, so the sheet
        // shows how the intro ends.
        if (k % 6 == 0 || k + 1 == frames.size()) sheet.add(picture, 1);
    }
    // Guards against an intro that ends on the very picture it began with.
    EXPECT_NE(frames.front(), frames.back());
    ByteWriter out;
    // The animation is built in memory only; what counts is that the writer accepts the frames,
    // size and pace.
    EXPECT_TRUE(build_flic({FlicFormat::Flc, kIntroWidth, kIntroHeight, kIntroFrameMilliseconds, flic}, out));
    if (!TestBinDir().empty()) {
        EXPECT_TRUE(sheet.write(TestBinDir() + "/maze_intro.png"));
    }
}

}  // namespace
