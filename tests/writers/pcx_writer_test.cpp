/*
 * Checks the 8-bit PCX writer from three sides. The header, the encoded lines and the closing
 * palette are compared byte by byte with expected values. Whole pictures are then read back, once
 * by a small line-by-line decoder in this test and once by the pcxtoppm tool where it is
 * installed. Pictures that break a size or palette rule must be refused and leave the buffer
 * empty.
 */
#include "pcx_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "palette_writer.h"
#include "pcx_pictures.h"
#include "platform/scratch_dir.h"
#include "ppm_text.h"
#include "run_tool.h"

namespace {

constexpr size_t kHeader = 128;

// Low byte first: the bytes 0x0A 0x05 give 0x050A.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Encodes with the distinct palette. The expectation names the size if the writer refuses the
// picture.
std::vector<uint8_t> pcx_bytes(int width, int height, const std::vector<uint8_t>& pixels) {
    const auto palette = distinct_palette();
    ByteWriter out;
    EXPECT_TRUE(build_pcx8({width, height, pixels, palette}, out)) << width << "x" << height;
    return out.data();
}

// The encoded lines: what lies between the header and the marker + palette.
std::vector<uint8_t> data_of(const std::vector<uint8_t>& file) {
    // The 1 is the marker byte before the palette. The file must be at least as long as header,
    // marker and palette together.
    return std::vector<uint8_t>(file.begin() + kHeader, file.end() - 1 - kPaletteFileBytes);
}

// Decodes as the 3D engine's texture reader does: the size from the window
// fields, then each line of BytesPerLine bytes on its own, a run cut at the
// line's end, the first `width` bytes of each line kept.
std::vector<uint8_t> decode_by_lines(const std::vector<uint8_t>& file, int& width, int& height) {
    // The window's bounds are inclusive, hence the + 1: 0 to 5 is a width of 6.
    width = static_cast<int16_t>(le16(file, 8)) - static_cast<int16_t>(le16(file, 4)) + 1;
    height = static_cast<int16_t>(le16(file, 10)) - static_cast<int16_t>(le16(file, 6)) + 1;
    const int bytes_per_line = le16(file, 66);
    std::vector<uint8_t> pixels;
    size_t at = kHeader;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> line;
        // Needs two bytes left, so that reading a count byte and then its value stays inside the
        // file.
        while (static_cast<int>(line.size()) < bytes_per_line && at + 1 < file.size()) {
            const uint8_t byte = file[at++];
            // A byte with its top two bits set holds a count in the lower six: 0xC2 repeats the
            // next byte twice. Anything below 0xC0 is a pixel itself.
            const int count = byte >= 0xC0 ? byte & 0x3F : 1;
            const uint8_t value = byte >= 0xC0 ? file[at++] : byte;
            // The rest of a run that crosses the line's end is dropped, so an encoder that let
            // runs continue into the next line would give a wrong picture here.
            for (int i = 0; i < count && static_cast<int>(line.size()) < bytes_per_line; ++i) line.push_back(value);
        }
        // Fills a line cut short by the end of the file with zeros, so the copy below has enough
        // bytes.
        line.resize(bytes_per_line);
        pixels.insert(pixels.end(), line.begin(), line.begin() + width);
    }
    return pixels;
}

TEST(PcxWriter, HeaderCarriesTheSizeWhereEachReaderLooks) {
    const std::vector<uint8_t> file = pcx_bytes(6, 3, run_picture(6, 3, 1));
    struct Field {
        size_t offset;
        uint16_t value;
    };
    // Read as 16-bit values, so two single-byte fields share an entry with the first of them in
    // the low byte. Xmax and Ymax are the last column and row, 5 and 2 for a 6 x 3 picture.
    const Field fields[] = {
        {0, 0x050A},  // manufacturer, version
        {2, 0x0801},  // run-length encoded, 8 bits per pixel
        {4, 0},       {6, 0},  {8, 5}, {10, 2},  // window: Xmin, Ymin, Xmax, Ymax
        {12, 6},      {14, 3},                   // the size again, where the engine's loader reads it
        {64, 0x0100},                            // reserved, one plane
        {66, 6},                                 // bytes per line = width
        {68, 1},                                 // colour palette
    };
    for (const Field& field : fields) EXPECT_EQ(le16(file, field.offset), field.value) << "offset " << field.offset;
    for (size_t at = 16; at < 64; ++at) EXPECT_EQ(file[at], 0) << "EGA palette byte " << at;
    for (size_t at = 70; at < kHeader; ++at) EXPECT_EQ(file[at], 0) << "filler byte " << at;
}

