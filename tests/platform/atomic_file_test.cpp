/*
 * Saves files through write_file_atomically and reads them through read_whole_file, using real
 * files in a scratch folder made anew for each test or case. The save tests read the target back
 * and mostly also compare the folder's whole listing, so a temporary left behind shows up as an
 * extra name. Failures are provoked with real means: a missing folder, a folder in the way, a
 * file-size limit, a read-only folder and link loops. The umask, size limit and signal handling
 * belong to the whole process, so a test that changes them puts them back before it checks the
 * outcome of its save.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

// The length is passed apart from the data, so an empty string asks for a file of zero bytes.
bool write_string(const std::string& path, const std::string& text) {
    return write_file_atomically(path, text.data(), text.size());
}

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporary) {
    ScratchDir scratch;
    const std::string target = scratch.file("options.cfg");
    ASSERT_TRUE(write_string(target, "first"));
    EXPECT_EQ(read_text(target), "first");
    ::chmod(target.c_str(), 0600);
    // The file was just set to 0600, which under the common umask 022 differs from a new file's
    // 0644. A replacement that took a new file's mode would therefore fail the check below.
    ASSERT_TRUE(write_string(target, "second, longer"));
    EXPECT_EQ(read_text(target), "second, longer");
    ASSERT_TRUE(write_string(target, ""));
    EXPECT_EQ(read_text(target), "");
    struct stat state;
    ASSERT_EQ(::stat(target.c_str(), &state), 0);
    EXPECT_EQ(state.st_mode & 0777, 0600u) << "the old file's permissions are kept";
    // The exact listing proves that none of the three saves left a second name in the folder.
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"options.cfg"}));
}

// Gives all permission bits, including set-id and sticky. When stat fails the result is 07777,
// which no test here expects, so a missing file fails the comparison instead of passing by chance.
mode_t mode_of(const std::string& path) {
    struct stat state;
    return ::stat(path.c_str(), &state) == 0 ? state.st_mode & 07777 : 07777;
}

TEST(AtomicFile, TheOwnerCanAlwaysReadAndWriteWhatWasSaved) {
    struct Case {
        mode_t old_mode;
        mode_t saved_mode;
    };
    // Each saved mode is the old one with 0600 added: 0400 becomes 0600, while 0640, 0604 and 0755
    // already hold both owner bits and stay as they are. The bits of group and others are neither
    // added nor dropped.
    const Case cases[] = {{0000, 0600}, {0400, 0600}, {0200, 0600}, {0640, 0640}, {0604, 0604}, {0755, 0755}};
    ScratchDir scratch;
    const std::string target = scratch.file("options.cfg");
    for (const Case& c : cases) {
        // From the second round on the file exists with the mode the last save gave it. All of
        // those modes let the owner write, so this plain overwrite is not refused.
        write_text(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), c.old_mode), 0);
        ASSERT_TRUE(write_string(target, "new"));
        EXPECT_EQ(mode_of(target), c.saved_mode) << std::oct << c.old_mode;
    }
    // A new file gets what the umask allows.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        // With the old file gone there is no mode to keep, so the save has to make a new one.
        std::filesystem::remove(target);
        // The umask is shared by the whole process. It goes back right after the save, before
        // ASSERT_TRUE, which would leave the function on failure with the test's mask still set.
        const mode_t saved_mask = ::umask(mask);
        const bool written = write_string(target, "new");
        ::umask(saved_mask);
        ASSERT_TRUE(written);
        // 0666 is what a new file asks for: mask 022 leaves 0644 and mask 077 leaves 0600.
        EXPECT_EQ(mode_of(target), 0666 & ~mask) << std::oct << mask;
    }
}

// Leftovers of a killed save go at the next save of the same file; a
// temporary that a running save holds stays, and so does every other name.
TEST(AtomicFile, StaleTemporariesOfTheFileGoAtItsNextSave) {
    ScratchDir scratch;
    const std::string target = scratch.file("options.cfg");
    // Only the first three names have the full form of a temporary of this target: its name,
    // ".tmp", digits, a dash, digits. The others each miss by a little, with a number absent, a
    // letter after the last digit, or another file's name in front, and so must survive.
    for (const char* name : {"options.cfg.tmp12-0", "options.cfg.tmp4242-17", "options.cfg.tmp99-3", "options.cfg.tmpl",
                             "options.cfg.tmp1-", "options.cfg.tmp-1", "options.cfg.tmp1-2x", "options.cfg.tmp",
                             "other.cfg.tmp1-2", "xoptions.cfg.tmp1-2"})
        write_text(scratch.file(name), "left");
    // A folder and a symbolic link whose names do fit the form. They must stay as well, so a
    // matching name alone is not enough for removal.
    std::filesystem::create_directory(scratch.file("options.cfg.tmp5-6"));
    std::filesystem::create_symlink(scratch.file("options.cfg.tmpl"), scratch.file("options.cfg.tmp7-8"));
    // A flock lock belongs to the open file description, not to the process. The save runs in this
    // same process, yet if it opens the file anew it cannot get the lock while this descriptor
    // holds it.
    const int held = ::open(scratch.file("options.cfg.tmp99-3").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(write_string(target, "saved"));
    ::close(held);
    // Of all the names made above only options.cfg.tmp12-0 and options.cfg.tmp4242-17 are missing
    // here.
    EXPECT_EQ(scratch.entries(),
              (std::set<std::string>{"options.cfg", "options.cfg.tmp99-3", "options.cfg.tmpl", "options.cfg.tmp1-",
                                     "options.cfg.tmp-1", "options.cfg.tmp1-2x", "options.cfg.tmp", "other.cfg.tmp1-2",
                                     "xoptions.cfg.tmp1-2", "options.cfg.tmp5-6", "options.cfg.tmp7-8"}));
    EXPECT_EQ(read_text(target), "saved");
}

// A child saves in a loop and is killed at a different moment each time.
// The file is always one whole version, and the next save leaves nothing
// else beside it.
TEST(AtomicFile, KilledSavesLeaveNoTemporaryAfterTheNextSave) {
    ScratchDir scratch;
    const std::string target = scratch.file("options.cfg");
    // The versions differ in both letter and length, so a file cut short or mixed from two saves
    // equals none of them.
    const std::string versions[] = {std::string(100000, 'a'), std::string(30000, 'b'), std::string(72, 'c')};
    // One complete save comes before the first fork, so even a child killed before it finishes
    // anything leaves a whole version to read.
    ASSERT_TRUE(write_string(target, versions[0]));
    for (int kill = 0; kill < 60; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never returns into the test runner; only SIGKILL
            // ends it.
            for (int i = 0;; ++i) write_string(target, versions[i % 3]);
        }
        // The pause grows by 37 microseconds a round, from 0.2 ms to 200000 + 59 * 37000 = 2383000
        // ns, about 2.4 ms, which spreads the kills over different steps of a save.
        const timespec pause{0, 200000L + kill * 37000L};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child, so it has surely stopped writing and its locks are released
        // before the file is read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = read_text(target);
        EXPECT_TRUE(now == versions[0] || now == versions[1] || now == versions[2]) << "kill " << kill;
    }
    // The folder is not listed inside the loop, since a killed save may leave its temporary. Only
    // this undisturbed save must have cleared them all.
    ASSERT_TRUE(write_string(target, versions[2]));
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"options.cfg"}));
    EXPECT_EQ(read_text(target), versions[2]);
}

TEST(AtomicFile, MissingFolderFails) {
    ScratchDir scratch;
    // The save must not create the absent folder either, which the empty listing confirms.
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
    // Only the folder itself is left, so the data written for the failed save has been removed.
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
    // Only the soft limit is lowered. The hard limit stays, which is what lets a process without
    // privileges raise the soft one again afterwards.
    small.rlim_cur = 64;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With it ignored,
    // write fails with an error the save can report.
    void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(4096, 'x');
    // The result is only stored here and checked once the limit is back, because until then the
    // limit would also hit a file the test runner writes to.
    const bool written = write_string(target, big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(read_text(target), "old contents");
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"games.dat"}));
}

TEST(AtomicFile, ReadOnlyFolderFails) {
    // Permission bits do not stop root, so the save would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ScratchDir scratch;
    const std::string target = scratch.file("maze.ini");
    write_text(target, "old");
    ::chmod(scratch.path().c_str(), 0500);
    // Mode 0500 forbids new names in the folder, but the old file itself is still writable. A save
    // that fell back to writing in place would succeed and replace "old".
    EXPECT_FALSE(write_string(target, "new"));
    ::chmod(scratch.path().c_str(), 0700);
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(scratch.entries(), (std::set<std::string>{"maze.ini"}));
}

// A player's file may be a symbolic link to a file elsewhere: the save goes
// to the file at the end of the link chain, its temporary beside that file,
// and every link stays a link. A link loop writes nothing.
TEST(AtomicFile, ASaveThroughSymbolicLinksWritesTheirTargetAndKeepsThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link in "game/", what it names
        const char* old_target;                                  // written first, unless null
        const char* written;                                     // the file that gets the data; null: none
        int error;                                               // errno of a refused save
    };
    // A leading "@" stands for the scratch folder, whose path is known only at run time, and gives
    // an absolute link. Other names go into the link as written and resolve from the link's own
    // folder, so "../store/games.dat" in "game/" reaches "store/games.dat".
    const Case cases[] = {
        {"relative link", {{"games.dat", "../store/games.dat"}}, "store/games.dat", "store/games.dat", 0},
        {"absolute link", {{"games.dat", "@store/games.dat"}}, "store/games.dat", "store/games.dat", 0},
        {"chain of two", {{"games.dat", "middle.dat"}, {"middle.dat", "../store/games.dat"}}, "store/games.dat",
         "store/games.dat", 0},
        {"dangling, folder there", {{"games.dat", "../store/new.dat"}}, nullptr, "store/new.dat", 0},
        {"dangling, no folder", {{"games.dat", "../nowhere/new.dat"}}, nullptr, nullptr, ENOENT},
        {"loop", {{"games.dat", "other.dat"}, {"other.dat", "games.dat"}}, nullptr, nullptr, ELOOP},
        {"self", {{"games.dat", "games.dat"}}, nullptr, nullptr, ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        std::filesystem::create_directory(scratch.file("game"));
        std::filesystem::create_directory(scratch.file("store"));
        if (c.old_target) write_text(scratch.file(c.old_target), "old");
        for (const auto& [link, named] : c.links)
            std::filesystem::create_symlink(named[0] == '@' ? scratch.file(named.substr(1)) : named,
                                            scratch.file("game/" + link));
        // Cleared first so that an ENOENT or ELOOP seen below comes from this save and not from an
        // earlier call.
        errno = 0;
        const bool written = write_string(scratch.file("game/games.dat"), "new");
        EXPECT_EQ(written, c.written != nullptr);
        if (c.written) EXPECT_EQ(read_text(scratch.file(c.written)), "new");
        else EXPECT_EQ(errno, c.error);
        for (const auto& [link, named] : c.links)
            EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("game/" + link))) << link;
        std::set<std::string> in_game;
        // The game folder may hold just the links. A temporary placed beside a link, instead of
        // beside its target, would show here.
        for (const auto& link : c.links) in_game.insert(link.first);
        EXPECT_EQ(scratch.entries("game"), in_game) << "no temporary left, no plain file made";
        std::set<std::string> in_store;
        // The 6 skips "store/", so "store/new.dat" is expected as "new.dat". Where the old target
        // is also the file written, the set keeps the name once. For the refused saves it stays
        // empty.
        if (c.written && std::string(c.written).rfind("store/", 0) == 0) in_store.insert(c.written + 6);
        if (c.old_target) in_store.insert(c.old_target + 6);
        EXPECT_EQ(scratch.entries("store"), in_store);
    }
}

TEST(AtomicFile, ReadWholeFileHonoursTheCap) {
    ScratchDir scratch;
    const std::string path = scratch.file("ten.bin");
    write_text(path, "0123456789");
    std::vector<uint8_t> bytes;
    // The cap is inclusive: ten bytes pass with a cap of 10 and are refused with 9.
    ASSERT_TRUE(read_whole_file(path, bytes, 10));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    // The vector still holds the ten bytes of the read before, so finding it empty shows that a
    // refused read clears it.
    EXPECT_FALSE(read_whole_file(path, bytes, 9));
    EXPECT_TRUE(bytes.empty());

    write_text(scratch.file("empty.bin"), "");
    // An empty file is a success even with a cap of 0, and so differs from a failed read by the
    // return value alone.
    EXPECT_TRUE(read_whole_file(scratch.file("empty.bin"), bytes, 0));
    EXPECT_TRUE(bytes.empty());
}

TEST(AtomicFile, ReadWholeFileRefusesWhatIsNotAFile) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch.file("folder"));
    // No process has the pipe open for writing, so a plain blocking open for reading would wait
    // for ever.
    ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(read_whole_file(scratch.file("absent"), bytes, 100));
    EXPECT_FALSE(read_whole_file(scratch.file("folder"), bytes, 100));
    EXPECT_FALSE(read_whole_file(scratch.file("fifo"), bytes, 100));  // and does not hang
}

}  // namespace
