/*
 * Checks the loader that turns an 8-bit PCX file into a tracked block of pixels with its width and
 * height. Small files are built byte by byte to pin down the run-length decoding and the refusals;
 * others come from the project's own writer, from a load hook, or from netpbm and ImageMagick. The
 * fixture owns the last picture and frees it before the next load and at the end. A refused file
 * must end the program with its message and leave the memory total as it was.
 */
#include "tile3d/pcx_texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pcx_writer.h"
#include "tile3d/named_alloc.h"
#include "tile3d/tile3d_fixture.h"
#include "writers/pcx_pictures.h"
#include "writers/ppm_text.h"
#include "writers/run_tool.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The header fields this reader checks; the rest are zero.
struct RawHeader {
    // The defaults are the values the loader accepts, so a test changes just the field it is
    // about.
    uint8_t manufacturer = 10, encoding = 1, bits = 8, planes = 1;
    int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0, bytes_per_line = 0;
};

// A file of `header`, `data` and a palette of 768 bytes.
Bytes raw_pcx(const RawHeader& header, const Bytes& data) {
    // The fields go out in file order. The first four bytes and four 16-bit window edges make 12
    // bytes, so the zeros reach offset 65, where planes belongs; bytes_per_line ends at 68 and
    // zeros fill the rest of the header. No marker byte is written between the data and the
    // palette, and the loads must work without one.
    ByteWriter file;
    file.u8(header.manufacturer);
    file.u8(5);
    file.u8(header.encoding);
    file.u8(header.bits);
    for (int16_t field : {header.xmin, header.ymin, header.xmax, header.ymax}) file.i16(field);
    file.zeros(65 - 12);
    file.u8(header.planes);
    file.i16(header.bytes_per_line);
    file.zeros(PCX_TEXTURE_HEADER_SIZE - 68);
    file.bytes(data.data(), data.size());
    file.zeros(PCX_TEXTURE_PALETTE_SIZE);
    return file.data();
}

// The window's edges are inclusive, so a width of 2 from xmin 0 means xmax 1.
RawHeader sized(int16_t width, int16_t height, int16_t bytes_per_line) {
    RawHeader header;
    header.xmax = static_cast<int16_t>(width - 1);
    header.ymax = static_cast<int16_t>(height - 1);
    header.bytes_per_line = bytes_per_line;
    return header;
}

class PcxTextureTest : public Tile3dTest {
protected:
    // The block is given back before the base fixture shuts down.
    void TearDown() override {
        release();
        Tile3dTest::TearDown();
    }

    void load(const char* name, s32 first = 10, s32 destination = 10) {
        release();
        // Filled with values no load would give, so a field the loader leaves unset shows up.
        // release() does not free the false pointer because the width is not above zero.
        picture_ = {-1, -1, reinterpret_cast<u8*>(1)};
        cargar_pcx(name, 236, first, destination, &picture_);
    }

    Bytes pixels() const {
        return Bytes(picture_.pixels, picture_.pixels + static_cast<size_t>(picture_.width) * picture_.height);
    }

    // Can be called repeatedly, since it clears the picture after freeing it.
    void release() {
        if (picture_.pixels && picture_.width > 0) zq_mem_alooc_free(picture_.pixels);
        picture_ = {0, 0, nullptr};
    }

    PcxPicture picture_{0, 0, nullptr};
};

