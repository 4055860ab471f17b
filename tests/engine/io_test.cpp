/*
 * Checks the file module against real files in a scratch folder, where a name opens either a
 * member packed in the resource file or a loose file on disk. The tests write a resource file,
 * start the module, work through its file calls and then compare bytes, positions and the last
 * error code. Many run the same steps on a member and a loose file with equal content, to pin down
 * where the two agree and where they differ. Others damage the resource file, fail allocations or
 * make a close fail, and check that the module reports it and releases what it took. Configuration
 * changes are made before start_io(), since the start reads them.
 */
#include "engine/io.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io_fixture.h"

namespace {

// Holds each value from 0 to 255 once, so a byte lost or altered by the member's key, or by
// treating the data as text, would show in the comparison.
std::vector<uint8_t> every_byte_value() {
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i);
    }
    return bytes;
}

// Gives -1 when the file cannot be examined, which no real length equals.
off_t file_size(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Looks only at the most recent error, which stays set through later calls that succeed. Call it
// right after the failure it is meant for, as an older error with the same code would satisfy it
// too.
void expect_io_code(s32 code) {
    EXPECT_STREQ(zq_error_module_name(zq_error_current_module()), "File I/O");
    EXPECT_EQ(zq_error_current_code(), code);
}

// The members differ in key, in content and in having an alternative name, and one has no bytes at
// all, so that each lookup must apply the right entry's key and length.
TEST_F(IoTest, EveryMemberOfAWrittenResourceFileReadsBackByteForByte) {
    const std::vector<uint8_t> texts = bytes_of("[Application]\r\nTitle=Maze\r\n");
    const std::vector<uint8_t> binary = every_byte_value();
    const std::vector<uint8_t> empty;
    const ResourceMember members[] = {
        {"DATA\\TEXTS.TXT", "", texts, 0x5A},
        {"data\\font.dat", "FONT", binary, 0xFF},
        {"SND\\Eat.wav", "", empty, 0x01},
        {"plain.bin", "", binary, 0x00},
    };
    write_resource(members);
    ASSERT_EQ(start_io(), 1);
    ASSERT_EQ(zq_io_member_count(), 4);
    EXPECT_STREQ(zq_io_member_name(1, 0), "DATA\\FONT.DAT");  // upper-cased when loaded
    EXPECT_STREQ(zq_io_member_name(1, 1), "FONT");
    // Four members have the indexes 0 to 3, so 4 is the first one outside the table and must give
    // null.
    EXPECT_EQ(zq_io_member_name(4, 0), nullptr);

    for (const ResourceMember& member : members) {
        SCOPED_TRACE(member.name);
        const std::string expected(member.data.begin(), member.data.end());
        EXPECT_EQ(read_through_module(member.name.c_str()), expected);
    }
    // Names compare after upper-casing; the alternative name finds the same member.
    EXPECT_EQ(read_through_module("data\\texts.txt"), std::string(texts.begin(), texts.end()));
    EXPECT_EQ(read_through_module("Font"), std::string(binary.begin(), binary.end()));
    // A loose file of the same name is not what opens.
    write_raw("plain.bin", bytes_of("loose"));
    EXPECT_EQ(read_through_module("PLAIN.BIN"), std::string(binary.begin(), binary.end()));
}

TEST_F(IoTest, FirstMatchingEntryWinsByNameOrAlternativeName) {
    const std::vector<uint8_t> first = bytes_of("first");
    const std::vector<uint8_t> second = bytes_of("second");
    const std::vector<uint8_t> third = bytes_of("third");
    // SHARED is the first entry's alternative name and the second entry's main name. The search
    // must compare both names of an entry before it moves on; trying all main names first would
    // find "second". The third entry can never be reached, because the first has its name.
    const ResourceMember members[] = {
        {"A.TXT", "SHARED", first, 1},
        {"SHARED", "B.TXT", second, 2},
        {"A.TXT", "", third, 3},
    };
    write_resource(members);
    ASSERT_EQ(start_io(), 1);
    EXPECT_EQ(read_through_module("a.txt"), "first");
    EXPECT_EQ(read_through_module("shared"), "first");  // the first entry's alternative name
    EXPECT_EQ(read_through_module("b.txt"), "second");
}

TEST_F(IoTest, NamesNotInTheResourceFileOpenAsLooseFiles) {
    const std::vector<uint8_t> data = bytes_of("member");
    const ResourceMember members[] = {{"DATA\\TEXTS.TXT", "", data, 9}};
    write_resource(members);
    // The folder and file are lower case on disk and are opened below with capitals and a
    // backslash, so the open works only if the name is resolved first.
    std::filesystem::create_directory(scratch_.file("data"));
    write_raw("data/levels.txt", bytes_of("loose levels"));
    ASSERT_EQ(start_io(), 1);
    EXPECT_EQ(read_through_module("DATA\\LEVELS.TXT"), "loose levels");  // through the resolver
    // A name too long to be looked up among the members is never a member.
    const std::string long_name = std::string(300, 'X');
    EXPECT_EQ(zq_io_file_open(long_name.c_str(), "rb"), nullptr);
    expect_io_code(ZQ_IO_ERR_OPEN);
    EXPECT_EQ(zq_io_file_open(nullptr, "rb"), nullptr);
}

TEST_F(IoTest, WithoutAResourceFileEveryOpenIsLoose) {
    write_raw("TEXTS.TXT", bytes_of("loose"));
    // A result of 0 reports the missing resource file, but the module is started all the same and
    // loose files open.
    EXPECT_EQ(start_io(), 0);
    expect_io_code(ZQ_IO_ERR_RESOURCE);
    EXPECT_EQ(zq_io_member_count(), 0);
    EXPECT_EQ(read_through_module("texts.txt"), "loose");
    // The reason for a failed load is kept apart from damage: a file that is simply absent has a
    // problem text but no damage text.
    EXPECT_STREQ(zq_io_resource_problem(), "the file does not exist");
    EXPECT_EQ(zq_io_resource_damage(), nullptr) << "loose files alone are no damage";

    stop_io();
    io_config_.resource_file_name = nullptr;  // the configuration names none
    // With no name configured there is nothing to fail, so the result is 1 here and not 0.
    EXPECT_EQ(start_io(), 1);
    EXPECT_EQ(read_through_module("TEXTS.TXT"), "loose");
    EXPECT_EQ(zq_io_resource_damage(), nullptr);
}

// Only regular files are data: a folder or a FIFO under a loose file's name,
// or under the resource file's, fails to open like a missing file (a folder
// would never reach its end, a FIFO would wait for a writer for good).
TEST_F(IoTest, FoldersAndFifosAreNotFiles) {
    for (const bool fifo : {false, true}) {
        // The names are upper case on disk while the configuration and the opens below use lower
        // case, so the resolver does find the folder or FIFO, and it is the kind of file that
        // makes the open fail.
        for (const char* name : {"GAME.DAT", "LEVELS.TXT"}) {
            if (fifo) {
                ASSERT_EQ(::mkfifo(scratch_.file(name).c_str(), 0600), 0);
            } else {
                std::filesystem::create_directory(scratch_.file(name));
            }
        }
        EXPECT_EQ(start_io(), 0) << "fifo " << fifo;
        expect_io_code(ZQ_IO_ERR_RESOURCE);
        EXPECT_STREQ(zq_io_resource_damage(), fifo ? "the name is not a regular file (a FIFO)" : "the name is a folder");
        // The writing modes are tried as well, since they must neither wait on the FIFO nor create
        // something in its place.
        for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
            EXPECT_EQ(zq_io_file_open("levels.txt", mode), nullptr) << "fifo " << fifo << " " << mode;
            expect_io_code(ZQ_IO_ERR_OPEN);
        }
        stop_io();
        // Both names are removed so that the second pass can make FIFOs under them; mkfifo fails
        // on a name that exists.
        std::filesystem::remove(scratch_.file("GAME.DAT"));
        std::filesystem::remove(scratch_.file("LEVELS.TXT"));
    }
}

