// What the 3D view's tests share: a frame with guard bytes around it, the
// fixture levels loaded and the engine started at a chosen viewport, a
// frame hash, shade tables that say in the colour which row shaded a pixel,
// and PNG pictures of frames for a person to look at.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "colour_tables_writer.h"
#include "frame_png.h"
#include "test_paths.h"
#include "tile3d/colour_tables.h"
#include "tile3d/level_fixture.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world_objects.h"

// The frame the engine draws into, with guard bytes on both sides that must
// survive every frame.
class GuardedFrame {
public:
    static constexpr size_t kGuard = 4096;
    static constexpr uint8_t kGuardByte = 0xA5;

    // A frame of (max_x + 1) x (max_y + 1), cleared to 0, made the engine's
    // frame and viewport.
    void resize(int max_x, int max_y) {
        width_ = max_x + 1;
        height_ = max_y + 1;
        bytes_.assign(2 * kGuard + size(), kGuardByte);
        clear();
        frame_buffer = data();
        set_3d_viewport(max_y, max_x);
    }
    void clear(uint8_t colour = 0) { std::memset(data(), colour, size()); }
    uint8_t* data() { return bytes_.data() + kGuard; }
    const uint8_t* data() const { return bytes_.data() + kGuard; }
    size_t size() const { return static_cast<size_t>(width_) * height_; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t at(int x, int y) const { return data()[static_cast<size_t>(y) * width_ + x]; }
    std::vector<uint8_t> pixels() const { return {data(), data() + size()}; }

    bool guards_intact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes_[i] != kGuardByte || bytes_[kGuard + size() + i] != kGuardByte) return false;
        return true;
    }

    // 64-bit FNV-1a of the pixels.
    uint64_t hash() const {
        uint64_t h = 0xcbf29ce484222325ull;
        for (size_t i = 0; i < size(); ++i) h = (h ^ data()[i]) * 0x100000001b3ull;
        return h;
    }

    int count(uint8_t colour) const {
        int n = 0;
        for (size_t i = 0; i < size(); ++i) n += data()[i] == colour;
        return n;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bytes_;
};

// Colours a person can tell apart for the fixture's faces; every other index
// a grey.
inline std::array<uint8_t, 768> fixture_view_palette() {
    std::array<uint8_t, 768> p{};
    for (int i = 0; i < 256; ++i) p[i * 3] = p[i * 3 + 1] = p[i * 3 + 2] = static_cast<uint8_t>(i);
    const struct {
        int index;
        uint8_t r, g, b;
    } faces[] = {
        {kFloorColour, 60, 140, 60},  {kTopColour, 200, 200, 200}, {kUnderColour, 90, 90, 90},
        {kLeftColour, 200, 60, 60},   {kRightColour, 60, 60, 220}, {kFrontColour, 230, 200, 40},
        {kBackColour, 200, 40, 200},  {kSpriteColour, 40, 220, 220},
    };
    for (const auto& f : faces) {
        p[f.index * 3] = f.r;
        p[f.index * 3 + 1] = f.g;
        p[f.index * 3 + 2] = f.b;
    }
    return p;
}

// Where pictures for a person go: the test programs' folder, else the
// working folder.
inline std::string picture_path(const std::string& name) {
    const std::string bin = TestBinDir();
    return (bin.empty() ? std::string(".") : bin) + "/" + name;
}

// Starts every test with the default view and shading, and stops the engine
// and releases the tables after it.
class RenderTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        viewport = ViewportState{};
        shading = ShadingSettings{};
    }
    void TearDown() override {
        frame_buffer = nullptr;
        close_3d_engine();
        free_transparency_tables();
        viewport = ViewportState{};
        LevelTest::TearDown();
    }

    void load(const FixtureLevel& level) {
        write_fixture_level(level, "FIX");
        ASSERT_EQ(Load_Level("FIX.DEF", "FIX.MAP", 1), 0);
        ASSERT_TRUE(boxes().empty()) << last_box();
    }

    // The viewport, then the engine as a level start does.
    void start(int max_x, int max_y) {
        frame.resize(max_x, max_y);
        init_3d_engine();
    }

    // Sets a cell's tile and flat heights.
    static void set_cell(int row, int column, int tile, int lower, int upper) {
        WorldCell& c = world[row * level_settings.world_width + column];
        c.tile = static_cast<s16>(tile);
        for (s16& h : c.lower) h = static_cast<s16>(lower);
        for (s16& h : c.upper) h = static_cast<s16>(upper);
    }

    void render(double x, double y, double z, uint8_t editor = 0) {
        frame.clear();
        render_3d_view(x, y, z, editor);
        ASSERT_TRUE(frame.guards_intact());
    }

    void write_png(const std::string& name) const {
        EXPECT_TRUE(write_frame_png(picture_path(name), frame.data(), frame.width(), frame.height(), frame.width(),
                                    fixture_view_palette()));
    }

    GuardedFrame frame;
};

// Colour tables that record what was done to a pixel: every blend table
// adds its number to the screen colour (so a pixel blended twice shows it),
// and shade row light x 16 + brightness turns colour c into c + light -
// (15 - brightness), keeping 0.
inline void load_recording_tables() {
    std::vector<ColourTable> tables(5, ColourTable(kColourTableBytes));
    for (int n = 0; n < 4; ++n)
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) tables[n][s * 256 + d] = static_cast<uint8_t>(d + n + 1);
    for (int light = 0; light < 16; ++light)
        for (int b = 0; b < 16; ++b)
            for (int c = 0; c < 256; ++c)
                tables[4][(light * 16 + b) * 256 + c] = c ? static_cast<uint8_t>(c + light - (15 - b)) : 0;
    ASSERT_TRUE(save_colour_tables("RECORD.TAB", tables));
    load_transparency_tables("RECORD.TAB");
}
