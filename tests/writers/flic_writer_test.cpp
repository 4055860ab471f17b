// The file layout the writer promises. That the chunks decode to the frames
// is shown by the engine's player and by ffmpeg (tests/engine/flic_test.cpp).
#include "flic_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "flic_animations.h"

namespace {

// The last byte is widened first so that a value of 0x80 or more is not shifted into the sign bit
// of an int. The index is not checked here.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// The chunk types of each frame after the header; fails the test when the
// frames or chunks do not exactly fill what holds them.
std::vector<std::vector<uint16_t>> chunk_types(const std::vector<uint8_t>& file) {
    std::vector<std::vector<uint16_t>> frames;
    size_t at = FLIC_HEADER_BYTES;
    while (at < file.size()) {
        const uint32_t size = le32(file, at);
        EXPECT_EQ(le16(file, at + 4), FLIC_FRAME_MAGIC) << "frame at " << at;
        EXPECT_LE(at + size, file.size()) << "frame at " << at;
        // The EXPECTs above record a failure but do not stop, so the walk must end here; going on
        // would follow a bad size and read outside the file.
        if (le16(file, at + 4) != FLIC_FRAME_MAGIC || at + size > file.size()) return frames;
        std::vector<uint16_t> types;
        size_t chunk = at + FLIC_FRAME_HEADER_BYTES;
        for (int i = 0; i < le16(file, at + 6); ++i) {
            EXPECT_EQ(le32(file, chunk) % 2, 0u) << "odd chunk size in frame at " << at;
            types.push_back(le16(file, chunk + 4));
            // A chunk's size counts its own size and type fields, so adding it to the chunk's
            // start lands on the next one.
            chunk += le32(file, chunk);
        }
        // Landing exactly on the frame's end shows that the chunk count, the chunk sizes and the
        // frame size agree.
        EXPECT_EQ(chunk, at + size) << "chunks of the frame at " << at;
        frames.push_back(types);
        at += size;
    }
    return frames;
}

TEST(FlicWriter, HeaderAndFrames) {
    // Four frames go in, and the file holds five: the extra ring frame leads from the last picture
    // back to the first.
    const TestAnimation source = moving_block(16, 8, 4, 7);
    const std::vector<FlicFrame> frames = source.frames();
    struct Case {
        FlicFormat format;
        uint32_t speed;
        uint16_t magic, palette, delta;
    };
    // The FLC speed needs more than 16 bits, so a writer that cut the field short would fail the
    // check at offset 16.
    const Case cases[] = {
        {FlicFormat::Flc, 0x12345, FLIC_MAGIC_FLC, FLIC_COLOR_256, FLIC_DELTA_FLC},
        {FlicFormat::Fli, 5, FLIC_MAGIC_FLI, FLIC_COLOR_64, FLIC_DELTA_FLI},
    };
    for (const Case& c : cases) {
        ByteWriter out;
        ASSERT_TRUE(build_flic({c.format, 16, 8, c.speed, frames}, out));
        const std::vector<uint8_t>& b = out.data();
        EXPECT_EQ(le32(b, 0), b.size());
        EXPECT_EQ(le16(b, 4), c.magic);
        EXPECT_EQ(le16(b, 6), 4);  // the ring frame not counted
        EXPECT_EQ(le16(b, 8), 16);
        EXPECT_EQ(le16(b, 10), 8);
        EXPECT_EQ(le16(b, 12), 8);
        EXPECT_EQ(le16(b, 14), 3);
        EXPECT_EQ(le32(b, 16), c.speed);
        const uint32_t first_size = le32(b, FLIC_HEADER_BYTES);
        if (c.format == FlicFormat::Flc) {
            // Offsets 80 and 84 hold the positions of the first and second frames. The second
            // starts where the first ends, so it is the header's 128 bytes plus the first frame's
            // size.
            EXPECT_EQ(le32(b, 80), 128u);
            EXPECT_EQ(le32(b, 84), 128u + first_size);
        } else {
            EXPECT_EQ(le32(b, 80), 0u);
        }
        // The palette chunk first and a whole picture; then only changes (the
        // third frame repeats the second: no chunks); the ring frame last.
        const std::vector<std::vector<uint16_t>> want = {
            {c.palette, FLIC_BYTE_RUN}, {c.palette, c.delta}, {}, {c.palette, c.delta}, {c.palette, c.delta}};
        // Palette chunks appear where the colours differ from the frame before. Frame 1 has its
        // cycling entries shifted by one and frame 3 by three, so both carry one, and the ring
        // frame needs one to restore the unshifted palette.
        EXPECT_EQ(chunk_types(b), want);
    }
}

TEST(FlicWriter, PaletteChunksCarryOnlyChangedEntries) {
    const std::array<RgbColor, 256> base = test_flic_palette();
    std::array<RgbColor, 256> changed = base;
    changed[3] = {1, 2, 3};
    for (int i = 250; i < 256; ++i) changed[i] = {9, 8, static_cast<uint8_t>(i)};
    std::array<RgbColor, 256> bright = base;
    bright[0] = {255, 4, 3};

    // With no earlier palette to compare against, the whole palette is written: 2 bytes of packet
    // count, 2 of skip and count, then 256 * 3 colour bytes.
    const FlicChunk whole = flic_palette_chunk(FLIC_COLOR_256, {}, base);
    ASSERT_EQ(whole.data.size(), 2u + 2u + 768u);
    EXPECT_EQ(std::vector<uint8_t>(whole.data.begin(), whole.data.begin() + 7),
              (std::vector<uint8_t>{1, 0, 0, 0, base[0].r, base[0].g, base[0].b}));  // count 0 means 256

    // Entry 3 and entries 250 to 255 changed, which makes two packets. The first skips 3 and
    // writes 1, leaving the position at 4, so the second skips 250 - 4 = 246 and writes 6.
    const FlicChunk two = flic_palette_chunk(FLIC_COLOR_256, base, changed);
    std::vector<uint8_t> want = {2, 0, 3, 1, 1, 2, 3, 246, 6};  // the second skip counts from entry 4
    for (int i = 250; i < 256; ++i) want.insert(want.end(), {9, 8, static_cast<uint8_t>(i)});
    EXPECT_EQ(two.data, want);

    // Six-bit channels drop the low two bits: 255, 4 and 3 become 63, 1 and 0.
    const FlicChunk six_bits = flic_palette_chunk(FLIC_COLOR_64, base, bright);
    EXPECT_EQ(six_bits.type, FLIC_COLOR_64);
    EXPECT_EQ(six_bits.data, (std::vector<uint8_t>{1, 0, 0, 1, 63, 1, 0}));

    // Equal palettes give no data, not even a packet count, which lets an unchanged frame go
    // without a palette chunk.
    EXPECT_TRUE(flic_palette_chunk(FLIC_COLOR_256, base, base).data.empty());
}

TEST(FlicWriter, RefusesWhatItCannotWrite) {
    const std::array<RgbColor, 256> palette = test_flic_palette();
    // 24 pixels fit both 6x4 and 3x8, so the odd-width FLC case below has a matching pixel count
    // and fails on its width.
    const std::vector<uint8_t> pixels(6 * 4, 1);
    const std::span<const RgbColor> short_palette(palette.data(), 255);
    const FlicFrame good[] = {{pixels, palette}};
    const FlicFrame wrong_pixels[] = {{std::span(pixels).first(23), palette}};
    const FlicFrame wrong_palette[] = {{pixels, short_palette}};
    // The row is as long as the width claims, and the width is even, so the size limit is what
    // refuses it.
    const std::vector<uint8_t> wide(4098 * 1, 1);
    const FlicFrame too_wide[] = {{wide, palette}};
    struct Case {
        const char* name;
        FlicAnimation animation;
    };
    const Case cases[] = {
        {"no frames", {FlicFormat::Flc, 6, 4, 10, {}}},
        {"zero width", {FlicFormat::Fli, 0, 4, 10, good}},
        {"zero height", {FlicFormat::Fli, 6, 0, 10, good}},
        {"wider than 4096", {FlicFormat::Fli, 4098, 1, 10, too_wide}},
        {"odd FLC width", {FlicFormat::Flc, 3, 8, 10, good}},
        {"FLI speed past 16 bits", {FlicFormat::Fli, 6, 4, 0x10000, good}},
        {"pixels not width x height", {FlicFormat::Flc, 6, 4, 10, wrong_pixels}},
        {"palette of 255 entries", {FlicFormat::Flc, 6, 4, 10, wrong_palette}},
    };
    for (const Case& c : cases) {
        ByteWriter out;
        EXPECT_FALSE(build_flic(c.animation, out)) << c.name;
        EXPECT_EQ(out.size(), 0u) << c.name;
    }
    // The same 3x8 picture that FLC refuses is accepted as FLI, so the even-width rule belongs to
    // FLC alone.
    ByteWriter out;
    EXPECT_TRUE(build_flic({FlicFormat::Fli, 3, 8, 10, good}, out)) << "odd FLI widths are fine";
}

}  // namespace
