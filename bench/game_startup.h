// The start-up of a whole 3D game on the headless host, as the games'
// start-up benchmarks time it: a scratch copy of the game's generated data,
// each start in a child process of its own (forked before it has run any of
// the game, so that every start begins from a new program's state, as a
// player's does), the main loop run until its first picture of the game,
// and the window closed as the player closes it. The baseline: reading
// every file of the data folder whole.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "host.h"
#include "host_headless.h"
#include "messages.h"
#include "shell/app_shell.h"
#include "shell/game_variant.h"
#include "shell/shell_state.h"

namespace game_startup {

using Clock = std::chrono::steady_clock;

constexpr int kMostPasses = 1000;  // main-loop passes a start may take to show its first picture

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The scratch copy of a game's generated data, made at the first use and
// removed at this process's exit (not a child's); empty when it cannot be
// made (the reason in `error`). The copy's settings name a window class of
// its own, so that a game running meanwhile is not taken for this one, and
// its packed file is made again from them with `pack`: the game reads the
// packed file as shipped.
class DataCopy {
public:
    DataCopy(std::string source, std::string scratch_name, std::string window_class,
             std::function<bool(const std::string&)> pack)
        : source_(std::move(source)),
          scratch_name_(std::move(scratch_name)),
          window_class_(std::move(window_class)),
          pack_(std::move(pack)) {}

    const std::string& Get(std::string& error) {
        if (!made_) {
            made_ = true;
            path_ = (std::filesystem::temp_directory_path() / (scratch_name_ + std::to_string(owner_))).string();
            if (!Make()) path_.clear();
        }
        error = error_;
        return path_;
    }
    ~DataCopy() {
        std::error_code ignored;
        if (!path_.empty() && ::getpid() == owner_) std::filesystem::remove_all(path_, ignored);
    }

private:
    bool Make() {
        std::error_code error;
        std::filesystem::copy(source_, path_, std::filesystem::copy_options::recursive, error);
        if (error) return error_ = "cannot copy " + source_ + ": " + error.message(), false;
        const std::string texts_path = path_ + "/DATA/TEXTS.TXT";
        std::stringstream in;
        in << std::ifstream(texts_path, std::ios::binary).rdbuf();
        std::string texts = in.str();
        const size_t at = texts.find("\r\nClass=");
        if (at == std::string::npos) return error_ = "no Class in " + texts_path, false;
        texts.replace(at, texts.find("\r\n", at + 2) - at, "\r\nClass=" + window_class_ + std::to_string(owner_));
        if (!(std::ofstream(texts_path, std::ios::binary) << texts)) return error_ = "cannot write " + texts_path, false;
        if (!pack_(path_)) return error_ = "cannot pack " + path_, false;
        return true;
    }

    const std::string source_, scratch_name_, window_class_;
    const std::function<bool(const std::string&)> pack_;
    const pid_t owner_ = ::getpid();
    bool made_ = false;
    std::string path_, error_;
};

// Reads every file of `folder` whole into one buffer: the baseline.
class ReadFolder {
public:
    explicit ReadFolder(const std::string& folder) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) files_.push_back(entry.path().string());
    }
    void operator()() {
        for (const std::string& file : files_) {
            std::FILE* f = std::fopen(file.c_str(), "rb");
            if (!f) continue;
            while (std::fread(buffer_.data(), 1, buffer_.size(), f) == buffer_.size()) {
            }
            std::fclose(f);
        }
        benchmark::DoNotOptimize(buffer_.data());
    }

private:
    std::vector<std::string> files_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
};

// Runs `measure` in a child process and returns the times it wrote; empty
// when the child failed.
template <class Measure>
std::vector<double> TimesFromChild(Measure&& measure) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::close(channel[0]);
        const std::vector<double> times = measure();
        const auto bytes = static_cast<ssize_t>(times.size() * sizeof(double));
        const bool sent = ::write(channel[1], times.data(), static_cast<size_t>(bytes)) == bytes;
        std::fflush(nullptr);
        ::_exit(sent && !times.empty() ? 0 : 1);
    }
    ::close(channel[1]);
    std::vector<double> times;
    double time = 0;
    while (::read(channel[0], &time, sizeof time) == static_cast<ssize_t>(sizeof time)) times.push_back(time);
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return times;
}

// One pass of the main loop, as Shell_WinMain runs it; false on WM_QUIT.
inline bool LoopPass() {
    MSG message;
    if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | (app_active ? UINT{PM_NOYIELD} : UINT{0}))) {
        if (message.message == WM_QUIT) return false;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    Shell_Animation_Pass();
    Shell_Frame();
    return true;
}

// Starts the game of `variant` in `folder` on the headless host and runs
// the main loop until a pass presents a picture for which `shows_game`
// holds (an animation's frame, or what the game's first attract entry
// shows); false when start-up fails or no such picture comes.
template <class ShowsGame>
bool StartToFirstPicture(const GameVariant* variant, const std::string& folder, ShowsGame&& shows_game) {
    setenv("ARCADE_HOST", "headless", 1);
    unsetenv("ARCADE_SCRIPT");
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error || !Shell_Startup(variant, nullptr, "", SW_SHOWNORMAL)) return false;
    auto& headless = static_cast<host::HeadlessHost&>(host::get());
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const uint64_t presents = headless.presents();
        if (!LoopPass()) return false;
        if (headless.presents() > presents && (animation_state != 0 || shows_game())) return true;
    }
    return false;
}

// Closes the window as the player does, then runs the loop to its WM_QUIT;
// false when none comes.
inline bool CloseGame() {
    SendMessage(display_config.main_window, WM_CLOSE, 0, 0);
    for (int pass = 0; pass < kMostPasses; ++pass)
        if (!LoopPass()) return true;
    return false;
}

// The start-up benchmark's body: each run starts the game of `variant` in a
// child to its first picture (timed: the iteration's time), then closes it
// (timed apart). Counters: the mean start-up and shut-down in ms and the
// start-up's time over reading the data folder ("x_read_data").
template <class ShowsGame>
void MeasureStartUps(benchmark::State& state, DataCopy& data, const GameVariant* variant, ShowsGame shows_game) {
    std::string error;
    const std::string& folder = data.Get(error);
    if (folder.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double start_up = 0, shut_down = 0;
    for (auto _ : state) {
        const std::vector<double> times = TimesFromChild([&]() -> std::vector<double> {
            const Clock::time_point start = Clock::now();
            if (!StartToFirstPicture(variant, folder, shows_game)) return {};
            const double started = SecondsSince(start);
            const Clock::time_point closing = Clock::now();
            if (!CloseGame()) return {};
            return {started, SecondsSince(closing)};
        });
        if (times.size() != 2) {
            state.SkipWithError("the game did not start, show a picture or close");
            return;
        }
        state.SetIterationTime(times[0]);
        start_up += times[0];
        shut_down += times[1];
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["start_up_ms"] = start_up * 1e3 / runs;
    state.counters["shut_down_ms"] = shut_down * 1e3 / runs;
    bench::ReportRatio(state, "read_data", start_up, ReadFolder(folder));
}

}  // namespace game_startup
