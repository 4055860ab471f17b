/*
 * Checks the 8-bit BMP loader and the clipped copy to a surface, using pictures from the project's
 * own writer, from a byte-by-byte builder and from outside tools. Files go into a scratch
 * directory, are loaded by path, and those that should load are compared with the formula or PPM
 * text they came from. The builder's defaults describe a good 5 x 3 picture, so a test changes
 * just the fields it is about. Malformed files must be refused with a stated reason and leave the
 * caller's picture alone. Tests that need an outside tool skip themselves when it isn't on the
 * path.
 */
#include "bmp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "byte_writer.h"
#include "platform/scratch_dir.h"
#include "writers/run_tool.h"

namespace {

// In the pictures compared here the values run from 1 to 122, so a pixel never equals a zero
// padding byte or the 0xEE surface fill. One column changes the value by 16 and one row by 3,
// which exposes shifted or flipped rows.
uint8_t pattern(int x, int y) { return static_cast<uint8_t>(x * 16 + y * 3 + 1); }

// The fields of a hand-built 8-bit file, each open to a fault.
struct BmpLayout {
    // Signed, so that a negative width can be written as a fault.
    int32_t width = 5;
    int32_t height = 3;  // negative: top-down rows
    // Above 40, the extra header bytes are zeros. Below 40, the field and the computed offset
    // change, but the 40 bytes are still written.
    uint32_t header_size = 40;
    uint16_t planes = 1;
    uint16_t bits = 8;
    uint32_t compression = 0;
    // Just the number stated in the header; palette_entries sets how many entries are written, so
    // the two can disagree. Zero means the full 256 at 8 bits.
    uint32_t colours_used = 0;
    int palette_entries = 256;
    int64_t offset_shift = 0;  // added to the true pixel offset
    const char* magic = "BM";
};

// Writes the parts in file order: a 14-byte file header, the info header, the palette, then the
// padded rows.
std::vector<uint8_t> build_bmp(const BmpLayout& s) {
    const int32_t w = s.width > 0 ? s.width : 0;  // no rows to write for a bad width
    const int32_t h = s.height < 0 ? -s.height : s.height;
    // Rows are padded to a multiple of 4 bytes: width 5 gives (5 + 3) & ~3 = 8, and width 8 stays
    // 8.
    const uint32_t stride = (static_cast<uint32_t>(w) + 3) & ~3u;
    // With the defaults this is 14 + 40 + 4 * 256 = 1078.
    const uint32_t offset = 14 + s.header_size + 4 * static_cast<uint32_t>(s.palette_entries);
    ByteWriter out;
    out.bytes(s.magic, 2);
    out.u32(offset + stride * static_cast<uint32_t>(h));
    out.u32(0);
    // Only the stated offset moves; the pixels stay where they are. The sum is done in 64 bits so
    // that a negative shift works: 1078 - 4 = 1074.
    out.u32(static_cast<uint32_t>(static_cast<int64_t>(offset) + s.offset_shift));
    out.u32(s.header_size);
    out.i32(s.width);
    out.i32(s.height);
    out.u16(s.planes);
    out.u16(s.bits);
    out.u32(s.compression);
    out.u32(stride * static_cast<uint32_t>(h));
    out.u32(2835);
    out.u32(2835);
    out.u32(s.colours_used);
    out.u32(0);
    // The test keeps the unsigned subtraction from wrapping when header_size is 12.
    if (s.header_size > 40) out.zeros(s.header_size - 40);
    for (int i = 0; i < s.palette_entries; ++i) {
        out.u8(static_cast<uint8_t>(i));        // blue
        out.u8(static_cast<uint8_t>(255 - i));  // green
        out.u8(static_cast<uint8_t>(i / 2));    // red
        // The fourth byte is not zero, so a test can tell that the loader carried it over.
        out.u8(static_cast<uint8_t>(0xA0));
    }
    for (int32_t row = 0; row < h; ++row) {
        // A positive height stores the bottom row first: with 3 rows, row 0 of the file holds y =
        // 2. A negative height stores y = 0 first, so both describe the same picture.
        const int32_t y = s.height < 0 ? row : h - 1 - row;
        for (int32_t x = 0; x < w; ++x) out.u8(pattern(x, y));
        // Pads the last row too, though a reader doesn't need it there.
        out.zeros(stride - static_cast<uint32_t>(w));
    }
    return out.data();
}

class BmpFile : public ::testing::Test {
protected:
    // Saves under the default name overwrite one another, so a returned path holds whatever was
    // saved last.
    std::string save(const std::vector<uint8_t>& bytes, const std::string& name = "picture.bmp") {
        // Built from a range rather than a C string, because the bytes include zeros.
        write_text(scratch_.file(name), std::string(bytes.begin(), bytes.end()));
        return scratch_.file(name);
    }
    void expect_pattern(const Bmp8& bmp, int32_t w, int32_t h) {
        ASSERT_EQ(bmp.width, w);
        ASSERT_EQ(bmp.height, h);
        // Loaded rows are packed without padding, top row first. The size is checked before the
        // loop indexes into the pixels.
        ASSERT_EQ(bmp.pixels.size(), static_cast<size_t>(w * h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(bmp.pixels[static_cast<size_t>(y * w + x)], pattern(x, y)) << x << "," << y;
    }

    ScratchDir scratch_;
};

TEST_F(BmpFile, OurWriterLoadsUprightWithPaddedOddWidths) {
    // The odd widths need 3, 2, 1, 3 and 1 bytes of padding, while 8 needs none.
    for (int w : {1, 2, 3, 5, 7, 8}) {
        const int h = 4;
        std::vector<uint8_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(pattern(x, y));
        std::vector<RgbColor> palette(256);
        for (int i = 0; i < 256; ++i)
            palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i ^ 0x55), static_cast<uint8_t>(255 - i)};
        const std::string path = scratch_.file("own.bmp");
        ASSERT_TRUE(save_bmp8(path, Bmp8Image{w, h, pixels, palette}));
        Bmp8 bmp;
        ASSERT_TRUE(Bmp8Load(path.c_str(), bmp)) << "width " << w;
        expect_pattern(bmp, w, h);
        // Entry 200 holds 200, 157 and 55, all different, so swapped channels would show.
        EXPECT_EQ(bmp.palette[200].red, 200);
        EXPECT_EQ(bmp.palette[200].green, 200 ^ 0x55);
        EXPECT_EQ(bmp.palette[200].blue, 55);
    }
}

TEST_F(BmpFile, TopDownAndBottomUpGiveTheSamePicture) {
    BmpLayout layout;
    layout.height = -3;
    Bmp8 bmp;
    ASSERT_TRUE(Bmp8Load(save(build_bmp(layout)).c_str(), bmp));
    expect_pattern(bmp, 5, 3);
    // Entry 9 was written as 9, 255 - 9 = 246 and 9 / 2 = 4, in the file's order of blue, green,
    // red.
    EXPECT_EQ(bmp.palette[9].blue, 9);
    EXPECT_EQ(bmp.palette[9].green, 246);
    EXPECT_EQ(bmp.palette[9].red, 4);
    EXPECT_EQ(bmp.palette[9].reserved, 0xA0);
}

TEST_F(BmpFile, AShortPaletteGivesItsEntriesAndBlackBeyond) {
    BmpLayout layout;
    layout.colours_used = 3;
    // The pixels now start at 14 + 40 + 12 = 66. Their values go up to 71, far beyond the 3
    // entries, and the file must load all the same.
    layout.palette_entries = 3;
    Bmp8 bmp;
    ASSERT_TRUE(Bmp8Load(save(build_bmp(layout)).c_str(), bmp));
    expect_pattern(bmp, 5, 3);
    EXPECT_EQ(bmp.palette[2].green, 253);
    // The builder's formula would give 252 here, and pixel bytes follow the palette in the file,
    // so 0 shows that neither got in.
    EXPECT_EQ(bmp.palette[3].green, 0);
    EXPECT_EQ(bmp.palette[255].green, 0);
}

TEST_F(BmpFile, LargerHeadersAndGapsBeforeThePixelsAreHonoured) {
    BmpLayout layout;
    // Puts 84 zero bytes after the usual 40, moving the palette to 138 and the pixels to 1162.
    layout.header_size = 124;
    Bmp8 bmp;
    ASSERT_TRUE(Bmp8Load(save(build_bmp(layout)).c_str(), bmp));
    expect_pattern(bmp, 5, 3);
    // A palette read from the fixed position 54 would find zeros here.
    EXPECT_EQ(bmp.palette[1].blue, 1);
}

TEST_F(BmpFile, MalformedFilesAreRefusedWithTheirReason) {
    // These texts are compared character for character with what the loader reports, so a change
    // of wording there must be made here too.
    const char* const kUnreadable = "cannot be read (missing, not a regular file, unreadable or over 32 MiB)";
    const char* const kNotBmp = "is not a BMP picture";
    const char* const kNotEightBit = "is not an uncompressed 8-bit BMP picture";
    const char* const kBadSize = "has a width or height outside 1 to 4096";
    const char* const kCut = "is cut short or has its palette or pixels out of place";
    struct Case {
        const char* what;
        const char* why;
        BmpLayout layout;
    };
    std::vector<Case> cases;
    // Each case starts from the good defaults and changes what its name says, so the refusal can
    // be traced to that.
    auto add = [&](const char* what, const char* why, auto change) {
        BmpLayout s;
        change(s);
        cases.push_back({what, why, s});
    };
    add("4 bits", kNotEightBit, [](BmpLayout& s) { s.bits = 4; });
    add("24 bits", kNotEightBit, [](BmpLayout& s) { s.bits = 24; });
    add("RLE8", kNotEightBit, [](BmpLayout& s) { s.compression = 1; });
    add("core header", kNotEightBit, [](BmpLayout& s) { s.header_size = 12; });
    add("two planes", kNotEightBit, [](BmpLayout& s) { s.planes = 2; });
    // One more than an 8-bit pixel can index; this counts as a misplaced palette, not as a wrong
    // format.
    add("257 colours", kCut, [](BmpLayout& s) { s.colours_used = 257; });
    add("zero width", kBadSize, [](BmpLayout& s) { s.width = 0; });
    add("negative width", kBadSize, [](BmpLayout& s) { s.width = -5; });
    add("zero height", kBadSize, [](BmpLayout& s) { s.height = 0; });
    // One past the limit of 4096, with the other side kept at 1 so that the file stays small.
    add("too wide", kBadSize, [](BmpLayout& s) { s.width = 4097; s.height = 1; });
    // The limit applies to the size of the height without its sign.
    add("too tall top-down", kBadSize, [](BmpLayout& s) { s.width = 1; s.height = -4097; });
    // The offset becomes 1074, inside the last palette entry, which ends at 1078.
    add("pixels inside the palette", kCut, [](BmpLayout& s) { s.offset_shift = -4; });
    // The offset becomes 1178, while the file is 1078 + 3 * 8 = 1102 bytes long.
    add("pixels past the end", kCut, [](BmpLayout& s) { s.offset_shift = 100; });
    add("not a bitmap", kNotBmp, [](BmpLayout& s) { s.magic = "MB"; });
    for (const Case& c : cases) {
        Bmp8 bmp;
        // A marker value that must still be there after the refusal.
        bmp.width = 77;
        // Starts as null so that a refusal without a reason fails the text comparison.
        const char* why = nullptr;
        EXPECT_FALSE(Bmp8Load(save(build_bmp(c.layout)).c_str(), bmp, &why)) << c.what;
        EXPECT_STREQ(why, c.why) << c.what;
        EXPECT_EQ(bmp.width, 77) << c.what << ": a refused file leaves the result alone";
    }
    // The second path is the scratch directory itself, which exists but is not a regular file.
    const std::string unreadable[] = {scratch_.file("missing.bmp"), scratch_.path()};
    for (const std::string& path : unreadable) {
        Bmp8 bmp;
        const char* why = nullptr;
        EXPECT_FALSE(Bmp8Load(path.c_str(), bmp, &why)) << path;
        EXPECT_STREQ(why, kUnreadable) << path;
    }
    Bmp8 bmp;
    // A null path is refused as well, here with no place given for the reason.
    EXPECT_FALSE(Bmp8Load(nullptr, bmp));
}

TEST_F(BmpFile, EveryCutOfAFileIsRefusedUntilAllRowsArePresent) {
    BmpLayout layout;
    layout.colours_used = 2;
    layout.palette_entries = 2;
    const std::vector<uint8_t> whole = build_bmp(layout);
    const size_t pixels_at = 14 + 40 + 8;
    // 62 + 16 + 5 = 83, while the whole file has 86 bytes: a cut at 82 must fail, and 83 to 86
    // must load.
    const size_t complete = pixels_at + 8 * 2 + 5;  // the last row needs no padding
    for (size_t length = 0; length <= whole.size(); ++length) {
        Bmp8 bmp;
        const bool loaded =
            Bmp8Load(save(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length))).c_str(), bmp);
        EXPECT_EQ(loaded, length >= complete) << "cut at " << length;
    }
}

