#include "atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

bool write_string(const std::string& path, const std::string& text) {
    return write_file_atomically(path, text.data(), text.size());
}

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporary) {
    ScratchDir scratch;
    const std::string target = scratch.file("options.cfg");
    ASSERT_TRUE(write_string(target, "first"));
    EXPECT_EQ(read_text(target), "first");
    ::chmod(target.c_str(), 0600);
    ASSERT_TRUE(write_string(target, "second, longer"));
    EXPECT_EQ(read_text(target), "second, longer");
    ASSERT_TRUE(write_string(target, ""));
    EXPECT_EQ(read_text(target), "");
    struct stat state;
    ASSERT_EQ(::stat(target.c_str(), &state), 0);
    EXPECT_EQ(state.st_mode & 0777, 0600u) << "the old file's permissions are kept";
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"options.cfg"}));
}

TEST(AtomicFile, MissingFolderFails) {
    ScratchDir scratch;
    EXPECT_FALSE(write_string(scratch.file("missing/options.cfg"), "data"));
    EXPECT_TRUE(scratch.entries().empty());
}

TEST(AtomicFile, FailedRenameKeepsTargetAndRemovesTemporary) {
    // A non-empty folder under the target's name cannot be renamed over.
    ScratchDir scratch;
    std::filesystem::create_directory(scratch.file("hi_score.dat"));
    write_text(scratch.file("hi_score.dat/inside"), "kept");
    EXPECT_FALSE(write_string(scratch.file("hi_score.dat"), "data"));
    EXPECT_EQ(read_text(scratch.file("hi_score.dat/inside")), "kept");
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"hi_score.dat"}));
}

TEST(AtomicFile, FailedWriteKeepsOldFileAndRemovesTemporary) {
    // A file-size limit makes the write itself fail part way, as a full disk would.
    ScratchDir scratch;
    const std::string target = scratch.file("games.dat");
    write_text(target, "old contents");
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64;
    void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(4096, 'x');
    const bool written = write_string(target, big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(read_text(target), "old contents");
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"games.dat"}));
}

TEST(AtomicFile, ReadOnlyFolderFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ScratchDir scratch;
    const std::string target = scratch.file("maze.ini");
    write_text(target, "old");
    ::chmod(scratch.path().c_str(), 0500);
    EXPECT_FALSE(write_string(target, "new"));
    ::chmod(scratch.path().c_str(), 0700);
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"maze.ini"}));
}

TEST(AtomicFile, ReadWholeFileHonoursTheCap) {
    ScratchDir scratch;
    const std::string path = scratch.file("ten.bin");
    write_text(path, "0123456789");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_whole_file(path, bytes, 10));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    EXPECT_FALSE(read_whole_file(path, bytes, 9));
    EXPECT_TRUE(bytes.empty());

    write_text(scratch.file("empty.bin"), "");
    EXPECT_TRUE(read_whole_file(scratch.file("empty.bin"), bytes, 0));
    EXPECT_TRUE(bytes.empty());
}

TEST(AtomicFile, ReadWholeFileRefusesWhatIsNotAFile) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch.file("folder"));
    ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(read_whole_file(scratch.file("absent"), bytes, 100));
    EXPECT_FALSE(read_whole_file(scratch.file("folder"), bytes, 100));
    EXPECT_FALSE(read_whole_file(scratch.file("fifo"), bytes, 100));  // and does not hang
}

}  // namespace
