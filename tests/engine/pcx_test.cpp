/*
 * Checks how the PCX loader turns a file into a size, pixels and a palette, and that a refused or
 * failed load leaves the record clear. The files come from raw_pcx, which lays them out byte by
 * byte, from the project's own PCX writer, or from netpbm and ImageMagick. A test writes a file,
 * calls load, which frees and refills the fixture's single image_ record, and compares the result
 * with bytes known beforehand. Three rules run through the cases: the size stands in the header's
 * resolution fields, the pixels form one run-length stream, and the palette is the end of the
 * file.
 */
#include "engine/pcx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io_fixture.h"
#include "pcx_writer.h"
#include "writers/pcx_pictures.h"
#include "writers/ppm_text.h"
#include "writers/run_tool.h"

namespace {

std::vector<uint8_t> palette_bytes() {
    std::vector<uint8_t> bytes;
    for (const RgbColor& colour : distinct_palette()) bytes.insert(bytes.end(), {colour.r, colour.g, colour.b});
    return bytes;
}

// A file as the loader reads it: a header holding only the size fields (and
// the window's far corner, which must not matter), the data span as given
// (no marker unless the case adds one) and the palette.
std::vector<uint8_t> raw_pcx(uint16_t width, uint16_t height, const std::vector<uint8_t>& data,
                             uint16_t xmax = 0, uint16_t ymax = 0) {
    ByteWriter file;
    // The fields land at offsets 8, 10, 12 and 14. Together with these eight zeros they fill 16
    // bytes, which is why 16 is taken off the header size below.
    file.zeros(8);
    file.u16(xmax);
    file.u16(ymax);
    file.u16(width);
    file.u16(height);
    file.zeros(ZQ_PCX_HEADER_SIZE - 16);
    file.bytes(data.data(), data.size());
    const std::vector<uint8_t> palette = palette_bytes();
    file.bytes(palette.data(), palette.size());
    return file.data();
}

std::vector<uint8_t> pixels_of(const ZQ_IMAGE& image) {
    // A record without pixels gives an empty vector, so a comparison fails instead of reading
    // through null. Pixels are one byte each, with no padding between lines.
    if (!image.pixels) return {};
    return std::vector<uint8_t>(image.pixels, image.pixels + image.width * image.height);
}

// Pixels seen through the loaded palette, as a PPM carries them.
std::string rgb_through_palette(const ZQ_IMAGE& image) {
    // The image must have been loaded with ZQ_PCX_LOAD_PALETTE, since its palette is null
    // otherwise. Index 2 picks palette bytes 6, 7 and 8.
    std::string rgb;
    for (uint8_t index : pixels_of(image))
        for (int channel = 0; channel < 3; ++channel) rgb.push_back(static_cast<char>(image.palette[index * 3 + channel]));
    return rgb;
}

// Sizes and positions are checked as well as pointers, so none of the values 1 to 6 that load puts
// in beforehand may survive a failure.
void expect_clear(const ZQ_IMAGE& image) {
    EXPECT_EQ(image.x, 0);
    EXPECT_EQ(image.y, 0);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.created_width, 0);
    EXPECT_EQ(image.created_height, 0);
    EXPECT_EQ(image.palette, nullptr);
    EXPECT_EQ(image.pixels, nullptr);
}

class PcxTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        start_io();  // no resource file until a test writes one: loose files only
    }
    void TearDown() override {
        zq_image_free(&image_);
        IoTest::TearDown();
    }

    // Loads `name` into a record first filled with garbage, which a load must clear.
    s32 load(const char* name, s32 flags) {
        // The previous picture is released before the assignment below overwrites the pointers to
        // it.
        zq_image_free(&image_);
        // The two pointers are null and not garbage, because the record goes to zq_image_free
        // again even after a failed load.
        image_ = {1, 2, 3, 4, 5, 6, nullptr, nullptr};
        return zq_image_load_pcx(&image_, name, flags);
    }

    ZQ_IMAGE image_{};
};