TEST_F(BmpFile, CopyingClipsToTheSurfaceAndItsPitch) {
    BmpLayout layout;
    layout.width = 6;
    layout.height = 4;
    Bmp8 bmp;
    ASSERT_TRUE(Bmp8Load(save(build_bmp(layout)).c_str(), bmp));

    constexpr int kPitch = 8;
    // Six lines although at most three are copied, so a copy that runs on stays inside the array
    // and shows up in the check.
    uint8_t surface[kPitch * 6];
    std::memset(surface, 0xEE, sizeof surface);
    // The 6 x 4 picture is cut to 4 x 3; the last four bytes of each line belong to the pitch and
    // must keep their fill.
    Bmp8CopyToSurface(bmp, surface, kPitch, 4, 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < kPitch; ++x) {
            const uint8_t expected = (x < 4 && y < 3) ? pattern(x, y) : 0xEE;
            ASSERT_EQ(surface[y * kPitch + x], expected) << x << "," << y;
        }

    // A maximum wider than the pitch still never reaches the next line.
    std::memset(surface, 0xEE, sizeof surface);
    Bmp8CopyToSurface(bmp, surface, 4, 640, 2);
    EXPECT_EQ(surface[3], pattern(3, 0));
    // Clipped to the pitch of 4, this byte starts the second line and holds 4; pixel 4 of the
    // first row would have left 65.
    EXPECT_EQ(surface[4], pattern(0, 1));
    EXPECT_EQ(surface[8], 0xEE);

    Bmp8 inconsistent;
    // The size claims 100 pixels but the vector is empty, so the copy must write nothing instead
    // of reading past its end.
    inconsistent.width = 10;
    inconsistent.height = 10;  // no pixels behind it
    std::memset(surface, 0xEE, sizeof surface);
    Bmp8CopyToSurface(inconsistent, surface, kPitch, 8, 6);
    EXPECT_EQ(surface[0], 0xEE);
}

