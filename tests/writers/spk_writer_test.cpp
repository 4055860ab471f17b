/*
 * Encodes sprite images into packs and checks them in two ways: random images go through a decoder
 * kept here, and small hand-made ones are compared with the exact run bytes. The decoder reads the
 * count, the table of headers and then each image's runs, and reports a test failure where the
 * data breaks a rule. Its result keeps colour and coverage apart, so the random test can compare
 * the mask in full and the colours only where a pixel is opaque. The remaining tests cover refused
 * frames and the saved file.
 */
#include "spk_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"

namespace {

// One image as a decoder written from the format alone sees it.
struct DecodedImage {
    int width = 0, height = 0, hotspot_x = 0, hotspot_y = 0;
    // A zero here may also be a black pixel that was really drawn, so only `drawn` tells the two
    // apart.
    std::vector<uint8_t> pixels;  // 0 where transparent
    std::vector<uint8_t> drawn;   // 1 where a literal pixel was decoded
};

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Decodes a whole pack; fails the test on any rule the format forbids: a
// run crossing a row, a row not adding up to its width, data not used up
// exactly, or a run longer than 127.
std::vector<DecodedImage> decode_pack(const std::vector<uint8_t>& file) {
    std::vector<DecodedImage> images;
    if (file.size() < 2) {
        ADD_FAILURE() << "no count";
        return images;
    }
    const size_t count = le16(file, 0);
    // The headers stand together after the two-byte count, 16 bytes each, and the images' data
    // follows in the same order. With 3 images the data starts at 50.
    size_t data_at = 2 + 16 * count;
    if (file.size() < data_at) {
        ADD_FAILURE() << "short headers";
        return images;
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t h = 2 + 16 * i;
        DecodedImage image;
        image.width = le16(file, h);
        image.height = le16(file, h + 2);
        // Hot spots are signed: -100 is stored as 0xFF9C, which reads as 65436 until the cast
        // turns it back.
        image.hotspot_x = static_cast<int16_t>(le16(file, h + 4));
        image.hotspot_y = static_cast<int16_t>(le16(file, h + 6));
        const uint32_t size = le32(file, h + 8);
        EXPECT_EQ(le32(file, h + 12), 0u) << "image " << i << " spare bytes";
        EXPECT_LE(data_at + size, file.size()) << "image " << i << " data past the end";
        // EXPECT_LE only records the failure and goes on, so this return is what keeps the loop
        // below inside the file.
        if (data_at + size > file.size()) return images;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
        image.drawn.assign(image.pixels.size(), 0);
        size_t at = data_at;
        const size_t end = data_at + size;
        for (int row = 0; row < image.height; ++row) {
            int x = 0;
            // A row ends only when its runs add up to the width. As a run past the edge is
            // rejected below, x lands exactly on the width.
            while (x < image.width) {
                if (at >= end) {
                    ADD_FAILURE() << "image " << i << " runs out in row " << row;
                    return images;
                }
                const uint8_t control = file[at++];
                const int run = control & 127;
                // An empty run would leave x where it is, but its control byte is still consumed,
                // so the loop ends at the latest when the data runs out.
                EXPECT_GT(run, 0) << "empty runs are legal but never needed";
                if (x + run > image.width) {
                    ADD_FAILURE() << "image " << i << " run crosses the end of row " << row;
                    return images;
                }
                // The high bit marks a transparent run: no pixel bytes follow it, and the pixels
                // skipped keep the zeros from the assign above.
                if (control & 0x80) {
                    x += run;
                    continue;
                }
                // Measured against this image's own end, so a literal run cannot borrow bytes from
                // the next image.
                if (at + run > end) {
                    ADD_FAILURE() << "image " << i << " literal run past its data";
                    return images;
                }
                for (int k = 0; k < run; ++k, ++x) {
                    image.pixels[static_cast<size_t>(row) * image.width + x] = file[at++];
                    image.drawn[static_cast<size_t>(row) * image.width + x] = 1;
                }
            }
        }
        EXPECT_EQ(at, end) << "image " << i << " data not used up exactly";
        // The headers hold sizes but no offsets, so each image's start comes from adding up the
        // sizes before it.
        data_at = end;
        images.push_back(image);
    }
    EXPECT_EQ(data_at, file.size()) << "bytes after the last image";
    return images;
}

// A small deterministic generator so the random images are the same on every run.
struct TestRandom {
    uint32_t state;
    uint32_t next() {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
        // platform.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat after short periods in a generator of this kind.
        return state >> 8;
    }
    // Gives 0 to n - 1; n must be above zero.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Holds the vectors for as long as the test runs, since the decoded images are compared with them
// after the pack is built.
struct OwnedFrame {
    int width, height, hotspot_x, hotspot_y;
    std::vector<uint8_t> pixels, opaque;
    SpriteFrame view() const { return {width, height, hotspot_x, hotspot_y, pixels, opaque}; }
};

TEST(SpkWriter, RandomImagesDecodeToTheirPixelsAndMask) {
    TestRandom random{12345};
    std::vector<OwnedFrame> owned;
    for (int i = 0; i < 60; ++i) {
        OwnedFrame frame;
        // Widths around the 127 split and single columns both occur.
        frame.width = 1 + random.below(i % 3 == 0 ? 300 : 40);
        frame.height = 1 + random.below(30);
        frame.hotspot_x = random.below(200) - 100;
        frame.hotspot_y = random.below(200) - 100;
        const int holes = random.below(4);  // 0: none, 3: mostly holes
        for (int p = 0; p < frame.width * frame.height; ++p) {
            // Zero is made common, at over a quarter of the pixels, so that opaque black often has
            // to survive as a literal.
            frame.pixels.push_back(static_cast<uint8_t>(random.below(4) == 0 ? 0 : random.below(256)));
            frame.opaque.push_back(random.below(4) >= holes ? 1 : 0);
        }
        owned.push_back(frame);
    }
    std::vector<SpriteFrame> frames;
    for (const OwnedFrame& frame : owned) frames.push_back(frame.view());

    ByteWriter out;
    ASSERT_TRUE(build_spk(frames, out));
    const std::vector<DecodedImage> decoded = decode_pack(out.data());
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(decoded.size(), owned.size());
    for (size_t i = 0; i < owned.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded[i].width, owned[i].width);
        EXPECT_EQ(decoded[i].height, owned[i].height);
        EXPECT_EQ(decoded[i].hotspot_x, owned[i].hotspot_x);
        EXPECT_EQ(decoded[i].hotspot_y, owned[i].hotspot_y);
        // Both sides use exactly 0 and 1, so the vectors can be compared whole.
        EXPECT_EQ(decoded[i].drawn, owned[i].opaque);
        for (size_t p = 0; p < owned[i].pixels.size(); ++p) {
            // A transparent pixel's colour is not stored: the decoder leaves 0 there, whatever the
            // source held.
            if (!owned[i].opaque[p]) continue;
            ASSERT_EQ(decoded[i].pixels[p], owned[i].pixels[p]) << "pixel " << p;
        }
    }
}

TEST(SpkWriter, RunsSplitAt127AndStopAtEachRowEnd) {
    // Two rows of 300: the first wholly drawn, the second wholly transparent.
    std::vector<uint8_t> pixels(600, 7), opaque(600, 1);
    std::fill(opaque.begin() + 300, opaque.end(), 0);
    std::vector<uint8_t> rle;
    ASSERT_TRUE(encode_sprite_rle({300, 2, 0, 0, pixels, opaque}, rle));
    std::vector<uint8_t> expected;
    // 127 + 127 + 46 = 300, and each literal run is its length byte followed by that many pixels.
    for (int run : {127, 127, 46}) {
        expected.push_back(static_cast<uint8_t>(run));
        expected.insert(expected.end(), run, 7);
    }
    // The transparent row takes just three bytes, 0xFF, 0xFF and 0xAE. It starts a run of its own
    // at the row's edge.
    for (int run : {127, 127, 46}) expected.push_back(static_cast<uint8_t>(0x80 | run));
    EXPECT_EQ(rle, expected);
}

TEST(SpkWriter, BlackIsALiteralPixelUnlessItIsTheKey) {
    const std::vector<uint8_t> pixels = {0, 5, 0};
    std::vector<uint8_t> rle;
    // With an empty mask and a key of -1 all three pixels are drawn, so one literal run of 3 holds
    // them, zeros included.
    ASSERT_TRUE(encode_sprite_rle({3, 1, 0, 0, pixels, {}, -1}, rle));
    EXPECT_EQ(rle, (std::vector<uint8_t>{3, 0, 5, 0}));
    // Emptied so that the second comparison holds whether the encoder appends or replaces.
    rle.clear();
    ASSERT_TRUE(encode_sprite_rle({3, 1, 0, 0, pixels, {}, 0}, rle));
    // With key 0 both black pixels become transparent runs of one (0x81), around a literal run of
    // one holding 5.
    EXPECT_EQ(rle, (std::vector<uint8_t>{0x81, 1, 5, 0x81}));
}

TEST(SpkWriter, RefusesUnusableFramesWithoutWriting) {
    // The 1025 pixels fit the 1025 by 1 frame exactly, so its width is the only thing wrong with
    // it.
    const std::vector<uint8_t> four(4, 1), three(3, 1), big(1025, 1);
    struct Case {
        const char* what;
        SpriteFrame frame;
    };
    const Case cases[] = {
        {"zero width", {0, 4, 0, 0, {}, {}}},
        {"zero height", {4, 0, 0, 0, {}, {}}},
        {"wider than 1024", {1025, 1, 0, 0, big, {}}},
        {"pixels short", {2, 2, 0, 0, three, {}}},
        {"mask short", {2, 2, 0, 0, four, three}},
        {"hot spot past 16 bits", {2, 2, 40000, 0, four, {}}},
        {"key out of range", {2, 2, 0, 0, four, {}, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpriteFrame good{2, 2, 0, 0, four, {}};
        // The good frame goes first, so the refusal of the second must leave nothing of the first
        // in the output.
        const SpriteFrame frames[] = {good, c.frame};
        ByteWriter out;
        EXPECT_FALSE(build_spk(frames, out));
        EXPECT_EQ(out.size(), 0u);
    }
    ByteWriter out;
    // A pack without images is refused as well.
    EXPECT_FALSE(build_spk({}, out));
}

TEST(SpkWriter, SavedFileHoldsTheBuiltBytes) {
    ScratchDir dir;
    const std::vector<uint8_t> pixels = {1, 2, 3, 4};
    const SpriteFrame frames[] = {{2, 2, 1, 1, pixels, {}}};
    ASSERT_TRUE(save_spk(dir.file("a.spk"), frames));
    ByteWriter built;
    ASSERT_TRUE(build_spk(frames, built));
    const std::string text = read_text(dir.file("a.spk"));
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), built.data());
}

}  // namespace
