// Runs an independent tool of the machine on a file a writer made, with a
// fixed argument list (no shell), its output going to files we name.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// True when `name` is an executable somewhere on PATH.
inline bool tool_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t pos = 0;
    while (pos <= folders.size()) {
        size_t end = folders.find(':', pos);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > pos ? folders.substr(pos, end - pos) : ".";
        if (::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
        pos = end + 1;
    }
    return false;
}

// Starts args[0] (looked up on PATH when it has no '/') in `folder` (none:
// here) with the environment `envp`, stdout into `stdout_path` and stderr
// into `stderr_path`, or into stdout's file when that is empty (paths
// relative to that folder). The child's pid, or -1 when it could not start.
inline pid_t spawn_program(const std::vector<std::string>& args, const char* folder, char* const* envp,
                           const std::string& stdout_path, const std::string& stderr_path) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (stderr_path.empty())
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs a program as spawn_program starts it and waits for it. The exit
// status, or -1 when it could not run or did not exit.
inline int run_program(const std::vector<std::string>& args, const char* folder, char* const* envp,
                       const std::string& stdout_path, const std::string& stderr_path) {
    const pid_t pid = spawn_program(args, folder, envp, stdout_path, stderr_path);
    if (pid < 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a tool of the machine here, in this environment.
inline int run_tool(const std::vector<std::string>& args, const std::string& stdout_path,
                    const std::string& stderr_path) {
    return run_program(args, nullptr, environ, stdout_path, stderr_path);
}