// ---------------------------------------------------------------- files from other tools

// A colourful PPM: `colours` distinct colours across a w x h picture.
std::string ppm_text(int w, int h, int colours) {
    std::string text = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Colours repeat in reading order. Up to 64 of them stay distinct, since c * 4 reaches
            // at most 252 and fits a byte.
            const int c = (y * w + x) % colours;
            text += static_cast<char>(c * 4);
            text += static_cast<char>(255 - c * 3);
            text += static_cast<char>((c * 37) & 0xFF);
        }
    return text;
}

void expect_same_colours(const Bmp8& bmp, const std::string& ppm, int w, int h) {
    ASSERT_EQ(bmp.width, w);
    ASSERT_EQ(bmp.height, h);
    // Counted back from the end, so the text header needn't be parsed.
    const size_t data_at = ppm.size() - static_cast<size_t>(w * h * 3);
    for (int i = 0; i < w * h; ++i) {
        // Compares colours through the palette, because a tool may number its entries in any
        // order.
        const KitPaletteEntry& e = bmp.palette[bmp.pixels[static_cast<size_t>(i)]];
        // Read as unsigned bytes, since plain char may be signed and colours above 127 would turn
        // negative.
        const uint8_t* rgb = reinterpret_cast<const uint8_t*>(ppm.data()) + data_at + i * 3;
        ASSERT_EQ(e.red, rgb[0]) << "pixel " << i;
        ASSERT_EQ(e.green, rgb[1]) << "pixel " << i;
        ASSERT_EQ(e.blue, rgb[2]) << "pixel " << i;
    }
}