TEST_F(PcxTextureTest, ScanLinesDecodeToTheWindowsSize) {
    struct Case {
        const char* what;
        RawHeader header;
        Bytes data;
        s32 width, height;
        Bytes pixels;
        s32 first = 10, destination = 10;
    };
    // Columns 3 to 4 and row -2 to -2 make a picture of 2 by 1: the size comes from the
    // differences, not from the far edges.
    RawHeader moved = sized(2, 1, 2);
    moved.xmin = 3;
    moved.xmax = 4;
    moved.ymin = -2;
    moved.ymax = -2;
    const Case cases[] = {
        {"a run and literals", sized(2, 2, 2), {0xC2, 5, 7, 7}, 2, 2, {5, 5, 7, 7}},
        {"a run stops at the line's end", sized(2, 2, 2), {0xC3, 5, 7, 7}, 2, 2, {5, 5, 7, 7}},
        {"an empty run", sized(2, 1, 2), {0xC0, 9, 1, 2}, 2, 1, {1, 2}},
        {"a value of 0xC0 and up as a run", sized(1, 1, 2), {0xC1, 0xC7, 0}, 1, 1, {0xC7}},
        {"odd width, padded lines", sized(3, 2, 4), {1, 2, 3, 4, 0xC4, 6}, 3, 2, {1, 2, 3, 6, 6, 6}},
        {"window away from the origin", moved, {8, 9}, 2, 1, {8, 9}},
        {"indexes moved by the entries", sized(2, 1, 2), {0xC1, 0xFF, 1}, 2, 1, {4, 6}, 10, 15},
    };
    for (const Case& c : cases) {
        write_raw("t.pcx", raw_pcx(c.header, c.data));
        load("t.pcx", c.first, c.destination);
        EXPECT_EQ(picture_.width, c.width) << c.what;
        EXPECT_EQ(picture_.height, c.height) << c.what;
        EXPECT_EQ(pixels(), c.pixels) << c.what;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PcxTextureTest, RefusedFilesEndTheProgramHoldingNothing) {
    struct Case {
        const char* what;
        const char* name;
        Bytes file;
        std::string message;
    };
    // Starts from a header that loads and applies one change, so a refusal can be put down to that
    // change. "Too wide" also raises bytes_per_line, or the check for short lines would refuse it
    // as well.
    auto header_with = [](auto change) {
        RawHeader header = sized(2, 1, 2);
        change(header);
        return raw_pcx(header, {1, 2});
    };
    const std::string foreign = "Error: The file is not a PCX picture we can read : t.pcx";
    const std::string damaged = "Error: The PCX file is damaged : t.pcx";
    Bytes short_file = raw_pcx(sized(2, 1, 2), {1, 2});
    // One byte short of a header and a palette, with no room for picture data.
    short_file.resize(PCX_TEXTURE_HEADER_SIZE + PCX_TEXTURE_PALETTE_SIZE - 1);
    // The 8192 by 8192 case has an acceptable header, so it is reported as damaged and not as
    // foreign: its data is one run of 63 pixels where 67108864 are needed.
    const Case cases[] = {
        {"missing", "NOFILE.PCX", {}, "Error: Cant open the file : NOFILE.PCX"},
        {"parent folder", "..\\t.pcx", {}, "Error: Cant open the file : ..\\t.pcx"},
        {"absolute", "/tmp/t.pcx", {}, "Error: Cant open the file : /tmp/t.pcx"},
        {"drive", "C:\\t.pcx", {}, "Error: Cant open the file : C:\\t.pcx"},
        {"manufacturer", "t.pcx", header_with([](RawHeader& h) { h.manufacturer = 11; }), foreign},
        {"not run-length", "t.pcx", header_with([](RawHeader& h) { h.encoding = 0; }), foreign},
        {"4 bits", "t.pcx", header_with([](RawHeader& h) { h.bits = 4; }), foreign},
        {"3 planes", "t.pcx", header_with([](RawHeader& h) { h.planes = 3; }), foreign},
        {"no width", "t.pcx", header_with([](RawHeader& h) { h.xmax = -1; }), foreign},
        {"negative height", "t.pcx", header_with([](RawHeader& h) { h.ymin = 5; }), foreign},
        {"too wide", "t.pcx", header_with([](RawHeader& h) { h.xmax = 8192; h.bytes_per_line = 8194; }), foreign},
        {"lines shorter than the width", "t.pcx", header_with([](RawHeader& h) { h.bytes_per_line = 1; }), foreign},
        {"data ends in the picture", "t.pcx", raw_pcx(sized(2, 2, 2), {0xC2, 5, 7}), damaged},
        {"a run without its value", "t.pcx", raw_pcx(sized(2, 1, 2), {0xC2}), damaged},
        {"a huge picture in a small file", "t.pcx", raw_pcx(sized(8192, 8192, 8192), {0xFF, 0}), damaged},
        {"shorter than header and palette", "t.pcx", short_file, damaged},
    };
    // The total before the refused loads; after each one it must be back at this value.
    const s32 held = zq_mem_total();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.file.empty()) write_raw("t.pcx", c.file);
        expect_fatal([&] { load(c.name); }, c.message);
        // Dropped without freeing: after a refused load the fields do not hold a block that the
        // fixture owns.
        picture_ = {0, 0, nullptr};
        EXPECT_EQ(zq_mem_total(), held) << "a file or block left behind";
    }
}

TEST_F(PcxTextureTest, OurWritersFilesLoadFromFoldersAndTheResourceFile) {
    const int sizes[][2] = {{32, 256}, {64, 64}, {2, 1}, {480, 300}};
    std::vector<Bytes> files, expected;
    std::vector<ResourceMember> members;
    for (const auto& size : sizes) {
        expected.push_back(run_picture(size[0], size[1], static_cast<uint32_t>(size[0])));
        ByteWriter out;
        ASSERT_TRUE(build_pcx8({size[0], size[1], expected.back(), distinct_palette()}, out));
        files.push_back(out.data());
    }
    // Stored under upper-case names and asked for in lower case below, so the lookup must ignore
    // case. The loose file is tested the other way round.
    for (size_t i = 0; i < files.size(); ++i)
        members.push_back({"DATA\\P" + std::to_string(i) + ".PCX", "", files[i], 0x33});
    write_resource(members);
    write_raw("loose.pcx", files[0]);
    // The file layer is restarted so that it picks up the resource file just written.
    stop_io();
    start_io();
    for (size_t i = 0; i < files.size(); ++i) {
        load(("data\\p" + std::to_string(i) + ".pcx").c_str());
        EXPECT_EQ(picture_.width, sizes[i][0]);
        EXPECT_EQ(picture_.height, sizes[i][1]);
        EXPECT_TRUE(pixels() == expected[i]) << i;
    }
    load("LOOSE.PCX");
    EXPECT_TRUE(pixels() == expected[0]);
}

