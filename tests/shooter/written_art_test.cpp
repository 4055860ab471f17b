// The art writers and the game's readers agree: a pack and a font built by
// the writers load through SpriteSet and FontLoad and draw back exactly, and
// the generated data folder holds every frame, font, picture and sound the
// game asks for, at the sizes its hit boxes and screens rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bfn_writer.h"
#include "bmp_file.h"
#include "fonts.h"
#include "platform/scratch_dir.h"
#include "spk_writer.h"
#include "sprites.h"
#include "test_paths.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 24;
constexpr uint8_t kBackground = 0xEE;

TEST(WrittenArt, PackAndFontDrawBackThroughTheGamesReaders) {
    ScratchDir dir;
    // A row wider than two runs, black literals among the pixels, holes.
    const int width = 300, height = 3;
    std::vector<uint8_t> pixels, opaque;
    for (int i = 0; i < width * height; ++i) {
        pixels.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0 : 1 + i % 200));
        opaque.push_back(i % 131 < 120 ? 1 : 0);
    }
    const SpriteFrame frames[] = {{width, height, 5, 1, pixels, opaque}};
    ASSERT_TRUE(save_spk(dir.file("wide.spk"), frames));
    SpriteSet set(dir.file("wide.spk").c_str());
    ASSERT_EQ(set.Count(), 1);
    std::vector<uint8_t> screen(kW * kH, kBackground);
    set.Get(0)->Draw(10, 5, SurfaceView{screen.data(), kW, kH});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            ASSERT_EQ(screen[(4 + y) * kW + 5 + x], opaque[i] ? pixels[i] : kBackground) << x << "," << y;
        }

    // Two glyphs, "A" 2 wide and "B" 3 wide, 2 rows each, gap 1.
    const std::vector<uint8_t> a = {64, 0, 65, 66}, b = {70, 71, 72, 0, 73, 74};
    const FontGlyph glyphs[] = {{2, a}, {3, b}};
    ASSERT_TRUE(save_bfn(dir.file("two.bfn"), {'A', 2, 4, 1, glyphs}));
    FontFace font;
    ASSERT_EQ(FontLoad(dir.file("two.bfn").c_str(), font), FONT_OK);
    EXPECT_EQ(FontStringWidth("AB?", font), 2 + 1 + 3 + 1 + 4 + 1);
    std::fill(screen.begin(), screen.end(), kBackground);
    FontSystemInitSurface(SurfaceView{screen.data(), kW, kH});
    FontDrawString(1, 1, "AB", font);
    FontSystemInitSurface(SurfaceView{nullptr, 0, 0});
    FontFree(font);
    const uint8_t want[2][6] = {{64, kBackground, kBackground, 70, 71, 72}, {65, 66, kBackground, kBackground, 73, 74}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(screen[(1 + y) * kW + 1 + x], want[y][x]) << x << "," << y;
}

// The generated data folder, or empty when the build did not say where it is.
std::string ShooterData() {
    const std::string root = TestDataDir();
    return root.empty() ? std::string() : root + "/shooter/";
}

struct PackNeed {
    const char* file;
    int frames;  // the numbering the game draws by
};

TEST(GeneratedArt, HoldsEveryFrameFontPictureAndSoundTheGameUses) {
    const std::string data = ShooterData();
    if (data.empty()) GTEST_SKIP() << "the test programs' folder is not known (ARCADE_TEST_BIN)";
    const PackNeed packs[] = {{"rocket", 17},  {"pede1", 48},    {"pede2", 72},    {"pede3", 96},
                              {"shrooms", 36}, {"bullets", 100}, {"monster", 277}, {"status", 26},
                              {"options", 28}, {"logo", 8},      {"title", 15}};
    for (const PackNeed& pack : packs) {
        SpriteSet set((data + "graphics/" + pack.file + ".spk").c_str());
        EXPECT_EQ(set.Count(), pack.frames) << pack.file;
    }
    for (const char* file : {"verdana", "silicon", "siliconbig"}) {
        FontFace font;
        EXPECT_EQ(FontLoad((data + "graphics/" + file + ".bfn").c_str(), font), FONT_OK) << file;
        EXPECT_EQ(font.firstChar, 32) << file;
        EXPECT_EQ(font.glyphCount, 95) << file;
        FontFree(font);
    }
    const struct {
        const char* file;
        int width, height;
    } pictures[] = {{"status", 160, 480},  {"intro", 640, 480},  {"trail1", 640, 480}, {"trail2", 640, 480},
                    {"earth1", 480, 480},  {"rigel1", 480, 480}, {"agua1", 480, 480},  {"space", 480, 480},
                    {"options", 480, 480}, {"rigel", 480, 480},  {"agua", 480, 480},   {"final2", 480, 480}};
    for (const auto& picture : pictures) {
        Bmp8 bmp;
        ASSERT_TRUE(Bmp8Load((data + "graphics/" + picture.file + ".bmp").c_str(), bmp)) << picture.file;
        EXPECT_EQ(bmp.width, picture.width) << picture.file;
        EXPECT_EQ(bmp.height, picture.height) << picture.file;
    }
    const int sounds[] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  12,  13,  14,  15,  16,
                          17, 18, 19, 20, 21, 22, 27,  29,  30,  31,  38,  39,  50,  53,  54,  56,
                          57, 58, 59, 60, 61, 62, 100, 101, 102, 103, 104, 105, 106, 108, 109, 110};
    for (int sound : sounds) {
        char name[32];
        std::snprintf(name, sizeof name, "sound/snd%03d.wav", sound);
        const std::string head = read_text(data + name).substr(0, 12);
        EXPECT_TRUE(head.size() == 12 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WAVE") == 0) << name;
    }
}

TEST(GeneratedArt, FramesThatGiveHitBoxesHaveWorkableSizes) {
    const std::string data = ShooterData();
    if (data.empty()) GTEST_SKIP() << "the test programs' folder is not known (ARCADE_TEST_BIN)";
    SpriteSet ship((data + "graphics/rocket.spk").c_str());
    SpriteSet monsters((data + "graphics/monster.spk").c_str());
    SpriteSet bullets((data + "graphics/bullets.spk").c_str());
    ASSERT_GT(ship.Count(), 0);
    ASSERT_GT(monsters.Count(), 0);
    ASSERT_GT(bullets.Count(), 0);
    // The bonus-stage ship's box is frame 0 shrunk by 16 across and 6 down.
    EXPECT_GT(ship.Get(0)->width, 16);
    EXPECT_GT(ship.Get(0)->height, 6);
    // Walkers of the player's zone (spiders 0, striders 41) must fit under
    // the 360-pixel line at rows 26-28, and get wholly inside to enter.
    for (int frame : {0, 41}) {
        EXPECT_LE(monsters.Get(frame)->height, 32) << frame;
        EXPECT_LE(monsters.Get(frame)->width, 40) << frame;
    }
    // Horde members stand three cells (48 pixels) apart.
    EXPECT_LT(monsters.Get(257)->width, 48);
    EXPECT_LT(monsters.Get(276)->width, 48);
    // Asteroids of about 40, 24 and 12 pixels.
    const struct { int frame, size; } rocks[] = {{198, 40}, {166, 24}, {182, 12}};
    for (const auto& rock : rocks) EXPECT_NEAR(monsters.Get(rock.frame)->width, rock.size, 4) << rock.frame;
    // Objects are placed by their centres.
    for (int frame : {0, 17, 47, 48, 73})
        EXPECT_NEAR(bullets.Get(frame)->hotspotX, bullets.Get(frame)->width / 2, 1) << frame;
}

}  // namespace