struct Header {
    uint32_t header_size;
    uint16_t bits;
    uint32_t compression;
    uint32_t colours_used;
};

Header header_of(const std::string& path) {
    const std::string b = read_text(path);
    // Joins four bytes, lowest first. Going through uint8_t stops sign extension, and the top byte
    // is widened before its shift so that it can't overflow an int.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
                                     (static_cast<uint8_t>(b[at + 2]) << 16) |
                                     (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24));
    };
    // 14 + 40 bytes cover every field read below. A shorter file gives zeros, which no test takes
    // for an 8-bit picture.
    if (b.size() < 54) return Header{0, 0, 0, 0};
    // The depth takes two bytes at 28; the mask drops the low half of the compression field that
    // follows it.
    return Header{u32(14), static_cast<uint16_t>(u32(28) & 0xFFFF), u32(30), u32(46)};
}

class BmpFromTools : public BmpFile {
protected:
    // Runs the tool; its stdout goes to `output`.
    void run(const std::vector<std::string>& args, const std::string& output) {
        // A failure prints the tool's error text, but leaves only this helper, not the test that
        // called it.
        ASSERT_EQ(run_tool(args, output, scratch_.file("errors.txt")), 0) << read_text(scratch_.file("errors.txt"));
    }
};

TEST_F(BmpFromTools, NetpbmEightBitLoadsAndOtherDepthsAreRefused) {
    if (!tool_on_path("ppmtobmp")) GTEST_SKIP() << "needs ppmtobmp (package netpbm)";
    const int w = 13, h = 7;
    // Forty colours are more than 4 bits can number, so the picture really needs the 8-bit form.
    const std::string ppm = ppm_text(w, h, 40);
    write_text(scratch_.file("in.ppm"), ppm);

    // ppmtobmp writes the picture to its stdout, so the output file is the BMP itself.
    run({"ppmtobmp", "-windows", "-bpp=8", scratch_.file("in.ppm")}, scratch_.file("8.bmp"));
    Bmp8 bmp;
    ASSERT_TRUE(Bmp8Load(scratch_.file("8.bmp").c_str(), bmp));
    expect_same_colours(bmp, ppm, w, h);

    // Nine colours fit into the 16 that 4 bits allow.
    write_text(scratch_.file("few.ppm"), ppm_text(w, h, 9));
    run({"ppmtobmp", "-windows", "-bpp=4", scratch_.file("few.ppm")}, scratch_.file("4.bmp"));
    run({"ppmtobmp", "-windows", "-bpp=24", scratch_.file("in.ppm")}, scratch_.file("24.bmp"));
    EXPECT_FALSE(Bmp8Load(scratch_.file("4.bmp").c_str(), bmp));
    EXPECT_FALSE(Bmp8Load(scratch_.file("24.bmp").c_str(), bmp));
}

