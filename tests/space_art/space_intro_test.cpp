// The space game's intro animation and title picture as the game reads them
// from its generated data: the animation decoded frame by frame by the
// engine's player, and the title's still scene loaded as the attract mode
// loads a still picture and drawn as the main loop draws one. A strip of the
// animation's moments and the still picture are written beside the test
// programs for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/flic.h"
#include "shell/game_data.h"
#include "shell/game_data_folder.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/scene_render.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "test_paths.h"
#include "tile3d/frame_png.h"
#include "tile3d/tile3d_fixture.h"
#include "tile3d/viewport.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

class SpaceIntro : public Tile3dTest {
protected:
    void SetUp() override {
        Tile3dTest::SetUp();
        ASSERT_TRUE(EnterDataFolder("spacegame", "DATA/INTRO.FLC"));
    }

    // Every frame of the generated animation, with the palette it ends on.
    void decode_intro() {
        ZQ_FLIC flic{};
        ASSERT_EQ(zq_flic_load(&flic, "DATA\\INTRO.FLC", ZQ_FLIC_SCALED), 1);
        ASSERT_EQ(flic.width, kWidth);
        ASSERT_EQ(flic.height, kHeight);
        ASSERT_EQ(flic.type, ZQ_FLIC_FLC);
        for (int k = 0; k < flic.frame_count; ++k) {
            ASSERT_EQ(zq_flic_next_frame(&flic, 1), 1) << k;
            frames_.emplace_back(flic.frame_buffer, flic.frame_buffer + flic.size);
        }
        std::memcpy(palette_.data(), flic.palette, palette_.size());
        delay_ = flic.delay;
        zq_flic_free(&flic);
    }

    std::vector<std::vector<uint8_t>> frames_;
    std::array<uint8_t, 768> palette_{};
    s32 delay_ = 0;
};

// Pixels where two frames differ.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// A few seconds of 70 ms frames that keep moving until the title has come
// down, then hold it; the last frame is the title picture.
TEST_F(SpaceIntro, TheAnimationMovesThenHoldsTheTitle) {
    decode_intro();
    ASSERT_GE(frames_.size(), 50u);
    EXPECT_EQ(delay_, 70);
    size_t held = 0;
    while (held + 1 < frames_.size() && frames_[frames_.size() - 2 - held] == frames_.back()) ++held;
    EXPECT_GE(held, 10u) << "the title is held for under a second";
    for (size_t k = 1; k + held < frames_.size(); ++k) EXPECT_GT(differing(frames_[k - 1], frames_[k]), 0u) << k;
    // The title lies over the same sky as the battle, but much of it is new.
    EXPECT_GT(differing(frames_.front(), frames_.back()), static_cast<size_t>(kWidth * kHeight / 8));

    // Every fifth frame and the last, four across.
    constexpr int kAcross = 4, kGap = 4;
    std::vector<size_t> shown;
    for (size_t k = 0; k < frames_.size(); k += 5) shown.push_back(k);
    shown.push_back(frames_.size() - 1);
    const int rows = static_cast<int>((shown.size() + kAcross - 1) / kAcross);
    const int sheet_width = kAcross * (kWidth + kGap), sheet_height = rows * (kHeight + kGap);
    std::vector<uint8_t> sheet(static_cast<size_t>(sheet_width) * sheet_height, 0);
    for (size_t i = 0; i < shown.size(); ++i) {
        const int x0 = static_cast<int>(i % kAcross) * (kWidth + kGap);
        const int y0 = static_cast<int>(i / kAcross) * (kHeight + kGap);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&sheet[static_cast<size_t>(y0 + y) * sheet_width + x0], &frames_[shown[i]][y * kWidth], kWidth);
    }
    if (!TestBinDir().empty()) {
        EXPECT_TRUE(write_frame_png(TestBinDir() + "/space_intro.png", sheet.data(), sheet_width, sheet_height,
                                    sheet_width, palette_));
    }
}

// "$500 LEVEL\TITLE.PCX" loads the scene of the stem LEVEL\TITLE, sets it up
// with no swarm, and the main loop then shows its panorama alone: the title
// picture whole, as the animation ends on it.
TEST_F(SpaceIntro, TheTitleStillSceneShowsTheTitlePictureWhole) {
    decode_intro();
    ASSERT_FALSE(frames_.empty());
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight, 0);
    std::array<u8, KEY_TABLE_SIZE> keys{};
    MAPA_TECLADO = keys.data();
    frame_buffer = frame.data();
    view_max_x = kWidth - 1;
    view_max_y = kHeight - 1;
    Levels_Init();
    progress = SpaceProgress{};
    attract_mode = 1;
    next_level = 0;
    Load_Scene("LEVEL\\TITLE.DEF", "LEVEL\\TITLE.MAP");
    still_scene = 1;
    Setup_Level(0, 0);
    EXPECT_EQ(formation.size, 0);
    still_screen = 500.0f;
    Draw_View();
    EXPECT_EQ(frame, frames_.back());
    std::array<uint8_t, 768> game_palette{};
    std::ifstream pal("DATA/SPACE.PAL", std::ios::binary);
    ASSERT_TRUE(pal.read(reinterpret_cast<char*>(game_palette.data()), game_palette.size()));
    // The animation's colours are the game's, so the picture looks the same in both.
    EXPECT_EQ(game_palette, palette_);
    if (!TestBinDir().empty()) {
        EXPECT_TRUE(write_frame_png(TestBinDir() + "/space_title.png", frame.data(), kWidth, kHeight, kWidth,
                                    game_palette));
    }
    still_screen = 0.0f;
    still_scene = attract_mode = 0;
    Unload_Level();
    Free_Levels();
    MAPA_TECLADO = nullptr;
    frame_buffer = nullptr;
}

}  // namespace
