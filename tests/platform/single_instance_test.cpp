/*
 * Tests that one copy of a program per user and place holds a name, and that a later start wakes
 * that copy instead of running beside it. The first test runs real demo programs and compares
 * their exit codes and output; the others call the claim functions here or in forked children. The
 * name becomes an abstract Unix socket address, so the fixture's tests can build the same address
 * and play a later copy, or a stranger, with plain sockets. Claim and host belong to the whole
 * process, so a claim is released before the host is unset.
 */
#include "single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host_headless.h"
#include "messages.h"
#include "scratch_dir.h"
#include "test_paths.h"
#include "writers/run_tool.h"

namespace {

constexpr uid_t kOtherUser = 65534;

// A file that is not there yet reads as an empty string, so polling may begin before the child has
// created it.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls a file until it holds `text` (a safety limit, not a speed goal).
bool wait_for_text(const std::string& path, const std::string& text) {
    // 2000 waits of 5 ms give at least 10 seconds before the test gives up.
    for (int i = 0; i < 2000; ++i) {
        if (read_text(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Also reaps the child. Death by a signal gives -1, as a failed wait does, so it can't be mistaken
// for an exit code.
int wait_exit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo copies run on the headless host, each with its own class name
// so that runs of the suite in parallel stay apart.
class DemoCopies {
public:
    explicit DemoCopies(const std::string& cls) : cls_(cls) {
        for (char** e = environ; *e; ++e) env_text_.push_back(*e);
        env_text_.push_back("ARCADE_HOST=headless");
        // The pointers are taken only once env_text_ is complete, since a later push_back could
        // move the strings and leave them dangling. The null entry ends the list.
        for (std::string& e : env_text_) env_.push_back(e.data());
        env_.push_back(nullptr);
    }
    pid_t start(const std::string& output) {
        return spawn_program({TestBinDir() + "/single_instance_demo", cls_}, nullptr, env_.data(), output, "");
    }

private:
    std::string cls_;
    std::vector<std::string> env_text_;
    std::vector<char*> env_;
};

TEST(SingleInstance, ALaterStartRaisesTheRunningCopyAndEndsWith0EvenAfterAnEarlierCopyWasKilled) {
    ScratchDir dir;
    DemoCopies copies("SingleInstanceDemo" + std::to_string(::getpid()));

    const pid_t killed = copies.start(dir.file("killed.txt"));
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(wait_for_text(dir.file("killed.txt"), "ready\n"));
    ::kill(killed, SIGKILL);
    // Reaped before the next start, so the process is surely gone. SIGKILL left it no chance to
    // clean up: the name has to vanish with it.
    wait_exit(killed);

    const pid_t first = copies.start(dir.file("first.txt"));
    ASSERT_GT(first, 0);
    ASSERT_TRUE(wait_for_text(dir.file("first.txt"), "ready\n")) << "the killed copy's name outlived it";

    const pid_t second = copies.start(dir.file("second.txt"));
    ASSERT_GT(second, 0);
    EXPECT_EQ(wait_exit(second), 0);
    EXPECT_EQ(read_text(dir.file("second.txt")), "already running\n");

    // The raised copy ends by itself; waiting for that first makes its output complete.
    EXPECT_EQ(wait_exit(first), 0);
    EXPECT_EQ(read_text(dir.file("first.txt")), "ready\nraised\n");
}

TEST(SingleInstance, NamesIgnoreTheClassNamesCaseKeepPlacesApartAndLongOnesAreHashedToFitASocketAddress) {
    EXPECT_EQ(SingleInstanceName("ZQMazeRun", ":0"), SingleInstanceName("zqmazerun", ":0"));
    EXPECT_EQ(SingleInstanceName("ZQMazeRun", ":0"),
              "zq-single-instance-" + std::to_string(::geteuid()) + "-:0-zqmazerun");
    EXPECT_NE(SingleInstanceName("ZQMazeRun", ":0"), SingleInstanceName("ZQMazeRun", ":1"));
    // The two names differ in the last of 200 characters, so merely cutting them short would make
    // them equal.
    const std::string long_a(200, 'a'), long_b = std::string(199, 'a') + "b";
    // Strictly less, because address_of puts a zero byte before the name.
    EXPECT_LT(SingleInstanceName(long_a.c_str(), ":0").size(), sizeof(sockaddr_un::sun_path));
    EXPECT_NE(SingleInstanceName(long_a.c_str(), ":0"), SingleInstanceName(long_b.c_str(), ":0"));
    EXPECT_NE(SingleInstanceName(long_a.c_str(), ":0"), SingleInstanceName(long_a.c_str(), ":1"));
}

// Whether a forked copy on the headless host may run while this process
// holds what it holds.
bool headless_copy_may_run(const std::string& cls) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it runs none of the parent's exit handlers and flushes no
    // copied buffers. Exit code 0 stands for true.
    if (pid == 0) ::_exit(ClaimSingleInstance(cls.c_str()) ? 0 : 1);
    return wait_exit(pid) == 0;
}

// A process that cannot show a window claims nothing: headless copies run
// beside each other and beside a copy on a display.
TEST(SingleInstance, HeadlessCopiesNeverMeetEachOtherOrACopyOnADisplay) {
    const std::string cls = "SingleInstanceNowhere" + std::to_string(::getpid());
    host::HeadlessHost headless;
    host::set_for_tests(&headless);
    EXPECT_TRUE(ClaimSingleInstance(cls.c_str()));
    EXPECT_TRUE(headless_copy_may_run(cls));
    ASSERT_TRUE(ClaimSingleInstanceOn(cls.c_str(), ":0"));
    EXPECT_TRUE(headless_copy_may_run(cls));
    ReleaseSingleInstance();
    host::set_for_tests(nullptr);
}

// ---------------------------------------------------------------- in this process

// The place the copies in this process claim their names on.
constexpr const char* kPlace = "test-display";

// sun_path[0] stays zero, which on Linux puts the name in the abstract namespace, where no file is
// left behind. The length is part of such a name, so it must be exact: 2 for the family, 1 for the
// zero byte, then the name, which makes 43 for a name of 40 bytes.
sockaddr_un address_of(const char* cls, socklen_t& length) {
    const std::string name = SingleInstanceName(cls, kPlace);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return a;
}

// Connecting is the whole request; no data is sent.
bool connect_to(const sockaddr_un& a, socklen_t length) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0;
    ::close(fd);
    return connected;
}

// A forked process of another user that connects to the name, or holds it
// (telling ready_fd) until the parent closes its end of hold_fd. Only system
// calls run there.
pid_t fork_as_other_user(const sockaddr_un& a, socklen_t length, bool hold_the_name, int ready_fd, int hold_fd,
                         int parents_end) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child's copy of the write end must go, or its own read on hold_fd would never see the
    // end of file.
    if (parents_end >= 0) ::close(parents_end);
    // The user changes before the socket is made, so the connection or the listening socket
    // carries the other user's credentials. Exit codes 3 to 6 tell which step failed.
    if (::setuid(kOtherUser) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (!hold_the_name) ::_exit(::connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0 ? 0 : 4);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0 || ::listen(fd, 4) != 0) ::_exit(5);
    char c = 'x';
    if (::write(ready_fd, &c, 1) != 1) ::_exit(6);
    while (::read(hold_fd, &c, 1) > 0) {
    }
    ::_exit(0);
}

class SingleInstanceHere : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown runs after a skip too, with nothing claimed.
        if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        cls_ = "SingleInstanceHere" + std::to_string(::getpid());
        address_ = address_of(cls_.c_str(), length_);
    }
    void TearDown() override {
        ReleaseSingleInstance();
        ResetMessagesForTests();
        host::set_for_tests(nullptr);
    }

