// A program's whole session on an X server of the test's own (Xvfb, no
// window manager): the server, the program started in the background, and
// the environment that puts it on that server with the real host. The
// session tests end the session in each way a desktop can and time the
// program's exit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <vector>

#include "platform/scratch_dir.h"
#include "platform/x_screen.h"
#include "writers/run_tool.h"

namespace x_session {

using Clock = std::chrono::steady_clock;

inline constexpr int kStartGuardMs = 15000;  // Xvfb and the program's start (hang guards only)
inline constexpr int kEndGuardMs = 5000;     // the exit; what it takes is reported

inline int MsSince(Clock::time_point start) {
    return (int)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A program started in the background, killed and reaped if still running
// when it goes out of scope.
// The environment of a program on `display`, with the real host.
inline std::vector<std::string> ProgramEnvironment(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ARCADE_", 7) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    env.push_back("DISPLAY=" + display);
    return env;
}

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    // args[0] is looked up on PATH; output goes to `log` (in `folder`).
    bool Start(const std::vector<std::string>& args, const char* folder, char* const* envp, const std::string& log) {
        const pid_t pid = spawn_program(args, folder, envp, log, "");
        pid_ = pid > 0 ? pid : 0;
        return pid > 0;
    }

    // A game on the X server `display`, with the real host.
    bool StartOnDisplay(const std::vector<std::string>& args, const char* folder, const std::string& display,
                        const std::string& log) {
        std::vector<std::string> env = ProgramEnvironment(display);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        return Start(args, folder, envp.data(), log);
    }

    bool Running() {
        if (pid_ <= 0) return false;
        if (::waitpid(pid_, &status_, WNOHANG) != pid_) return true;
        pid_ = 0;
        return false;
    }

    void Signal(int number) {
        if (pid_ > 0) ::kill(pid_, number);
    }

    // Waits up to `guard_ms` for the exit: its exit code, or -1 when it
    // still runs or died of a signal.
    int WaitExit(int guard_ms) {
        const Clock::time_point start = Clock::now();
        while (Running() && MsSince(start) < guard_ms) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (Running()) return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    pid_t pid_ = 0;
    int status_ = 0;
};

// Xvfb on a display number it picks itself and tells through a pipe.
class XServer {
public:
    explicit XServer(const ScratchDir& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        ::fcntl(fds[1], F_SETFD, 0);  // only the write end goes to the server
        const std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                               "1024x768x24", "-nolisten", "tcp"};
        const bool started = server_.Start(args, nullptr, environ, dir.file("xvfb.log"));
        ::close(fds[1]);
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (started && ::poll(&readable, 1, kStartGuardMs) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }

    void End() { server_.Signal(SIGTERM); }

    std::string display;  // empty when the server did not start

private:
    Process server_;
};

// Waits until the program's window titled `title` is up, shows something
// and, full screen, covers the screen; its X window, or 0.
inline uint32_t WaitForTheWindow(XScreen& x, Process& program, const std::string& title, bool windowed) {
    const Clock::time_point start = Clock::now();
    while (program.Running() && MsSince(start) < kStartGuardMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const uint32_t window = x.find_window(title);
        int left = 0, top = 0, w = 0, h = 0;
        if (!window || !x.geometry(window, left, top, w, h)) continue;
        if (!windowed && (left != 0 || top != 0 || w != x.width || h != x.height)) continue;
        for (uint32_t pixel : x.pixels(window, w, h))
            if (pixel != 0) return window;
    }
    return 0;
}

}  // namespace x_session