TEST(PcxWriter, EachLineIsEncodedOnItsOwn) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> data;
    };
    // Values from 0xC0 up look like counts, so even a single one needs a count of 1 before it:
    // 0xC0 becomes 0xC1 0xC0. A count has six bits, so 64 sevens split into a run of 63 and a
    // literal, and 66 bytes of 0xC5 into runs of 63 and 3.
    const Case cases[] = {
        {"literals and a run", 4, 1, {1, 2, 3, 3}, {0x01, 0x02, 0xC2, 0x03}},
        {"indices from 0xC0 escaped", 4, 1, {0xBF, 0xC0, 0xFF, 0}, {0xBF, 0xC1, 0xC0, 0xC1, 0xFF, 0x00}},
        {"runs stop at each line's end", 2, 2, {5, 5, 5, 5}, {0xC2, 0x05, 0xC2, 0x05}},
        {"63 is the longest run", 64, 1, std::vector<uint8_t>(64, 7), {0xFF, 0x07, 0x07}},
        {"a long escaped run", 66, 1, std::vector<uint8_t>(66, 0xC5), {0xFF, 0xC5, 0xC3, 0xC5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data_of(pcx_bytes(c.width, c.height, c.pixels)), c.data) << c.what;
    }
}

TEST(PcxWriter, EndsWithTheMarkerAndThePaletteFile) {
    const auto palette = distinct_palette();
    const std::vector<uint8_t> file = pcx_bytes(4, 2, run_picture(4, 2, 2));
    ByteWriter palette_file;
    ASSERT_TRUE(build_palette(palette, palette_file));
    const size_t tail = file.size() - kPaletteFileBytes;
    // The marker stands directly before the palette.
    EXPECT_EQ(file[tail - 1], 0x0C);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + tail, file.end()), palette_file.data());
}

TEST(PcxWriter, RefusesWhatAReaderWouldNotTake) {
    const auto palette = distinct_palette();
    // Large enough for every case below; the largest, 2 x 8193, takes 16386 of the 16388 bytes.
    const std::vector<uint8_t> pixels(8194 * 2);
    const std::span<const RgbColor> short_palette(palette.data(), 255);
    // Each image breaks one rule. Those with a bad size still bring as many pixels as it calls
    // for, so the pixel count is not what gets them refused.
    const Pcx8Image refused[] = {
        {3, 1, {pixels.data(), 3}, palette},  // odd width
        {0, 1, {}, palette},
        {8194, 1, {pixels.data(), 8194}, palette},  // past the loader's limit
        {2, 0, {}, palette},
        {2, 8193, {pixels.data(), 2 * 8193}, palette},
        {2, 2, {pixels.data(), 3}, palette},  // pixels not width x height
        {2, 1, {pixels.data(), 2}, short_palette},
    };
    for (const Pcx8Image& image : refused) {
        ByteWriter out;
        EXPECT_FALSE(build_pcx8(image, out)) << image.width << "x" << image.height;
        EXPECT_EQ(out.size(), 0u);
    }
}

TEST(PcxWriter, LineByLineReaderSeesThePicture) {
    // From one pair of pixels to a full 320 x 200 screen. The pictures hold runs of up to 80, past
    // the longest that one count can carry.
    const int sizes[][2] = {{2, 1}, {64, 3}, {130, 7}, {320, 200}};
    for (const auto& size : sizes) {
        const std::vector<uint8_t> pixels = run_picture(size[0], size[1], 3);
        int width = 0, height = 0;
        // The decoder sets width and height from the header, so they are compared after this call.
        EXPECT_EQ(decode_by_lines(pcx_bytes(size[0], size[1], pixels), width, height), pixels) << size[0];
        EXPECT_EQ(width, size[0]);
        EXPECT_EQ(height, size[1]);
    }
}

TEST(PcxWriter, IndependentReaderSeesTheSamePixels) {
    if (!tool_on_path("pcxtoppm")) GTEST_SKIP() << "needs pcxtoppm (package netpbm)";
    ScratchDir scratch;
    const auto palette = distinct_palette();
    const int sizes[][2] = {{2, 1}, {6, 4}, {130, 5}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        const std::vector<uint8_t> pixels = run_picture(width, height, 4);
        const std::string pcx = scratch.file("picture.pcx");
        ASSERT_TRUE(save_pcx8(pcx, {width, height, pixels, palette}));
        // A zero exit status means the tool took the file; otherwise its error output joins the
        // failure message.
        ASSERT_EQ(run_tool({"pcxtoppm", pcx}, scratch.file("picture.ppm"), scratch.file("errors.txt")), 0)
            << read_text(scratch.file("errors.txt"));
        int read_width = 0, read_height = 0;
        std::string rgb;
        ASSERT_TRUE(parse_ppm(read_text(scratch.file("picture.ppm")), read_width, read_height, rgb));
        EXPECT_EQ(read_width, width);
        EXPECT_EQ(read_height, height);
        // Compared as a plain condition, so a mismatch reports the size and not the binary
        // contents of both strings.
        EXPECT_TRUE(rgb == rgb_of(pixels, palette)) << width << "x" << height;
    }
}

}  // namespace