TEST_F(BmpFromTools, ImageMagickRleIsRefusedAndUncompressedLoads) {
    if (!tool_on_path("convert")) GTEST_SKIP() << "needs convert (package imagemagick)";
    const int w = 21, h = 9;
    const std::string ppm = ppm_text(w, h, 60);
    write_text(scratch_.file("in.ppm"), ppm);
    const std::string in = scratch_.file("in.ppm");
    Bmp8 bmp;

    // Its default for an 8-bit BMP3 is RLE8.
    const std::string rle = scratch_.file("rle.bmp");
    // convert writes the file named in its arguments, so out.txt merely collects its stdout.
    run({"convert", in, "-type", "Palette", "BMP3:" + rle}, scratch_.file("out.txt"));
    // Makes sure the tool really wrote 8-bit RLE; otherwise the refusal below could have another
    // cause.
    ASSERT_EQ(header_of(rle).bits, 8);
    ASSERT_EQ(header_of(rle).compression, 1u);
    EXPECT_FALSE(Bmp8Load(rle.c_str(), bmp));

    const std::string plain = scratch_.file("plain.bmp");
    run({"convert", in, "-type", "Palette", "-compress", "None", "BMP3:" + plain}, scratch_.file("out.txt"));
    ASSERT_TRUE(Bmp8Load(plain.c_str(), bmp));
    expect_same_colours(bmp, ppm, w, h);

    // Plain BMP: writes the 124-byte header.
    const std::string v5 = scratch_.file("v5.bmp");
    run({"convert", in, "-type", "Palette", "-compress", "None", "BMP:" + v5}, scratch_.file("out.txt"));
    // Confirms the longer header before the load, so this covers a real file of the kind the
    // builder imitates.
    ASSERT_EQ(header_of(v5).header_size, 124u);
    ASSERT_TRUE(Bmp8Load(v5.c_str(), bmp));
    expect_same_colours(bmp, ppm, w, h);
}

TEST_F(BmpFromTools, ImageMagickFewColourPicturesAreTakenOnlyAsEightBits) {
    if (!tool_on_path("convert")) GTEST_SKIP() << "needs convert (package imagemagick)";
    const int w = 11, h = 5;
    // All these counts fit into the 55 pixels, so every colour does appear in the picture.
    for (int colours : {2, 5, 20, 40}) {
        const std::string ppm = ppm_text(w, h, colours);
        write_text(scratch_.file("in.ppm"), ppm);
        const std::string out = scratch_.file("few.bmp");
        run({"convert", scratch_.file("in.ppm"), "-type", "Palette", "-compress", "None", "BMP3:" + out},
            scratch_.file("out.txt"));
        // Few colours make ImageMagick pick 1 or 4 bits; what it writes
        // decides what the loader must do.
        const Header header = header_of(out);
        Bmp8 bmp;
        const bool loaded = Bmp8Load(out.c_str(), bmp);
        // The expected result follows the header the tool wrote, so the test holds whichever depth
        // it picks for a given count.
        if (header.bits == 8 && header.compression == 0) {
            ASSERT_TRUE(loaded) << colours << " colours, " << header.colours_used << " used";
            expect_same_colours(bmp, ppm, w, h);
        } else {
            EXPECT_FALSE(loaded) << colours << " colours as " << header.bits << " bits";
        }
    }
}

}  // namespace
