// A live display over the headless host, working in a scratch folder that
// holds the graphics a test writes, for the backdrop, status panel and
// particle tests. The game's records start from their defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backdrop.h"
#include "bfn_writer.h"
#include "bmp_writer.h"
#include "controls.h"
#include "display_context.h"
#include "graphics.h"
#include "host_headless.h"
#include "messages.h"
#include "options.h"
#include "platform/scratch_dir.h"
#include "player.h"
#include "spk_writer.h"

class PanelDisplay : public ::testing::Test {
protected:
    static constexpr int kW = 640;
    static constexpr int kH = 480;

    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ControlsResetForTests();
        std::filesystem::create_directories(dir_.file("graphics"));
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        display_ = new DisplayContext("t", kW, kH, 8, true, nullptr);
        OptionsSetDefaults();
        g_player = PlayerState{};
    }
    void TearDown() override {
        GfxFreeAll();
        BackdropFree();
        delete display_;
        std::filesystem::current_path(oldDir_);
        ResetMessagesForTests();
        ControlsResetForTests();
        host::set_for_tests(nullptr);
    }

    // Everything the tests wrote into graphics/, loaded as the game does.
    void LoadAll() {
        GfxLoadAll(display_);
        JoystickInit(display_);
        BackdropInit();
    }

    uint8_t& at(int x, int y) { return display_->Surface()[y * display_->Pitch() + x]; }
    void Fill(uint8_t value) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) at(x, y) = value;
    }
    std::vector<uint8_t> Screen() {
        const uint8_t* s = display_->Surface();
        return std::vector<uint8_t>(s, s + kW * kH);
    }

    // A picture whose pixel (x, y) is pixel(x, y), under a grey palette.
    template <typename PixelOf>
    void SaveBmp(const std::string& name, int width, int height, PixelOf pixel) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
        std::vector<RgbColor> palette(256);
        for (int i = 0; i < 256; ++i)
            palette[i] = RgbColor{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
        ASSERT_TRUE(save_bmp8(dir_.file("graphics/" + name), Bmp8Image{width, height, pixels, palette}));
    }

    // `count` frames of one pixel each, frame f of value base + f, hot spot
    // on it, so each draw marks exactly where and which frame it drew.
    void SaveDotPack(const std::string& name, int count, uint8_t base) {
        std::vector<uint8_t> values(count);
        std::vector<SpriteFrame> frames(count);
        for (int f = 0; f < count; ++f) {
            values[f] = static_cast<uint8_t>(base + f);
            frames[f].width = 1;
            frames[f].height = 1;
            frames[f].pixels = std::span<const uint8_t>(&values[f], 1);
        }
        ASSERT_TRUE(save_spk(dir_.file("graphics/" + name), frames));
    }

    // Printable ASCII, every glyph 3x4 of `ink` with a gap of 1.
    void SaveFont(const std::string& name, uint8_t ink) {
        std::vector<uint8_t> pixels(3 * 4, ink);
        std::vector<FontGlyph> glyphs(95, FontGlyph{3, pixels});
        BitmapFont font;
        font.height = 4;
        font.gap = 1;
        font.glyphs = glyphs;
        ASSERT_TRUE(save_bfn(dir_.file("graphics/" + name), font));
    }

    host::HeadlessHost host_{""};
    ScratchDir dir_;
    std::filesystem::path oldDir_;
    DisplayContext* display_ = nullptr;
};
