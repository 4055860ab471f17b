// A fixture for the 3D engine's fillers: a small frame with guard bytes
// around it (checked after every test), one 256 x 256 texture page whose
// texels tell their column and row, blend and shade tables that tell what
// they were given, and the world's sprite tables pointed at test objects.
// The engine's globals the fillers read are saved and put back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tile3d/colour_tables.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

class FillerTest : public ::testing::Test {
protected:
    static constexpr int kGuard = 4096;   // guard bytes on each side of the frame
    static constexpr u8 kGuardByte = 0xA5;
    static constexpr u8 kBackground = 250;  // what the frame holds before a test draws; no texel of the page

    void SetUp() override {
        saved_viewport_ = viewport;
        saved_frame_ = frame_buffer;
        saved_settings_ = level_settings;
        saved_objects_ = objects;
        saved_sprite_bitmaps_ = sprite_bitmap_index;
        for (int k = 0; k < MAX_COLOUR_TABLES; ++k) saved_tables_[k] = ColourTables[k];
        saved_table_count_ = colour_table_count;
        saved_identity_ = shade_identity_row;

        use_frame(16, 16);
        for (int v = 0; v < 256; ++v)
            for (int u = 0; u < 256; ++u) page_[v * 256 + u] = texel(u, v);
        // Blend table n-1 gives n x 50 + screen / 16 + texel % 16; the shade
        // table's rows are the identity but for row 16, which adds one.
        tables_.assign(5 * 65536, 0);
        for (int n = 0; n < 5; ++n) ColourTables[n] = tables_.data() + n * 65536;
        for (int n = 0; n < 4; ++n)
            for (int t = 0; t < 256; ++t)
                for (int s = 0; s < 256; ++s)
                    ColourTables[n][t * 256 + s] = static_cast<u8>((n + 1) * 50 + s / 16 + t % 16);
        for (int row = 0; row < 256; ++row)
            for (int c = 0; c < 256; ++c) ColourTables[4][row * 256 + c] = static_cast<u8>(row == 16 ? c + 1 : c);
        for (int k = 5; k < MAX_COLOUR_TABLES; ++k) ColourTables[k] = nullptr;
        colour_table_count = 5;
        shade_identity_row = ColourTables[4] + 15 * 256;

        level_settings = LevelSettings{};
        objects_.assign(MAX_OBJECTS, WorldObject{});
        sprite_bitmaps_.assign(MAX_SPRITE_BITMAPS, SpriteBitmapEntry{});
        objects = objects_.data();
        sprite_bitmap_index = sprite_bitmaps_.data();
    }

    void TearDown() override {
        check_guards();
        viewport = saved_viewport_;
        frame_buffer = saved_frame_;
        level_settings = saved_settings_;
        objects = saved_objects_;
        sprite_bitmap_index = saved_sprite_bitmaps_;
        for (int k = 0; k < MAX_COLOUR_TABLES; ++k) ColourTables[k] = saved_tables_[k];
        colour_table_count = saved_table_count_;
        shade_identity_row = saved_identity_;
    }

    // A fresh width x height frame filled with kBackground, with the view's
    // axis at its centre and focal lengths of 10 (the viewport set
    // explicitly: set_3d_viewport would give others).
    void use_frame(int width, int height) {
        if (!memory_.empty()) check_guards();
        width_ = width;
        height_ = height;
        memory_.assign(static_cast<size_t>(width) * height + 2 * kGuard, kGuardByte);
        frame_buffer = memory_.data() + kGuard;
        std::fill(frame_buffer, frame_buffer + static_cast<size_t>(width) * height, kBackground);
        viewport = ViewportState{};
        viewport.max_x = width - 1;
        viewport.max_y = height - 1;
        viewport.centre_x = width / 2;
        viewport.horizon = height / 2;
        viewport.focal_x = 10;
        viewport.focal_y = 10;
    }

    void check_guards() {
        for (int i = 0; i < kGuard; ++i) {
            ASSERT_EQ(memory_[i], kGuardByte) << "guard byte " << kGuard - i << " before the frame";
            ASSERT_EQ(memory_[memory_.size() - kGuard + i], kGuardByte) << "guard byte " << i << " after the frame";
        }
    }

    // The texel of the test page at column u, row v: 1 .. 240, telling u
    // (mod 16) and v (mod 15) apart.
    static u8 texel(int u, int v) { return static_cast<u8>(1 + (u % 16) + 16 * (v % 15)); }
    static int texel_column(u8 value) { return (value - 1) % 16; }
    static int texel_row(u8 value) { return (value - 1) / 16; }

    u8 pixel(int x, int y) const { return frame_buffer[y * width_ + x]; }
    void set_pixel(int x, int y, u8 value) { frame_buffer[y * width_ + x] = value; }
    bool drawn(int x, int y) const { return pixel(x, y) != kBackground; }
    int drawn_count() const {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) count += drawn(x, y);
        return count;
    }
    // The frame as text, '.' for untouched pixels, for failure messages.
    std::string picture() const {
        std::string text = "\n";
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) text += drawn(x, y) ? '#' : '.';
            text += '\n';
        }
        return text;
    }

    const u8* page() const { return page_.data(); }
    u8* page_data() { return page_.data(); }
    // A shade row that is not the identity: every colour one up.
    const u8* brighter_row() const { return ColourTables[4] + 16 * 256; }
    const u8* blend_table(int n) const { return ColourTables[n - 1]; }

    std::vector<WorldObject> objects_;
    std::vector<SpriteBitmapEntry> sprite_bitmaps_;
    int width_ = 0, height_ = 0;

private:
    std::vector<u8> memory_;
    std::vector<u8> page_ = std::vector<u8>(65536);
    std::vector<u8> tables_;
    ViewportState saved_viewport_;
    u8* saved_frame_ = nullptr;
    LevelSettings saved_settings_;
    WorldObject* saved_objects_ = nullptr;
    SpriteBitmapEntry* saved_sprite_bitmaps_ = nullptr;
    u8* saved_tables_[MAX_COLOUR_TABLES] = {};
    s32 saved_table_count_ = 0;
    const u8* saved_identity_ = nullptr;
};
