/*
 * Builds small resource files and text files in memory and checks the exact bytes, reading them
 * back with byte helpers of its own. The layout test starts at the trailer at the end, takes the
 * TOC's offset and the member count from it, decodes the TOC and follows each entry to the
 * member's data. The other tests cover refused input, the longest allowed name, the saved file
 * against the built bytes, and the line endings of text files.
 */
#include "resource_file_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"
#include "text_file_writer.h"

namespace {

// The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
// signed int. There is no bounds check, so callers make sure four bytes are there.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Reads a NUL-terminated name out of the decoded TOC, moving `at` past it.
std::string take_name(const std::vector<uint8_t>& toc, size_t& at) {
    std::string name;
    while (at < toc.size() && toc[at] != 0) name += static_cast<char>(toc[at++]);
    // Steps over the NUL even when the loop stopped at the end of the TOC; `at` is then one past
    // the size, which the size check after the two names catches.
    ++at;
    return name;
}

TEST(ResourceFileWriter, LayoutWithCodedMembersTocAndTrailer) {
    const std::vector<uint8_t> texts = bytes_of("[Application]\r\nTitle=Maze\r\n");
    const std::vector<uint8_t> font = {0, 1, 2, 0xFF, 0x5A};
    const ResourceMember members[] = {
        {"DATA\\TEXTS.TXT", "", texts, 0x5A},
        {"data\\font.dat", "FONT", font, 0x00},
    };
    ByteWriter out;
    ASSERT_TRUE(build_resource_file({members, 0xC3}, out));
    const std::vector<uint8_t>& b = out.data();

    const size_t trailer = b.size() - kResourceTrailerSize;
    EXPECT_EQ(le32(b, trailer), kResourceMagic);
    const uint32_t toc_offset = le32(b, trailer + 4);
    // The members' data comes first with no header or padding: 27 bytes of text plus 5 of font put
    // the TOC at 32.
    EXPECT_EQ(toc_offset, texts.size() + font.size());
    EXPECT_EQ(le32(b, trailer + 8), 2u);
    EXPECT_EQ(b[trailer + 12], 0xC3);

    std::vector<uint8_t> toc(b.begin() + toc_offset, b.begin() + trailer);
    // The TOC is XORed with the file's key, while the trailer is plain, so the offset could be
    // read before decoding.
    for (uint8_t& byte : toc) byte ^= 0xC3;
    size_t at = 0;
    const struct {
        const char* name;
        const char* alt_name;
        const std::vector<uint8_t>* data;
        uint8_t key;
    } expected[] = {{"DATA\\TEXTS.TXT", "DATA\\TEXTS.TXT", &texts, 0x5A}, {"data\\font.dat", "FONT", &font, 0}};
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(take_name(toc, at), entry.name);  // case and backslashes as given
        EXPECT_EQ(take_name(toc, at), entry.alt_name);
        // After the two names come three 32-bit words and a key byte, 13 bytes. This has to stop
        // the test, as the reads below are unchecked.
        ASSERT_LE(at + 13, toc.size());
        const uint32_t offset = le32(toc, at);
        ASSERT_EQ(le32(toc, at + 4), entry.data->size());
        EXPECT_EQ(le32(toc, at + 8), 0u);
        EXPECT_EQ(toc[at + 12], entry.key);
        at += 13;
        // Data is XORed with its member's own key, not the file's: '[' (0x5B) under 0x5A is stored
        // as 0x01, and key 0 leaves the font as it is.
        for (size_t i = 0; i < entry.data->size(); ++i)
            EXPECT_EQ(b[offset + i] ^ entry.key, (*entry.data)[i]) << "byte " << i;
    }
    EXPECT_EQ(at, toc.size());
}

TEST(ResourceFileWriter, RefusesWhatTheReaderCouldNotUse) {
    const std::vector<uint8_t> data = {1, 2, 3};
    const std::string too_long(kResourceNameMax + 1, 'A');
    // The explicit length keeps the NUL and the B; without it the string would end after "A" and
    // be a valid name.
    const std::string with_nul("A\0B", 3);
    const ResourceMember empty_name[] = {{"", "ALT", data, 1}};
    const ResourceMember long_name[] = {{too_long, "", data, 1}};
    const ResourceMember long_alt[] = {{"A", too_long, data, 1}};
    const ResourceMember nul_name[] = {{with_nul, "", data, 1}};
    const ResourceFile refused[] = {{{}, 7}, {empty_name, 7}, {long_name, 7}, {long_alt, 7}, {nul_name, 7}};
    for (const ResourceFile& file : refused) {
        ByteWriter out;
        EXPECT_FALSE(build_resource_file(file, out));
        EXPECT_EQ(out.size(), 0u);
    }
    // A name of exactly the maximum length passes, and so does a member with no data.
    const ResourceMember longest[] = {{std::string(kResourceNameMax, 'A'), "", {}, 0}};
    ByteWriter out;
    EXPECT_TRUE(build_resource_file({longest, 0}, out));
}

TEST(ResourceFileWriter, SavesTheBuiltBytes) {
    ScratchDir scratch;
    const std::vector<uint8_t> data = bytes_of("hello");
    const ResourceMember members[] = {{"SND\\X.S3M", "", data, 0x11}};
    ByteWriter built;
    ASSERT_TRUE(build_resource_file({members, 0x22}, built));
    ASSERT_TRUE(save_resource_file(scratch.file("GAME.DAT"), {members, 0x22}));
    EXPECT_EQ(bytes_of(read_text(scratch.file("GAME.DAT"))), built.data());
}

TEST(TextFileWriter, EveryLineEndsInCrLf) {
    const std::vector<std::string> lines = {"[Application]", "", "Title=Maze"};
    ByteWriter out;
    ASSERT_TRUE(build_text_file(lines, out));
    EXPECT_EQ(std::string(out.data().begin(), out.data().end()), "[Application]\r\n\r\nTitle=Maze\r\n");

    for (const std::string& bad : {std::string("a\rb"), std::string("a\n"), std::string("a\0b", 3)}) {
        // The good line comes first, so a refusal must also leave nothing of the lines before the
        // bad one.
        const std::vector<std::string> with_bad = {"ok", bad};
        ByteWriter refused;
        EXPECT_FALSE(build_text_file(with_bad, refused));
        EXPECT_EQ(refused.size(), 0u);
    }
}

}  // namespace