TEST_F(PcxTest, DecodesTheDataSpanAsOneStream) {
    struct Case {
        const char* what;
        uint16_t width, height;
        // The palette follows these bytes directly, so the decoder has to stop where they end: a
        // final 0xC3 must not take the first palette byte as its index.
        std::vector<uint8_t> data;
        std::vector<uint8_t> pixels;
    };
    // A byte with both top bits set is a run whose low six bits are the count: 0xC4 0x07 gives
    // four sevens, while 0xBF stands for itself. A count of 0 still uses up its index, so 0xC0
    // 0x05 skips both bytes. In the 3 x 2 case the run of four fills the first line and one pixel
    // of the second.
    const Case cases[] = {
        {"a run of four", 2, 2, {0xC4, 0x07}, {7, 7, 7, 7}},
        {"0xBF is a literal", 1, 1, {0xBF}, {0xBF}},
        {"0xC0 only as a run", 2, 1, {0xC1, 0xC0, 0x01}, {0xC0, 0x01}},
        {"a run of 0 writes nothing", 2, 1, {0xC0, 0x05, 0x01, 0x02}, {0x01, 0x02}},
        {"a run is cut at the picture's end", 3, 1, {0x01, 0xC5, 0x03}, {0x01, 0x03, 0x03}},
        {"lines follow one another", 3, 2, {0xC4, 0x02, 0x05, 0x06}, {2, 2, 2, 2, 5, 6}},
        {"data ending early leaves the rest 0", 3, 1, {0x09}, {0x09, 0, 0}},
        {"a run mark without its index", 2, 1, {0x04, 0xC3}, {0x04, 0}},
        {"no data at all", 2, 2, {}, {0, 0, 0, 0}},
        {"the palette marker is part of the data", 3, 1, {0x01, 0x0C}, {0x01, 0x0C, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_raw("picture.pcx", raw_pcx(c.width, c.height, c.data));
        ASSERT_EQ(load("picture.pcx", 0), 1);
        EXPECT_EQ(image_.width, c.width);
        EXPECT_EQ(image_.height, c.height);
        EXPECT_EQ(image_.palette, nullptr);
        EXPECT_EQ(pixels_of(image_), c.pixels);
    }
}

TEST_F(PcxTest, SizeComesFromTheResolutionFieldsNotTheWindow) {
    // A window reaching to 9, 9 would mean 10 x 10 pixels; the loader must report 320 x 200 all
    // the same.
    write_raw("picture.pcx", raw_pcx(320, 200, {}, 9, 9));
    ASSERT_EQ(load("picture.pcx", 0), 1);
    EXPECT_EQ(image_.x, 0);
    EXPECT_EQ(image_.y, 0);
    EXPECT_EQ(image_.width, 320);
    EXPECT_EQ(image_.height, 200);
    EXPECT_EQ(image_.created_width, 320);
    EXPECT_EQ(image_.created_height, 200);
}

TEST_F(PcxTest, ThePaletteIsTheFilesLast768BytesWhenAskedFor) {
    // Two pixels fill the picture, so the remaining three data bytes are left undecoded. The
    // palette must be found by counting back from the end of the file, not from where decoding
    // stopped.
    write_raw("picture.pcx", raw_pcx(2, 1, {0x01, 0x02, 0xFF, 0xFF, 0x0C}));
    ASSERT_EQ(load("picture.pcx", ZQ_PCX_LOAD_PALETTE), 1);
    ASSERT_NE(image_.palette, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(image_.palette, image_.palette + ZQ_PCX_PALETTE_SIZE), palette_bytes());
    EXPECT_EQ(pixels_of(image_), (std::vector<uint8_t>{0x01, 0x02}));
}

TEST_F(PcxTest, RefusedFilesLeaveTheRecordClearAndHoldNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // Header and palette take 128 + 768 = 896 bytes, so 895 is the longest file that is too short.
    // 8193 is one more than the largest side, and 40000 would turn negative in a signed 16-bit
    // field.
    const Case cases[] = {
        {"a 100-byte file", std::vector<uint8_t>(100, 0x01)},
        {"one byte short of header and palette", std::vector<uint8_t>(895, 0x01)},
        {"width 0", raw_pcx(0, 2, {0x01})},
        {"height 0", raw_pcx(2, 0, {0x01})},
        {"width 40000", raw_pcx(40000, 1, {0x01})},
        {"width 8193", raw_pcx(8193, 1, {0x01})},
        {"height 8193", raw_pcx(1, 8193, {0x01})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_raw("picture.pcx", c.file);
        EXPECT_EQ(load("picture.pcx", ZQ_PCX_LOAD_PALETTE), 0);
        expect_clear(image_);
    }
    SCOPED_TRACE("no such file");
    EXPECT_EQ(load("missing.pcx", ZQ_PCX_LOAD_PALETTE), 0);
    expect_clear(image_);
}

TEST_F(PcxTest, TheLargestSidesLoad) {
    // The first element names the pair type, which the second needs in order to be deduced.
    for (const auto& size : {std::pair<uint16_t, uint16_t>{8192, 1}, {1, 8192}}) {
        // The run covers pixels 0 to 2, so pixel 3 is the first that no data reaches and must be
        // 0.
        write_raw("picture.pcx", raw_pcx(size.first, size.second, {0xC3, 0x04}));
        ASSERT_EQ(load("picture.pcx", 0), 1) << size.first << "x" << size.second;
        EXPECT_EQ(image_.width, size.first);
        EXPECT_EQ(image_.height, size.second);
        EXPECT_EQ(image_.pixels[2], 4);
        EXPECT_EQ(image_.pixels[3], 0);
    }
}

TEST_F(PcxTest, EveryAllocationFailureGivesZeroAndHoldsNothing) {
    write_raw("picture.pcx", raw_pcx(4, 2, {0xC8, 0x03}));
    // Taken while image_ holds nothing, so any later excess is memory that a failed load kept.
    const s32 held_before = zq_mem_total();
    int failures = 0;
    // Each pass lets one more allocation succeed before the failures begin, until the load gets
    // through. The limit of 64 ends the loop if it never does, and the pixel check at the end then
    // fails.
    for (int call = 1; call < 64; ++call) {
        FailingAllocator::fail_from_call(call);
        const s32 result = load("picture.pcx", ZQ_PCX_LOAD_PALETTE);
        // Normal allocation returns before the checks, so the failures are confined to the load.
        FailingAllocator::restore();
        if (result == 1) break;
        ++failures;
        expect_clear(image_);
        EXPECT_EQ(zq_mem_total(), held_before) << "failing from call " << call;
    }
    EXPECT_GE(failures, 3);  // the file record, the pixels, the palette, the data
    // 0xC8 is a run of eight, which fills the 4 x 2 picture with index 3.
    EXPECT_EQ(pixels_of(image_), std::vector<uint8_t>(8, 3));
}

TEST_F(PcxTest, OurWritersFilesLoadWholeFromLooseFilesAndTheResourceFile) {
    const auto palette = distinct_palette();
    const std::vector<uint8_t> pixels = run_picture(320, 200, 5);
    ByteWriter file;
    ASSERT_TRUE(build_pcx8({320, 200, pixels, palette}, file));
    write_raw("splash.pcx", file.data());
    // SetUp started the I/O without a resource file, so it is stopped and started again around
    // writing one.
    stop_io();
    const ResourceMember members[] = {{"DATA\\SPLASH.PCX", "", file.data(), 0x5A}};
    write_resource(members);
    ASSERT_EQ(start_io(), 1);

    // The first name has a loose file. The second exists only as a resource member, stored in
    // capitals, so finding it also shows that case does not matter.
    for (const char* name : {"splash.pcx", "data\\splash.pcx"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(load(name, ZQ_PCX_LOAD_PALETTE), 1);
        EXPECT_EQ(image_.width, 320);
        EXPECT_EQ(image_.height, 200);
        EXPECT_TRUE(pixels_of(image_) == pixels);
        EXPECT_EQ(std::vector<uint8_t>(image_.palette, image_.palette + ZQ_PCX_PALETTE_SIZE), palette_bytes());
    }
}

// Files of other programs: the picture is written as a PPM and turned into a
// PCX by the tool; the loaded pixels seen through the loaded palette must be
// the PPM's colours, whatever order the tool gave its palette.
class PcxToolTest : public PcxTest {
protected:
    // True when the tool made "picture.pcx" from a width x height picture.
    bool make_with_tool(const std::vector<std::string>& command, int width, int height, std::string& rgb) {
        // The expected colours are set before the tool runs, so they do not depend on what it
        // writes.
        rgb = rgb_of(run_picture(width, height, 6), distinct_palette());
        write_text(scratch_.file("picture.ppm"), ppm_text(width, height, rgb));
        std::vector<std::string> args = command;
        // The input path goes right after the program name and ahead of the options, so convert
        // reads the picture first and then applies them to it.
        args.insert(args.begin() + 1, scratch_.file("picture.ppm"));
        // ppmtopcx writes the picture to standard output, which is therefore sent to picture.pcx.
        // convert is given its output path as the last argument, and its standard output goes to
        // out.txt.
        const bool pcx_on_stdout = command[0] == "ppmtopcx";
        if (!pcx_on_stdout) args.push_back("pcx:" + scratch_.file("picture.pcx"));
        const int status = run_tool(args, scratch_.file(pcx_on_stdout ? "picture.pcx" : "out.txt"),
                                    scratch_.file("errors.txt"));
        EXPECT_EQ(status, 0) << read_text(scratch_.file("errors.txt"));
        return status == 0;
    }
};

TEST_F(PcxToolTest, NetpbmAndImageMagickFilesLoad) {
    const bool netpbm = tool_on_path("ppmtopcx");
    const bool imagemagick = tool_on_path("convert");
    if (!netpbm && !imagemagick) GTEST_SKIP() << "needs ppmtopcx (package netpbm) or convert (package imagemagick)";
    const int sizes[][2] = {{5, 3}, {64, 10}};
    for (const auto& size : sizes) {
        // The loader takes the size from the resolution fields, so the density is set to the
        // picture's own size: 64x10 for 64 by 10 pixels. ppmtopcx gets no such option, yet the
        // same size is expected from its file.
        const std::string density = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        std::vector<std::vector<std::string>> commands;
        if (netpbm) commands.push_back({"ppmtopcx", "-8bit"});
        if (imagemagick) commands.push_back({"convert", "-type", "Palette", "-units", "PixelsPerInch", "-density", density});
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0] + " " + density);
            std::string rgb;
            ASSERT_TRUE(make_with_tool(command, size[0], size[1], rgb));
            ASSERT_EQ(load("picture.pcx", ZQ_PCX_LOAD_PALETTE), 1);
            EXPECT_EQ(image_.width, size[0]);
            EXPECT_EQ(image_.height, size[1]);
            EXPECT_TRUE(rgb_through_palette(image_) == rgb);
        }
    }
    // The loop has already checked the tool that is present; the skip only makes the partial
    // coverage visible in the report.
    if (!netpbm) GTEST_SKIP() << "ppmtopcx (package netpbm) missing: only ImageMagick's files were checked";
    if (!imagemagick) GTEST_SKIP() << "convert (package imagemagick) missing: only netpbm's files were checked";
}

// Without a density ImageMagick leaves the size fields at 0.
TEST_F(PcxToolTest, ImageMagickFileWithoutADensityIsRefusedSafely) {
    if (!tool_on_path("convert")) GTEST_SKIP() << "needs convert (package imagemagick)";
    std::string rgb;
    // The tool itself must succeed here; the refusal has to come from the loader, as for width 0
    // and height 0 above.
    ASSERT_TRUE(make_with_tool({"convert", "-type", "Palette"}, 6, 4, rgb));
    EXPECT_EQ(load("picture.pcx", ZQ_PCX_LOAD_PALETTE), 0);
    expect_clear(image_);
}

}  // namespace
