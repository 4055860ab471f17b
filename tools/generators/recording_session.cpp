#include "recording_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host_headless.h"
#include "shell/shell_state.h"
#include "tile3d/error_box.h"

namespace {

// The host of the session that runs; the session sets and drops it.
std::unique_ptr<host::HeadlessHost> session_host;
// The generator the fatal message names; the session sets it.
std::string session_generator;
// The engine modules' settings: no error boxes of their own.
ZQ_CONFIG quiet_config{0};

[[noreturn]] void fatal_exit(s32) {
    std::fprintf(stderr, "%s: the game stopped while recording a demo\n", session_generator.c_str());
    std::exit(1);
}

}  // namespace

RecordingSession::RecordingSession(const std::string& folder, const std::string& generator)
    : previous_folder_(std::filesystem::current_path().string()), ini_name_(generator + ".ini"),
      io_config_{0, nullptr, ini_name_.data()} {
    session_generator = generator;
    session_host = std::make_unique<host::HeadlessHost>();
    host::set_for_tests(session_host.get());
    set_fatal_exit_hook(fatal_exit);
    std::filesystem::current_path(folder);
    zq_error_init(&quiet_config);
    zq_list_init(&quiet_config);
    zq_mem_init(&quiet_config);
    zq_string_init(&quiet_config);
    zq_io_init(&io_config_);
    time_step = 0.3;
}

RecordingSession::~RecordingSession() {
    zq_io_deinit();
    zq_string_deinit();
    zq_mem_deinit();
    zq_list_deinit();
    zq_error_deinit();
    std::filesystem::current_path(previous_folder_);
    set_fatal_exit_hook(nullptr);
    host::set_for_tests(nullptr);
    session_host.reset();
}