    host::HeadlessHost host_;
    std::string cls_;
    sockaddr_un address_{};
    socklen_t length_ = 0;
};

TEST_F(SingleInstanceHere, OnlyRequestsOfItsOwnUserRaiseTheMinimisedWindow) {
    ASSERT_TRUE(ClaimSingleInstanceOn(cls_.c_str(), kPlace));
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = cls_.c_str();
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindowEx(0, cls_.c_str(), "Here", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr,
                               nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWMINIMIZED);

    // Exit code 0 proves that the stranger got through, so turning it away is up to the claiming
    // side while it pumps events.
    const pid_t stranger = fork_as_other_user(address_, length_, false, -1, -1, -1);
    ASSERT_EQ(wait_exit(stranger), 0) << "the other user could not connect";
    PumpHostEvents();
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(GetActiveWindow(), nullptr);

    ASSERT_TRUE(connect_to(address_, length_));
    PumpHostEvents();
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(SingleInstanceHere, ANameHeldByAnotherUserLetsThisProcessRunUnguarded) {
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t squatter = fork_as_other_user(address_, length_, true, ready[1], hold[0], hold[1]);
    ::close(ready[1]);
    ::close(hold[0]);
    // With the parent's copy of ready[1] closed, a child that fails early makes this read return 0
    // instead of blocking for good.
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the other user could not take the name";

    testing::internal::CaptureStderr();
    EXPECT_TRUE(ClaimSingleInstanceOn(cls_.c_str(), kPlace));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Another user's process"), std::string::npos);

    ::close(hold[1]);
    ::close(ready[0]);
    EXPECT_EQ(wait_exit(squatter), 0);
}

}  // namespace