// A resource file is the members' bytes, then the table of contents (TOC), then a trailer of
// magic, TOC offset, entry count and TOC key. Each case spoils one part of a file that is
// otherwise well formed, so that one particular check has to catch it.
TEST_F(IoTest, MalformedResourceFilesFallBackToLooseFiles) {
    const std::vector<uint8_t> data = bytes_of("0123456789");
    const ResourceMember members[] = {{"DATA\\TEXTS.TXT", "ALT", data, 0x33}};
    ByteWriter valid;
    ASSERT_TRUE(build_resource_file({members, 0x44}, valid));
    const size_t trailer = valid.size() - kResourceTrailerSize;
    // The only member's bytes come first, so the TOC starts right after them, at 10.
    const uint32_t toc_offset = static_cast<uint32_t>(data.size());

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The trailer is three 4-byte numbers and one key byte, 13 bytes in all, so its last 12 bytes
    // are one too few.
    cases.push_back({"12 bytes", std::vector<uint8_t>(valid.data().end() - 12, valid.data().end())});
    cases.push_back({"no bytes", {}});
    {
        ByteWriter bad = valid;
        bad.patch_u32(trailer, 0xBABEFACF);
        cases.push_back({"bad magic", bad.data()});
    }
    {
        ByteWriter bad = valid;
        // The trailer's second number is the TOC offset. Pointing it at the trailer itself leaves
        // no bytes for the one entry that the count still promises.
        bad.patch_u32(trailer + 4, static_cast<uint32_t>(trailer));  // an empty TOC
        cases.push_back({"TOC offset at the trailer", bad.data()});
        bad.patch_u32(trailer + 4, 0xFFFFFFF0u);
        cases.push_back({"TOC offset past the end", bad.data()});
    }
    {
        ByteWriter bad = valid;
        const uint32_t toc_size = static_cast<uint32_t>(trailer) - toc_offset;
        // The third number is the entry count. The limit is the TOC size divided by 15, so one
        // more than that must be refused before any entry is read.
        bad.patch_u32(trailer + 8, toc_size / 15 + 1);
        cases.push_back({"entry count above the TOC size / 15", bad.data()});
        // The TOC holds exactly one entry, so the first is read whole and the second would begin
        // where the TOC ends.
        bad.patch_u32(trailer + 8, 2);
        cases.push_back({"a second entry running past the TOC", bad.data()});
        // Multiplied by the size of an index entry in 32 bits, this count could wrap round to a
        // small allocation that the entries would then overrun.
        bad.patch_u32(trailer + 8, 0xFFFFFFFFu);
        cases.push_back({"entry count wrapping the index size", bad.data()});
    }
    {
        // One entry whose name has no end inside the TOC.
        ByteWriter bad;
        bad.bytes(data.data(), data.size());
        // With the trailer's key these bytes decode to twenty letters A and no NUL. A count of 1
        // is within the limit (20 / 15 = 1), so only the search for the name's end can stop at the
        // TOC's edge.
        for (int i = 0; i < 20; ++i) {
            bad.u8('A' ^ 0x44);
        }
        bad.u32(kResourceMagic);
        bad.u32(toc_offset);
        bad.u32(1);
        bad.u8(0x44);
        cases.push_back({"name without an end", bad.data()});
    }
    {
        // The alternative name ends, the numbers do not fit.
        ByteWriter bad;
        bad.bytes(data.data(), data.size());
        // With the nine bytes added below the TOC is 16 bytes long, enough for a count of 1. The
        // two names take 4 of them, and the 12 that are left are too few for the entry's numbers.
        const uint8_t toc[] = {'A', 0, 'B', 0, 1, 2, 3};
        for (uint8_t byte : toc) {
            bad.u8(byte ^ 0x44);
        }
        bad.bytes(std::vector<uint8_t>(9, 0x44).data(), 9);  // decodes to NULs, still too short
        bad.u32(kResourceMagic);
        bad.u32(toc_offset);
        bad.u32(1);
        bad.u8(0x44);
        cases.push_back({"entry numbers cut off", bad.data()});
    }
    {
        // The member's bytes would run into the TOC.
        const ResourceMember long_member[] = {{"DATA\\TEXTS.TXT", "", data, 0}};
        ByteWriter bad;
        ASSERT_TRUE(build_resource_file({long_member, 0}, bad));
        // The size field lies behind the 10 data bytes, two names of 15 bytes with their NULs, and
        // one 4-byte number: 10 + 30 + 4 = 44.
        const size_t size_field = data.size() + 2 * (std::string("DATA\\TEXTS.TXT").size() + 1) + 4;
        // A size of 11 makes the member end one byte inside the TOC, which starts at 10.
        bad.patch_u32(size_field, static_cast<uint32_t>(data.size() + 1));
        cases.push_back({"member running into the TOC", bad.data()});
    }

    // This loose file shows in every case that the module still works after the resource file was
    // refused.
    write_raw("DATA.TXT", bytes_of("loose"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_raw("GAME.DAT", c.bytes);
        EXPECT_EQ(start_io(), 0);
        expect_io_code(ZQ_IO_ERR_RESOURCE);
        EXPECT_EQ(zq_io_member_count(), 0);
        EXPECT_NE(zq_io_resource_damage(), nullptr);
        // No loose file has this name, so an open that succeeded could only come from an entry
        // kept out of the refused table.
        EXPECT_EQ(zq_io_file_open("DATA\\TEXTS.TXT", "rb"), nullptr);  // no partial TOC is used
        EXPECT_EQ(read_through_module("data.txt"), "loose");
        stop_io();
        EXPECT_EQ(zq_mem_total(), ZQ_MEM_LIST_HEAD_BYTES);  // the TOC and index were released
    }

    // The valid file itself loads: the cases above fail for what was changed.
    write_raw("GAME.DAT", valid.data());
    EXPECT_EQ(start_io(), 1);
    EXPECT_EQ(zq_io_resource_damage(), nullptr);
    EXPECT_EQ(read_through_module("alt"), "0123456789");
}

TEST_F(IoTest, FailedTableAllocationsReleaseEverything) {
    const std::vector<uint8_t> data = bytes_of("0123456789");
    const ResourceMember members[] = {{"A", "", data, 1}, {"B", "", data, 2}};
    write_resource(members);
    // The alerts must be shown, because the message box text is what tells below that the table's
    // own allocation was the one that failed.
    io_config_.show_errors = 1;
    bool saw_table_memory_code = false;
    // Each pass moves the failure to a later allocation, so the start is broken off at one point
    // after another. Later passes may get through, which is why the error is checked only for a
    // result of 0.
    for (int failing_call = 1; failing_call <= 16; ++failing_call) {
        SCOPED_TRACE(failing_call);
        FailingAllocator::fail_from_call(failing_call);
        const s32 result = start_io();
        // Restored before anything is checked, so that the failure is confined to the start.
        FailingAllocator::restore();
        if (result == 0) {
            expect_io_code(ZQ_IO_ERR_RESOURCE);
            EXPECT_EQ(zq_io_member_count(), 0);
        }
        stop_io();
        // This must hold whether the start failed or succeeded: after the stop only the list head
        // is still allocated.
        EXPECT_EQ(zq_mem_total(), ZQ_MEM_LIST_HEAD_BYTES);
        for (const host::RecordedBox& box : boxes()) {
            if (box.text.find("Not enough memory for the resource table of content") != std::string::npos) {
                saw_table_memory_code = true;
            }
        }
    }
    // Guards the test itself: if no pass had hit the table's allocation, the checks above would
    // have passed without trying it.
    EXPECT_TRUE(saw_table_memory_code);
}

// The same bytes as a member (between two other members, so that reading on
// past its end would show) and as a loose file.
class MemberAndLooseTest : public IoTest {
protected:
    // Call this first in a test, and once. It writes both files, starts the module and opens both
    // records at position 0; the member field then tells the two apart, nonzero for a packed file
    // and 0 for a loose one.
    void open_both(const std::string& content) {
        content_ = bytes_of(content);
        const ResourceMember members[] = {
            {"BEFORE", "", before_, 0x21},
            {"SUBJECT.TXT", "", content_, 0xA5},
            {"AFTER", "", after_, 0x12},
        };
        write_resource(members);
        write_raw("loose.txt", content_);
        ASSERT_EQ(start_io(), 1);
        member_ = zq_io_file_open("subject.txt", "rb");
        loose_ = zq_io_file_open("LOOSE.TXT", "rb");
        ASSERT_NE(member_, nullptr);
        ASSERT_NE(loose_, nullptr);
        EXPECT_NE(member_->member, 0);
        EXPECT_EQ(loose_->member, 0);
    }

    // The records are closed before the base class stops the module, which would otherwise report
    // them as left open. Either can be null if open_both() stopped early.
    void TearDown() override {
        if (member_) {
            zq_io_file_close(member_);
        }
        if (loose_) {
            zq_io_file_close(loose_);
        }
        IoTest::TearDown();
    }

    std::vector<uint8_t> before_ = bytes_of("BEFORE\n");
    std::vector<uint8_t> after_ = bytes_of("AFTER\n");
    std::vector<uint8_t> content_;
    // Both records belong to the fixture, which closes them in TearDown(), so a test must not
    // close them itself.
    ZQ_FILE* member_ = nullptr;
    ZQ_FILE* loose_ = nullptr;
};

TEST_F(MemberAndLooseTest, SeekTellGetcAndEof) {
    open_both("0123456789ABCDEF");
    char buf[16];
    // The positions follow from one another: reading '3' at 3 moves to 4, two on from there is 6,
    // and four back from the end of 16 is 12, where 'C' stands. A whence of 3 is refused.
    for (ZQ_FILE* file : {member_, loose_}) {
        SCOPED_TRACE(file == member_ ? "member" : "loose");
        ASSERT_EQ(zq_io_file_read(file, buf, 1, 10), 10u);
        EXPECT_EQ(zq_io_file_tell(file), 10);
        EXPECT_EQ(zq_io_file_eof(file), 0);
        EXPECT_EQ(zq_io_file_seek(file, 3, 0), 0);
        EXPECT_EQ(zq_io_file_getc(file), '3');
        EXPECT_EQ(zq_io_file_seek(file, 2, 1), 0);
        EXPECT_EQ(zq_io_file_tell(file), 6);
        EXPECT_EQ(zq_io_file_seek(file, -4, 2), 0);
        EXPECT_EQ(zq_io_file_getc(file), 'C');
        EXPECT_EQ(zq_io_file_seek(file, 0, 2), 0);
        EXPECT_EQ(zq_io_file_tell(file), 16);
        EXPECT_EQ(zq_io_file_seek(file, 0, 3), -1);
        zq_io_file_rewind(file);
        EXPECT_EQ(zq_io_file_tell(file), 0);
        EXPECT_EQ(zq_io_file_getc(file), '0');
    }
    // At the member's end eof is 16 at once; a loose file's indicator is set
    // only once a read has met the end.
    EXPECT_EQ(zq_io_file_seek(loose_, -1, 0), -1);
    zq_io_file_seek(member_, 0, 2);
    EXPECT_EQ(zq_io_file_eof(member_), ZQ_IO_EOF);
    zq_io_file_seek(loose_, 0, 2);
    EXPECT_EQ(zq_io_file_eof(loose_), 0);
    EXPECT_EQ(zq_io_file_getc(loose_), -1);
    EXPECT_EQ(zq_io_file_eof(loose_), ZQ_IO_EOF);
    EXPECT_EQ(zq_io_file_getc(member_), -1) << "the next member's bytes are not this one's";
}

// Reads, seeks and the size of a member end where the member ends, exactly
// as a loose file's do at the file's end: a damaged file packed reads as
// short as the same file loose, never on into the next member.
TEST_F(MemberAndLooseTest, AMemberEndsWhereALooseFileWould) {
    struct Case {
        const char* name;
        s32 offset, whence, seek_result;  // the seek before the read
        u32 item_size, count, items;      // the read and the whole items it gives
        const char* bytes;                // what those items hold
        s32 tell_after;
    };
    // Two cases differ from a simple count. Three 4-byte items from 10 bytes give two whole items,
    // yet the position ends at 10 because the leftover 2 bytes are consumed too. A seek to 20 is
    // accepted and tell still gives 20 after the empty read, while a refused seek leaves the
    // position at 0, so the whole text is read.
    const Case cases[] = {
        {"read to the end", 4, 0, 0, 1, 100, 6, "456789", 10},
        {"whole items only", 0, 0, 0, 4, 3, 2, "01234567", 10},
        {"part item at the end", 8, 0, 0, 4, 2, 0, "", 10},
        {"at the end", 0, 2, 0, 1, 5, 0, "", 10},
        {"past the end", 20, 0, 0, 1, 5, 0, "", 20},
        {"before the start from the start", -1, 0, -1, 1, 100, 10, "0123456789", 10},
        {"before the start from here", -1, 1, -1, 1, 100, 10, "0123456789", 10},
        {"before the start from the end", -11, 2, -1, 1, 100, 10, "0123456789", 10},
        {"back from the end", -3, 2, 0, 1, 9, 3, "789", 10},
    };
    open_both("0123456789");
    for (const Case& c : cases) {
        for (ZQ_FILE* file : {member_, loose_}) {
            SCOPED_TRACE(std::string(c.name) + (file == member_ ? ", member" : ", loose"));
            zq_io_file_rewind(file);
            // Only success or failure is compared, so any nonzero result counts as -1.
            EXPECT_EQ(zq_io_file_seek(file, c.offset, c.whence) == 0 ? 0 : -1, c.seek_result);
            char buf[128] = {};
            ASSERT_EQ(zq_io_file_read(file, buf, c.item_size, c.count), c.items);
            EXPECT_EQ(std::string(buf, c.items * c.item_size), c.bytes);
            EXPECT_EQ(zq_io_file_tell(file), c.tell_after);
            // Whatever the case did, the position is now at or past the end, so one more byte must
            // not come from the member AFTER.
            EXPECT_EQ(zq_io_file_getc(file), -1);
        }
    }
}

// Messages name a file as it is found: a loose file by its path on disk,
// a member by its name and the packed file it is in.
TEST_F(MemberAndLooseTest, FilesAreNamedAsTheyAreFound) {
    open_both("text");
    // The packed file is given by its name on disk, GAME.DAT, although the configuration says
    // game.dat; likewise the loose file was opened as LOOSE.TXT.
    EXPECT_EQ(zq_io_file_found_name(member_), "SUBJECT.TXT in GAME.DAT");
    EXPECT_EQ(zq_io_file_found_name(loose_), "loose.txt");
    EXPECT_EQ(zq_io_file_found_name(nullptr), "");
}

TEST_F(MemberAndLooseTest, GetsOfALastLineWithoutNewline) {
    open_both("A\r\nB");
    char buf[32];
    // A member's line comes without its newline but keeps the carriage return, while the loose
    // file below gives both.
    EXPECT_STREQ(zq_io_file_gets(buf, sizeof buf, member_), "A\r");
    // A last line that has no newline returns null even though its text is in the buffer, so for a
    // member null does not mean that nothing was read.
    EXPECT_EQ(zq_io_file_gets(buf, sizeof buf, member_), nullptr);  // stops at the member's end
    EXPECT_STREQ(buf, "B");
    EXPECT_EQ(zq_io_file_eof(member_), ZQ_IO_EOF);

    EXPECT_STREQ(zq_io_file_gets(buf, sizeof buf, loose_), "A\r\n");
    EXPECT_STREQ(zq_io_file_gets(buf, sizeof buf, loose_), "B");
    EXPECT_EQ(zq_io_file_gets(buf, sizeof buf, loose_), nullptr);
}

TEST_F(MemberAndLooseTest, GetsLengthLimits) {
    open_both("ABCDE\nF\n");
    char buf[8];
    for (ZQ_FILE* file : {member_, loose_}) {
        SCOPED_TRACE(file == member_ ? "member" : "loose");
        // Set afresh for each file, so that the check for an untouched buffer also holds on the
        // second pass.
        strcpy(buf, "unset");
        EXPECT_EQ(zq_io_file_gets(buf, 0, file), nullptr);
        EXPECT_EQ(zq_io_file_gets(buf, -5, file), nullptr);
        EXPECT_STREQ(buf, "unset");  // nothing written for a length of zero or less
        // A length of 3 is two characters and the NUL. The rest of the line stays for the next
        // call, which leaves the position at 4 after two calls.
        EXPECT_STREQ(zq_io_file_gets(buf, 3, file), "AB");
        EXPECT_STREQ(zq_io_file_gets(buf, 3, file), "CD");
        EXPECT_EQ(zq_io_file_tell(file), 4);
    }
    EXPECT_STREQ(zq_io_file_gets(buf, 3, member_), "E");  // the newline is consumed, not stored
    EXPECT_STREQ(zq_io_file_gets(buf, 3, member_), "F");
    // At the member's end with nothing left to read, the buffer is emptied as well, unlike the
    // loose file's behaviour of the C library.
    EXPECT_EQ(zq_io_file_gets(buf, 3, member_), nullptr);
    EXPECT_STREQ(buf, "");
}

TEST_F(IoTest, WritingAMemberKeepsTheFileLengthAndItsNeighbours) {
    const std::vector<uint8_t> first = bytes_of("first member");
    const std::vector<uint8_t> target = bytes_of("12345");
    const std::vector<uint8_t> last = bytes_of("last member");
    const ResourceMember members[] = {
        {"FIRST", "", first, 0x10},
        {"DATA\\HI_SCORE.DAT", "", target, 0x77},
        {"LAST", "", last, 0x20},
    };
    write_resource(members);
    // The length is taken before any write, to be compared once the module has closed the file.
    const off_t length = file_size(scratch_.file("GAME.DAT"));
    ASSERT_EQ(start_io(), 1);

    // Opening a member for writing must not truncate anything, as the other members and the TOC
    // are in the same file. Each mode starts at the member's first byte and can fill its 5 bytes
    // but not extend them.
    for (const char* mode : {"wb", "w", "w+", "r+b"}) {
        SCOPED_TRACE(mode);
        ZQ_FILE* file = zq_io_file_open("data\\hi_score.dat", mode);
        ASSERT_NE(file, nullptr);
        const char replacement[] = "abcdefgh";  // const: the module must not change it
        EXPECT_EQ(zq_io_file_write(file, replacement, 1, 8), 5u);  // stops at the member's end
        EXPECT_STREQ(replacement, "abcdefgh");
        EXPECT_EQ(zq_io_file_putc(file, 'x'), -1);
        expect_io_code(ZQ_IO_ERR_WRITE);
        EXPECT_EQ(zq_io_file_close(file), 0);
    }
    // Whole items only: two 2-byte items fit in the 5 bytes.
    ZQ_FILE* file = zq_io_file_open("DATA\\HI_SCORE.DAT", "wb");
    ASSERT_NE(file, nullptr);
    // Two items take 4 of the 5 bytes and leave the position there, so the single byte left over
    // is the one that "+" fills below. The member then holds "ZZYY+".
    EXPECT_EQ(zq_io_file_write(file, "ZZYYXX", 2, 3), 2u);
    EXPECT_EQ(zq_io_file_puts("+-*", file), -1);  // "+" fits, "-" does not
    EXPECT_EQ(zq_io_file_close(file), 0);

    // Appending to a member would write past the trailer: refused.
    EXPECT_EQ(zq_io_file_open("DATA\\HI_SCORE.DAT", "ab"), nullptr);
    expect_io_code(ZQ_IO_ERR_OPEN);

    stop_io();
    EXPECT_EQ(file_size(scratch_.file("GAME.DAT")), length);
    ASSERT_EQ(start_io(), 1);  // the TOC is still valid
    EXPECT_EQ(read_through_module("DATA\\HI_SCORE.DAT"), "ZZYY+");
    // The neighbours are read back too, since a write at a wrong offset would damage them without
    // changing the file's length.
    EXPECT_EQ(read_through_module("FIRST"), "first member");
    EXPECT_EQ(read_through_module("LAST"), "last member");
}

TEST_F(IoTest, LooseFileWritesAndCharacterOperations) {
    // There is no resource file, so the start gives 0; loose files can be written all the same.
    ASSERT_EQ(start_io(), 0);
    ZQ_FILE* file = zq_io_file_open("out.txt", "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(zq_io_file_write(file, "ab", 1, 2), 2u);
    EXPECT_EQ(zq_io_file_putc(file, 'c'), 'c');
    EXPECT_EQ(zq_io_file_puts("de", file), 0);
    // The next line reads the file from disk without the module, so buffered characters have to be
    // written out first.
    zq_io_file_flush(file);
    EXPECT_EQ(read_text(scratch_.file("out.txt")), "abcde");
    EXPECT_EQ(zq_io_file_close(file), 0);
}

TEST_F(IoTest, RecordsRenameRemoveAndNullRecords) {
    const std::vector<uint8_t> data = bytes_of("member");
    const ResourceMember members[] = {{"M.TXT", "", data, 3}};
    write_resource(members);
    write_raw("old.txt", bytes_of("x"));
    ASSERT_EQ(start_io(), 1);

    ZQ_FILE* loose = zq_io_file_open("OLD.TXT", "rb");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(zq_io_file_is_open(loose), 1);
    // The file is renamed while it is open, and the record keeps the old name. That is why a
    // second rename and a remove through the same record fail below, while closing it still works.
    EXPECT_EQ(zq_io_file_rename(loose, "new.txt"), 0);
    EXPECT_EQ(read_text(scratch_.file("new.txt")), "x");
    EXPECT_NE(zq_io_file_rename(loose, "other.txt"), 0);  // the record's name is gone now
    expect_io_code(ZQ_IO_ERR_RENAME);
    EXPECT_NE(zq_io_file_remove(loose), 0);
    expect_io_code(ZQ_IO_ERR_REMOVE);
    EXPECT_EQ(zq_io_file_close(loose), 0);

    ZQ_FILE* member = zq_io_file_open("m.txt", "rb");
    ASSERT_NE(member, nullptr);
    // A member is only a part of the resource file, so renaming or removing it has to be refused;
    // acting on the file behind the record would take every other member with it.
    EXPECT_NE(zq_io_file_rename(member, "renamed.dat"), 0);
    expect_io_code(ZQ_IO_ERR_RENAME);
    EXPECT_NE(zq_io_file_remove(member), 0);
    expect_io_code(ZQ_IO_ERR_REMOVE);
    EXPECT_EQ(zq_io_file_close(member), 0);
    EXPECT_TRUE(std::filesystem::exists(scratch_.file("GAME.DAT")));

    ZQ_FILE* doomed = zq_io_file_open("new.txt", "rb");
    ASSERT_NE(doomed, nullptr);
    EXPECT_EQ(zq_io_file_remove(doomed), 0);
    EXPECT_FALSE(std::filesystem::exists(scratch_.file("new.txt")));
    EXPECT_EQ(zq_io_file_close(doomed), 0);

    EXPECT_EQ(zq_io_file_is_open(nullptr), 0);
    expect_io_code(ZQ_IO_ERR_NULL_FILE);
    EXPECT_EQ(zq_io_file_deinit(nullptr), 0);
    expect_io_code(ZQ_IO_ERR_NULL_FILE);
    // Every failed character write raises code 2, a missing record included.
    EXPECT_EQ(zq_io_file_putc(nullptr, 'x'), -1);
    expect_io_code(ZQ_IO_ERR_WRITE);
    // Puts another code in place of the one left by the failed putc, so that the check after puts
    // cannot pass on the old error.
    zq_io_file_is_open(nullptr);
    EXPECT_EQ(zq_io_file_puts("x", nullptr), -1);
    expect_io_code(ZQ_IO_ERR_WRITE);
}

TEST_F(IoTest, AFailedCloseStillReleasesTheRecord) {
    ASSERT_EQ(start_io(), 0);
    ZQ_FILE* file = zq_io_file_open("full.txt", "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(zq_io_file_write(file, "x", 1, 1), 1u);  // buffered; the flush in close fails
    // A file-size limit of 0 makes the flush fail, as a full disk would.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit none = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    none.rlim_cur = 0;
    // Without this the signal for exceeding the limit would end the test process; ignored, it lets
    // the write fail with an error.
    void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    // The result is kept and checked only after the limit and the handler are back, so that
    // nothing else the test writes meets the limit.
    const s32 closed = zq_io_file_close(file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_NE(closed, 0);
    expect_io_code(ZQ_IO_ERR_CLOSE);
    stop_io();  // nothing is left open, so no code 8 and no second close
    expect_io_code(ZQ_IO_ERR_CLOSE);
}

TEST_F(IoTest, DeinitReportsAndClosesFilesLeftOpen) {
    write_raw("a.txt", bytes_of("a"));
    io_config_.show_errors = 1;
    ASSERT_EQ(start_io(), 0);
    ASSERT_NE(zq_io_file_open("a.txt", "rb"), nullptr);
    // Counted after the start, so an alert about the absent resource file is not taken for one of
    // the two expected from the stop: the alert itself, then the list of open files.
    const size_t boxes_before = boxes().size();
    stop_io();
    ASSERT_EQ(boxes().size(), boxes_before + 2);
    EXPECT_EQ(boxes()[boxes_before].title, "Alert");
    EXPECT_EQ(boxes()[boxes_before].text, "In module File I/O \n\n One or more files were not closed\n\n");
    EXPECT_EQ(boxes()[boxes_before + 1].title, "File I/O Info");
    EXPECT_EQ(boxes()[boxes_before + 1].text, "Name: 'a.txt'");
}

TEST_F(IoTest, AFailedOpenNamesTheFileInItsAlert) {
    io_config_.show_errors = 1;
    // With no resource file configured the start succeeds, and the last box is the one from the
    // failed open.
    io_config_.resource_file_name = nullptr;
    ASSERT_EQ(start_io(), 1);
    EXPECT_EQ(zq_io_file_open("DATA\\MISSING.TXT", "rb"), nullptr);
    ASSERT_FALSE(boxes().empty());
    // The name appears just as the caller gave it, with its backslash, because no file was found
    // whose path could be shown.
    EXPECT_EQ(boxes().back().text, "In module File I/O \n\n Could not open file\n\nDATA\\MISSING.TXT");
}

TEST_F(IoTest, BaseDirectoryAndIniPath) {
    ASSERT_EQ(start_io(), 0);
    const std::string expected = std::filesystem::current_path().string() + "/";
    char buf[4096];
    zq_io_base_dir(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), expected);
    // A buffer that is too small gets an empty string, not a path cut short that might name
    // another folder.
    zq_io_base_dir(buf, static_cast<u32>(expected.size()));  // one byte short of the NUL
    EXPECT_STREQ(buf, "");

    const char* path = zq_io_ini_path();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), expected + "game.ini");
    // The same pointer comes back, so the path is kept by the module and not built again for each
    // call.
    EXPECT_EQ(zq_io_ini_path(), path);  // built once
}

TEST_F(IoTest, IniPathRefusals) {
    char outside[] = "..\\elsewhere.ini";
    char nested[] = "data/game.ini";
    char empty[] = "";
    // The INI name must be a plain file name: a path that leads out of the folder, one into a
    // subfolder, an empty name and a null one are all refused.
    for (char* name : {outside, nested, empty, static_cast<char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "null");
        io_config_.ini_file_name = name;
        // The result is not checked, since without a resource file it is 0 in every pass; only the
        // INI path matters here.
        start_io();
        EXPECT_EQ(zq_io_ini_path(), nullptr);
        stop_io();
    }
    io_config_.ini_file_name = ini_name_;
    start_io();
    // Set after the start, so the first allocation to fail is the one for the path.
    FailingAllocator::fail_from_call(1);
    EXPECT_EQ(zq_io_ini_path(), nullptr);
    expect_io_code(ZQ_IO_ERR_NO_MEMORY);
    FailingAllocator::restore();
    EXPECT_NE(zq_io_ini_path(), nullptr);  // the next call tries again
}

}  // namespace