TEST_F(PcxTextureTest, ALoadHookServesPicturesWithoutFiles) {
    // The hook allocates with zq_mem_alooc because release() frees the pixels through the named
    // allocator. The width is the path's length, so the 12 expected for "ANY\NAME.PCX" shows that
    // the path arrives whole.
    set_pcx_load_hook([](const char* path, PcxPicture* picture) {
        picture->width = static_cast<s32>(std::string(path).size());
        picture->height = 1;
        picture->pixels = static_cast<u8*>(zq_mem_alooc(static_cast<u32>(picture->width), "served"));
    });
    load("ANY\\NAME.PCX");
    // Taken out again, or later loads in this process would still go to the hook.
    set_pcx_load_hook(nullptr);
    EXPECT_EQ(picture_.width, 12);
    EXPECT_TRUE(boxes().empty());
}

// Files of other programs: the picture goes to the tool as a PPM; the loaded
// indexes seen through the palette at the file's end must give its colours.
class PcxTextureToolTest : public PcxTextureTest {
protected:
    bool make_with_tool(const std::vector<std::string>& command, const std::string& rgb, int width, int height) {
        write_text(scratch_.file("picture.ppm"), ppm_text(width, height, rgb));
        std::vector<std::string> args = command;
        // The input file goes right after the program's name, ahead of the options: "convert
        // picture.ppm -type Palette".
        args.insert(args.begin() + 1, scratch_.file("picture.ppm"));
        // ppmtopcx writes its picture to standard output, which is sent to picture.pcx. convert is
        // given the output file as its last argument, and its standard output goes to out.txt.
        const bool pcx_on_stdout = command[0] == "ppmtopcx";
        if (!pcx_on_stdout) args.push_back("pcx:" + scratch_.file("picture.pcx"));
        const int status = run_tool(args, scratch_.file(pcx_on_stdout ? "picture.pcx" : "out.txt"),
                                    scratch_.file("errors.txt"));
        EXPECT_EQ(status, 0) << read_text(scratch_.file("errors.txt"));
        return status == 0;
    }

    std::string rgb_through_file_palette() const {
        const std::string file = read_text(scratch_.file("picture.pcx"));
        // The palette is the file's last 768 bytes, three per colour, so index 2 reads bytes 6 to
        // 8. This works because load() leaves the indexes unmoved by default.
        const std::string palette = file.substr(file.size() - PCX_TEXTURE_PALETTE_SIZE);
        std::string rgb;
        for (uint8_t index : pixels()) rgb += palette.substr(index * 3, 3);
        return rgb;
    }
};

TEST_F(PcxTextureToolTest, NetpbmAndImageMagickFilesLoad) {
    const bool netpbm = tool_on_path("ppmtopcx");
    const bool imagemagick = tool_on_path("convert");
    // One of the two tools is enough to go on.
    if (!netpbm && !imagemagick) GTEST_SKIP() << "needs ppmtopcx (package netpbm) or convert (package imagemagick)";
    std::vector<std::vector<std::string>> commands;
    if (netpbm) commands.push_back({"ppmtopcx", "-8bit"});
    if (imagemagick) commands.push_back({"convert", "-type", "Palette"});
    const int sizes[][2] = {{5, 3}, {32, 64}, {77, 9}};
    for (const auto& command : commands) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(command[0] + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            // Colours are compared and not indexes, since a tool may order the palette in its own
            // way.
            const std::string rgb = rgb_of(run_picture(size[0], size[1], 9), distinct_palette());
            ASSERT_TRUE(make_with_tool(command, rgb, size[0], size[1]));
            load("picture.pcx");
            EXPECT_EQ(picture_.width, size[0]);
            EXPECT_EQ(picture_.height, size[1]);
            EXPECT_TRUE(rgb_through_file_palette() == rgb);
        }
    }
    // Skipped after the checks have run, so that a half-covered run does not show as a full pass.
    if (!netpbm) GTEST_SKIP() << "ppmtopcx (package netpbm) missing: only ImageMagick's files were checked";
    if (!imagemagick) GTEST_SKIP() << "convert (package imagemagick) missing: only netpbm's files were checked";
}

// ImageMagick writes a picture of one colour as a 24-bit file of three planes.
TEST_F(PcxTextureToolTest, ImageMagicks24BitFileIsRefused) {
    if (!tool_on_path("convert")) GTEST_SKIP() << "needs convert (package imagemagick)";
    // 4 by 3 pixels of three bytes, each 0x40, make a picture of a single grey.
    ASSERT_TRUE(make_with_tool({"convert", "-type", "Palette"}, std::string(4 * 3 * 3, '\x40'), 4, 3));
    expect_fatal([&] { load("picture.pcx"); },
                 "Error: The file is not a PCX picture we can read : picture.pcx");
    picture_ = {0, 0, nullptr};
}

}  // namespace
