// The S3M writer's bytes where independent players look: the header fields
// that make them apply the 3.20 tracker's rules, parapointers onto 16-byte
// paragraphs, unsigned sample data, packed rows, and what it refuses. (The
// engine's loader reads the files back in tests/engine; libopenmpt and
// libxmp play them in tests/music_reference.)
#include "s3m_writer.h"

#include <gtest/gtest.h>

namespace {

uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The high half is widened before the shift, because a value from 0x8000 up would overflow a
// signed int when moved 16 bits.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return u16_at(b, at) | static_cast<uint32_t>(u16_at(b, at + 2)) << 16;
}

// The module that the tests here build, or spoil in one place. It has one 8-bit looped sample, one
// 16-bit sample without a loop, three orders with a marker between them, and one pattern whose
// single note sits in row 1. The expected offsets and bytes below follow from these values, so a
// change here moves them.
S3mModule small_module() {
    S3mModule module;
    module.name = "Writer test";
    module.speed = 5;
    module.tempo = 140;
    module.master_volume = 0x40;
    module.channel_settings = s3m_stereo_channels(3);
    module.pan_table = std::vector<uint8_t>{0x2F, 0x20};
    module.orders = {0, S3M_ORDER_MARKER, 0};
    S3mSample sample;
    sample.name = "ramp";
    sample.file_name = "RAMP.SMP";
    sample.pcm = {-128, -1, 0, 127};
    sample.looped = true;
    sample.loop_start = 1;
    sample.loop_end = 4;
    sample.volume = 50;
    sample.c2_rate = 22050;
    S3mSample wide;
    wide.pcm16 = {-32768, 0, 32767};
    module.samples = {sample, wide};
    S3mCell note;
    note.row = 1;
    note.channel = 2;
    note.note = s3m_note(4, 0);
    note.instrument = 1;
    note.volume = 33;
    note.command = s3m_command('D');
    note.info = 0x0F;
    module.patterns = {S3mPattern{{note}, {}}};
    return module;
}

TEST(S3mWriter, HeaderFieldsOfTheTrackersVersion320) {
    ByteWriter out;
    S3mLayout layout;
    ASSERT_TRUE(build_s3m(small_module(), out, &layout));
    const std::vector<uint8_t>& b = out.data();
    // Built from a plain char pointer, so it ends at the first NUL; this also shows that the name
    // is terminated inside its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "Writer test");
    EXPECT_EQ(b[0x1C], 0x1A);
    EXPECT_EQ(b[0x1D], 16);
    EXPECT_EQ(u16_at(b, 0x20), 4) << "three orders padded to four";
    EXPECT_EQ(u16_at(b, 0x22), 2);
    EXPECT_EQ(u16_at(b, 0x24), 1);
    EXPECT_EQ(u16_at(b, 0x28), 0x1320);
    EXPECT_EQ(u16_at(b, 0x2A), 2) << "unsigned samples";
    EXPECT_EQ(std::string(b.begin() + 0x2C, b.begin() + 0x30), "SCRM");
    EXPECT_EQ(b[0x30], 64);
    EXPECT_EQ(b[0x31], 5);
    EXPECT_EQ(b[0x32], 140);
    // The master volume 0x40 with bit 0x80 added.
    EXPECT_EQ(b[0x33], 0xC0) << "the stereo bit";
    EXPECT_EQ(b[0x35], 0xFC) << "the pan table's marker";
    // Three channels alternate left (0), right (8) and left again (1); 0xFF marks the fourth as
    // unused.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0x40, b.begin() + 0x44), (std::vector<uint8_t>{0, 8, 1, 0xFF}));
    // The marker order is stored as 254, and the entry that pads the list to an even count is 255.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0x60, b.begin() + 0x64), (std::vector<uint8_t>{0, 254, 0, 255}));
    // The orders start at 0x60 and take four bytes, so the instrument pointers begin at 0x64. Two
    // of them at two bytes each lead to 0x68, and one pattern pointer more to the pan table at
    // 0x6A.
    EXPECT_EQ(layout.instrument_pointers, 0x64u);
    EXPECT_EQ(layout.pattern_pointers, 0x68u);
    EXPECT_EQ(b[0x6A], 0x2F) << "the pan table follows the parapointers";
}

