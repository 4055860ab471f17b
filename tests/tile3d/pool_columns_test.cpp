// The texture pool's copy column by column: every texel where the wall
// filler looks for it, freed with the level, and walls drawn from it pixel
// for pixel as from the pool, a bitmap that runs past the pool's right edge
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "filler_fixture.h"
#include "level_fixture.h"
#include "tile3d/named_alloc.h"
#include "tile3d/pool_columns.h"
#include "tile3d/wall_filler.h"

namespace {

u8 pool_texel(u32 at) { return static_cast<u8>(1 + (at * 7 + at / 256 * 13) % 240); }

TEST_F(LevelTest, PoolColumnsHoldEveryTexelAndGoWithTheLevel) {
    // A last row only partly in the pool: its missing texels read as zeros.
    tile_buffer_size = 3 * 256 + 100;
    tile_buffer = static_cast<u8*>(zq_mem_alooc(tile_buffer_size, "pool in test"));
    ASSERT_NE(tile_buffer, nullptr);
    for (u32 i = 0; i < tile_buffer_size; ++i) tile_buffer[i] = pool_texel(i);
    make_pool_columns();
    ASSERT_NE(pool_columns, nullptr);
    ASSERT_EQ(pool_column_length, 4u + 256);
    for (u32 c = 0; c < 256; ++c)
        for (u32 r = 0; r < pool_column_length; ++r) {
            const u32 at = r * 256 + c;
            ASSERT_EQ(pool_columns[c * pool_column_length + r], at < tile_buffer_size ? pool_texel(at) : 0)
                << "column " << c << " row " << r;
        }
    free_level_data();
    EXPECT_EQ(pool_columns, nullptr);
    EXPECT_EQ(pool_column_length, 0u);
}

class PoolColumnsWallTest : public FillerTest {
protected:
    static constexpr u32 kRows = 3 * 256;  // three pages of pool

    void SetUp() override {
        FillerTest::SetUp();
        for (u32 i = 0; i < pool_.size(); ++i) pool_[i] = pool_texel(i) % 3 == 0 ? 0 : pool_texel(i);
        for (u32 i = 0; i < pool_.size(); ++i) columns_[i % 256 * kLength + i / 256] = pool_[i];
    }

    // The frame after drawing `face` with its bitmap at `offset` in the pool,
    // from the copy or from the pool.
    std::vector<u8> drawn_frame(WallFace face, u32 offset, bool from_columns) {
        use_frame(40, 90);
        face.pixels = pool_.data() + offset;
        face.columns = from_columns ? columns_.data() : nullptr;
        face.column_length = kLength;
        face.pool_offset = offset;
        draw_wall_face(face);
        return std::vector<u8>(frame_buffer, frame_buffer + 40 * 90);
    }

    static constexpr u32 kLength = kRows + 256;
    std::vector<u8> pool_ = std::vector<u8>(kRows * 256);
    std::vector<u8> columns_ = std::vector<u8>(256 * kLength);
};

TEST_F(PoolColumnsWallTest, WallsFromTheCopyMatchWallsFromThePool) {
    struct Case {
        const char* name;
        u32 offset;
        s32 x0, x1, top0, top1, bottom0, bottom1, u1;
        u8 perspective, property, hash, blend, colour0;
        bool shaded;
    } cases[] = {
        {"tall slanted columns", 256 * 256 + 32, 2, 30, -20, 10, 95, 60, 31, 0, 0, 0, 0, 0, false},
        {"short columns, depth-correct", 32, 0, 39, 30, 40, 45, 50, 31, 1, 0, 0, 0, 0, true},
        {"past the pool's right edge", 256 * 256 + 240, 5, 35, 0, 5, 80, 89, 31, 0, 0, 0, 0, 0, false},
        {"property and hash", 256 * 256 + 64, 0, 20, 10, 0, 40, 70, 31, 0, 1, 1, 0, 0, false},
        {"translucent with holes", 256 * 256 + 100, 3, 25, -5, 20, 60, 30, 50, 1, 0, 0, 2, 1, false},
    };
    for (const Case& c : cases) {
        WallFace face{};
        face.x_left = c.x0;
        face.x_right = c.x1;
        face.top_left = c.top0;
        face.top_right = c.top1;
        face.bottom_left = c.bottom0;
        face.bottom_right = c.bottom1;
        face.depth_left = 20;
        face.depth_right = 35;
        face.u_right = c.u1 * 65536;
        face.height_left = 70;
        face.height_right = 45;
        face.perspective = c.perspective;
        face.property = c.property;
        face.hash = c.hash;
        face.blend = c.blend;
        face.has_colour0 = c.colour0;
        face.shade = c.shaded ? brighter_row() : nullptr;
        const std::vector<u8> from_pool = drawn_frame(face, c.offset, false);
        const std::vector<u8> from_columns = drawn_frame(face, c.offset, true);
        EXPECT_GT(std::count_if(from_pool.begin(), from_pool.end(), [](u8 p) { return p != kBackground; }), 200)
            << c.name;
        EXPECT_TRUE(from_columns == from_pool) << c.name;
    }
}

}  // namespace
