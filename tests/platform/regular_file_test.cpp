/*
 * Checks that the open functions accept regular files only and refuse folders, FIFOs and devices
 * at once, without waiting for another process. The fixture makes one of each kind in a scratch
 * folder, and the tests try them through the stream, descriptor and game-name functions in turn.
 * Where the reason matters, errno is checked as well as the failure.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_names.h"
#include "scratch_dir.h"

namespace {

// A regular file, a folder, a FIFO with no other end, and a device.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_text(scratch_.file("file"), "data");
        std::filesystem::create_directory(scratch_.file("folder"));
        // A plain blocking open of this FIFO for reading would wait until some writer came, and
        // the test would hang.
        ASSERT_EQ(::mkfifo(scratch_.file("fifo").c_str(), 0600), 0);
    }
    ScratchDir scratch_;
};

TEST_F(RegularFileTest, OnlyRegularFilesOpenAndNothingWaits) {
    struct Case {
        const char* what;
        std::string path;
        int error;  // 0: opens
    };
    const Case cases[] = {
        {"file", scratch_.file("file"), 0},
        {"missing", scratch_.file("missing"), ENOENT},
        {"folder", scratch_.file("folder"), EISDIR},
        {"fifo", scratch_.file("fifo"), ENXIO},
        {"device", "/dev/null", ENXIO},
    };
    for (const Case& c : cases) {
        // On Linux a FIFO opened for both reading and writing opens at once, so with "r+b" the
        // refusal has to come from the file's type.
        for (const char* mode : {"rb", "r", "r+b"}) {
            // Cleared so that a value left by an earlier case cannot pass for this one's.
            errno = 0;
            FILE* file = fopen_regular_file(c.path.c_str(), mode);
            EXPECT_EQ(file != nullptr, c.error == 0) << c.what << " " << mode;
            if (file) {
                // Whatever flags the open needs to avoid waiting, the stream handed back must
                // block as one from fopen does.
                EXPECT_EQ(::fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0) << "left non-blocking";
                std::fclose(file);
            } else {
                EXPECT_EQ(errno, c.error) << c.what << " " << mode;
            }
        }
    }
    // None of the modes above may truncate, "r+b" included.
    EXPECT_EQ(read_text(scratch_.file("file")), "data");
}

TEST_F(RegularFileTest, WritingModesCreateAndTruncateRegularFilesOnly) {
    FILE* file = fopen_regular_file(scratch_.file("new").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("fresh", file);
    std::fclose(file);
    file = fopen_regular_file(scratch_.file("new").c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputs("er", file);
    std::fclose(file);
    EXPECT_EQ(read_text(scratch_.file("new")), "fresher");
    file = fopen_regular_file(scratch_.file("new").c_str(), "w+");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(read_text(scratch_.file("new")), "");
    for (const std::string& path : {scratch_.file("folder"), scratch_.file("fifo"), std::string("/dev/null")})
        for (const char* mode : {"wb", "ab", "a+"})
            EXPECT_EQ(fopen_regular_file(path.c_str(), mode), nullptr) << path << " " << mode;
    // A mode must begin with r, w or a; "bw" and "+r" have valid letters in the wrong order.
    for (const char* mode : {"", "x", "bw", "+r"}) {
        errno = 0;
        EXPECT_EQ(fopen_regular_file(scratch_.file("file").c_str(), mode), nullptr) << mode;
        EXPECT_EQ(errno, EINVAL) << mode;
    }
    EXPECT_EQ(fopen_regular_file(scratch_.file("file").c_str(), nullptr), nullptr);
}

// A FIFO with a writer attached would pass a check made after a blocking
// open; the check is on what was opened, whatever the other end does.
TEST_F(RegularFileTest, AFifoWithAWriterIsRefusedToo) {
    // The reader comes first: a non-blocking open for writing fails with ENXIO while a FIFO has no
    // reader.
    const int reader = ::open(scratch_.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int writer = ::open(scratch_.file("fifo").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    struct stat state;
    EXPECT_EQ(open_regular_file(scratch_.file("fifo").c_str(), O_RDONLY, &state), -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(open_regular_file(scratch_.file("fifo").c_str(), O_WRONLY, &state), -1);
    ::close(writer);
    ::close(reader);
    const int fd = open_regular_file(scratch_.file("file").c_str(), O_RDONLY, &state);
    ASSERT_GE(fd, 0);
    // The caller gets the state of the opened file: 4 bytes for "data".
    EXPECT_EQ(state.st_size, 4);
    ::close(fd);
}

// Every reader of a program's file goes through the resolver's open.
TEST_F(RegularFileTest, GameFileNamesGetTheSameCheck) {
    // The working folder belongs to the whole process, so it is put back before the scratch folder
    // is removed.
    const std::string old_cwd = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(scratch_.path().c_str()), 0);
    FILE* file = open_game_file("FILE", "rb");
    EXPECT_NE(file, nullptr);
    if (file) std::fclose(file);
    // Both names match an entry once case is ignored, as "FILE" did, so the null comes from the
    // type check and not from a missing name.
    EXPECT_EQ(open_game_file("Folder", "rb"), nullptr);
    EXPECT_EQ(open_game_file("FIFO", "rb"), nullptr);
    ASSERT_EQ(::chdir(old_cwd.c_str()), 0);
}

}  // namespace