TEST(S3mWriter, PartsLieOnTheParagraphsTheirPointersName) {
    ByteWriter out;
    S3mLayout layout;
    ASSERT_TRUE(build_s3m(small_module(), out, &layout));
    const std::vector<uint8_t>& b = out.data();
    ASSERT_EQ(layout.sample_headers.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const size_t header = layout.sample_headers[i];
        // A parapointer counts 16-byte paragraphs, so it can only name an offset that is a
        // multiple of 16.
        EXPECT_EQ(u16_at(b, layout.instrument_pointers + 2 * i) * 16u, header);
        EXPECT_EQ(b[header], 1);
        EXPECT_EQ(std::string(b.begin() + header + 0x4C, b.begin() + header + 0x50), "SCRS");
        EXPECT_NE(u16_at(b, header + 0x28), 0) << "a used sample's GUS address";
        // The data pointer has 24 bits, with its high byte stored ahead of the low word.
        const uint32_t data = (b[header + 0x0D] << 16 | u16_at(b, header + 0x0E)) * 16u;
        EXPECT_EQ(data, layout.sample_data[i]);
    }
    const size_t first = layout.sample_headers[0];
    EXPECT_EQ(std::string(b.begin() + first + 1, b.begin() + first + 9), "RAMP.SMP");
    EXPECT_EQ(u32_at(b, first + 0x10), 4u);
    EXPECT_EQ(u32_at(b, first + 0x14), 1u);
    EXPECT_EQ(u32_at(b, first + 0x18), 4u);
    EXPECT_EQ(b[first + 0x1C], 50);
    EXPECT_EQ(b[first + 0x1F], 0x01);
    EXPECT_EQ(u32_at(b, first + 0x20), 22050u);
    // Signed samples are stored with 128 added: -128 becomes 0x00, -1 becomes 0x7F, 0 becomes 0x80
    // and 127 becomes 0xFF.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + layout.sample_data[0], b.begin() + layout.sample_data[0] + 4),
              (std::vector<uint8_t>{0x00, 0x7F, 0x80, 0xFF}));
    const size_t wide = layout.sample_headers[1];
    EXPECT_EQ(b[wide + 0x1F], 0x04);
    EXPECT_EQ(u32_at(b, wide + 0x10), 3u) << "in samples";
    // The third 16-bit sample lies 4 bytes in; 32767 plus 32768 gives 0xFFFF.
    EXPECT_EQ(u16_at(b, layout.sample_data[1] + 4), 0xFFFF);

    const size_t pattern = layout.patterns[0];
    EXPECT_EQ(u16_at(b, layout.pattern_pointers) * 16u, pattern);
    // Row 0 empty, then channel 2 with note, volume and command, then 62 empty rows.
    const std::vector<uint8_t> rows_0_and_1 = {0, 0xE2, 0x40, 1, 33, 4, 0x0F, 0};
    // The comparison starts after the two-byte length word. 0xE2 is channel 2 with the flags 0x20
    // (note and instrument), 0x40 (volume) and 0x80 (command). Command 'D' is stored as 4,
    // counting from 'A' as 1, and a zero byte ends each row.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + pattern + 2, b.begin() + pattern + 10), rows_0_and_1);
    // Rows 0 and 1 take 8 bytes, the 62 empty rows one zero byte each and the length word 2, which
    // makes 72.
    EXPECT_EQ(u16_at(b, pattern), 8 + 62 + 2) << "the length word counts itself";
    EXPECT_EQ(b.size() % 16, 0u);
}

TEST(S3mWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*spoil)(S3mModule&);
    } cases[] = {
        {"row 64", [](S3mModule& m) { m.patterns[0].cells[0].row = 64; }},
        {"channel 32", [](S3mModule& m) { m.patterns[0].cells[0].channel = 32; }},
        {"volume 65", [](S3mModule& m) { m.patterns[0].cells[0].volume = 65; }},
        {"256 orders", [](S3mModule& m) { m.orders.assign(256, 0); }},
        {"a pattern over 64 KiB", [](S3mModule& m) { m.patterns[0].raw.assign(70000, 0); }},
    };
    for (const Case& c : cases) {
        // A fresh module for each case, so that one spoiled value alone causes the refusal. The
        // values for row, channel and volume are each one past the last valid one.
        S3mModule module = small_module();
        c.spoil(module);
        ByteWriter out;
        EXPECT_FALSE(build_s3m(module, out)) << c.what;
        EXPECT_EQ(out.size(), 0u) << c.what;
    }
}

TEST(S3mWriter, VersionsWithoutAPanTableGetNone) {
    S3mModule module = small_module();
    module.version = 0x1300;
    module.pan_table.reset();
    ByteWriter out;
    S3mLayout layout;
    ASSERT_TRUE(build_s3m(module, out, &layout));
    EXPECT_EQ(out.data()[0x35], 0);
    // Without the table the pointers end at 0x6A, and the next multiple of 16 is 0x70.
    EXPECT_EQ(layout.sample_headers[0], 0x70u) << "the first paragraph after the parapointers";
}

}  // namespace
