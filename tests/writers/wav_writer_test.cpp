/*
 * Builds short WAV sounds and checks the header fields and padding at fixed offsets, then has sox
 * read saved files back as an independent judge. The two sample sets are shared by the layout test
 * and the sox test: one is 8-bit mono with an odd byte count, which needs padding, the other
 * 16-bit stereo with both extremes of the range. The sox part skips itself when the tool is not on
 * PATH.
 */
#include "wav_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"
#include "run_tool.h"

namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::vector<uint8_t> mono8_samples() { return {0, 1, 127, 128, 129, 200, 255, 64, 32, 16, 8}; }  // odd count

std::vector<uint8_t> stereo16_samples() {
    const int16_t values[] = {0, -1, 32767, -32768, 1000, -1000, 12345, -12345, 256, -256, 1, 2, -3, 4};
    std::vector<uint8_t> bytes;
    for (int16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        // The low byte goes first, as WAV wants it: -32768 becomes 00 80. The cast to unsigned
        // keeps the shift from working on a negative value.
        bytes.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    }
    return bytes;
}

TEST(WavWriter, ChunkLayoutWithPadByte) {
    const std::vector<uint8_t> samples = mono8_samples();
    ByteWriter out;
    ASSERT_TRUE(build_wav({1, 8, 11025, samples}, out));
    const std::vector<uint8_t>& b = out.data();
    ASSERT_EQ(b.size(), 44u + 12u);  // 11 data bytes plus the pad
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // Counts what follows this field, the pad byte included: 56 - 8 = 48.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le32(b, 24), 11025u);
    EXPECT_EQ(le32(b, 28), 11025u);  // byte rate
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 11u);  // the pad byte is not counted
    EXPECT_EQ(b.back(), 0);

    ByteWriter stereo;
    ASSERT_TRUE(build_wav({2, 16, 44100, stereo16_samples()}, stereo));
    // Two channels of two bytes make 4 bytes per frame, so the byte rate is 176400.
    EXPECT_EQ(le32(stereo.data(), 28), 44100u * 4);
    EXPECT_EQ(stereo.data()[32], 4);  // block align
    // 14 values give 28 bytes, an even count, so no pad byte is added.
    EXPECT_EQ(stereo.size(), 44u + stereo16_samples().size());
}

TEST(WavWriter, RefusesUnsupportedFormats) {
    const std::vector<uint8_t> three(3, 0);
    // The last two have valid formats, but three bytes do not divide into whole frames of 4 or 2
    // bytes.
    const WavSound refused[] = {
        {3, 8, 11025, three}, {0, 8, 11025, three}, {1, 12, 11025, three},
        {1, 8, 0, three},     {2, 16, 22050, three}, {2, 8, 22050, three},
    };
    for (const WavSound& sound : refused) {
        ByteWriter out;
        EXPECT_FALSE(build_wav(sound, out)) << sound.channels << " channels, " << sound.bits << " bits";
        EXPECT_EQ(out.size(), 0u);
    }
}

// What sox reports about a file: one of its --i fields.
std::string sox_info(ScratchDir& scratch, const std::string& flag, const std::string& wav) {
    // Both output files are cut to nothing on each run, so an answer never contains text from an
    // earlier call. Errors go to a file of their own and cannot mix with the value.
    const int status = run_tool({"sox", "--i", flag, wav}, scratch.file("info.txt"), scratch.file("errors.txt"));
    EXPECT_EQ(status, 0) << read_text(scratch.file("errors.txt"));
    std::string text = read_text(scratch.file("info.txt"));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST(WavWriter, SoxReadsBackFormatAndSamples) {
    if (!tool_on_path("sox")) GTEST_SKIP() << "needs sox (package sox)";
    ScratchDir scratch;
    const struct {
        int channels;
        int bits;
        uint32_t rate;
        std::vector<uint8_t> samples;
        const char* raw_type;
    } cases[] = {
        {1, 8, 11025, mono8_samples(), "u8"},
        {2, 16, 22050, stereo16_samples(), "s16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw_type);
        // The second case writes over the first one's file, so each case must finish with it
        // before the next begins.
        const std::string wav = scratch.file("sound.wav");
        ASSERT_TRUE(save_wav(wav, {c.channels, c.bits, c.rate, c.samples}));
        EXPECT_EQ(sox_info(scratch, "-c", wav), std::to_string(c.channels));
        EXPECT_EQ(sox_info(scratch, "-r", wav), std::to_string(c.rate));
        EXPECT_EQ(sox_info(scratch, "-b", wav), std::to_string(c.bits));
        // sox counts samples per channel: 28 bytes / (2 * 16 / 8) = 7 for stereo, and 11 for mono,
        // where the pad byte must not count.
        EXPECT_EQ(sox_info(scratch, "-s", wav), std::to_string(c.samples.size() / (c.channels * c.bits / 8)));

        // Raw little-endian output must be the very bytes we wrote.
        const int status = run_tool({"sox", wav, "-t", c.raw_type, "-L", "-"}, scratch.file("raw.bin"),
                                    scratch.file("errors.txt"));
        // Stops here on failure, with sox's own message, rather than comparing an output that may
        // be incomplete.
        ASSERT_EQ(status, 0) << read_text(scratch.file("errors.txt"));
        const std::string raw = read_text(scratch.file("raw.bin"));
        EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.end()), c.samples);
    }
}

}  // namespace
