// The maze game's start-up on the headless host over a copy of its
// generated data: from nothing to the first picture drawn (the shell's whole
// start-up, then passes of its main loop until one shows the first attract
// entry: a frame of the intro animation or the view of a level), and the
// shut-down after it (the window closed, as the player closes it), timed
// apart; and, once started, a level change (change_level of the first
// world's first level: its loading message, level and song).
//
// Each start runs in a child process of its own, forked from this one
// before it has run any of the game, so that every start begins from a new
// program's state, as a player's does; the child sends its times back.
// The copy's settings name a window class of its own, so that a maze game
// running meanwhile is not taken for this one, and its packed file is made
// again from them with the generator's packer: the game reads the packed
// file as shipped.
//
// Counters: the mean time in ms (the aims: start-up under 200 ms, a level
// change under 100 ms) and the time over reading every file of the data
// folder whole, timed in the same run ("x_read_data").
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "host.h"
#include "host_headless.h"
#include "maze_game_setup.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "mazegame_pack.h"
#include "messages.h"
#include "shell/app_shell.h"
#include "shell/shell_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartUps = 10;
constexpr int kLevelChanges = 20;
constexpr int kMostPasses = 1000;  // main-loop passes a start may take to show its first picture

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The scratch copy of the generated data, made at the first use and removed
// at this process's exit (not a child's); empty when it cannot be made (the
// reason in `error`).
class DataCopy {
public:
    const std::string& Get(std::string& error) {
        if (!made_) {
            made_ = true;
            path_ = (std::filesystem::temp_directory_path() / ("mazegame_startup_" + std::to_string(owner_))).string();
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
        std::filesystem::copy(maze_game_setup::DataFolder(), path_, std::filesystem::copy_options::recursive, error);
        if (error) return error_ = "cannot copy " + maze_game_setup::DataFolder() + ": " + error.message(), false;
        const std::string texts_path = path_ + "/DATA/TEXTS.TXT";
        std::stringstream in;
        in << std::ifstream(texts_path, std::ios::binary).rdbuf();
        std::string texts = in.str();
        const size_t at = texts.find("\r\nClass=");
        if (at == std::string::npos) return error_ = "no Class in " + texts_path, false;
        texts.replace(at, texts.find("\r\n", at + 2) - at, "\r\nClass=ZQMAZBENCH" + std::to_string(owner_));
        if (!(std::ofstream(texts_path, std::ios::binary) << texts)) return error_ = "cannot write " + texts_path, false;
        if (!write_mazegame_pack("mazegame_bench", {"", path_})) return error_ = "cannot pack " + path_, false;
        return true;
    }

    const pid_t owner_ = ::getpid();
    bool made_ = false;
    std::string path_, error_;
};
DataCopy data_copy;  // the copied data; the first benchmark makes it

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
bool LoopPass() {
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

// Starts the game in `folder` on the headless host and runs the main loop
// until a pass presents a picture of the game (an animation's frame or a
// level's view); false when start-up fails or no such picture comes.
bool StartToFirstPicture(const std::string& folder) {
    setenv("ARCADE_HOST", "headless", 1);
    unsetenv("ARCADE_SCRIPT");
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error || !Shell_Startup(&maze_variant, nullptr, "", SW_SHOWNORMAL)) return false;
    auto& headless = static_cast<host::HeadlessHost&>(host::get());
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const uint64_t presents = headless.presents();
        if (!LoopPass()) return false;
        if (headless.presents() > presents && (level_loaded || animation_state != 0)) return true;
    }
    return false;
}

// Closes the window as the player does, then runs the loop to its WM_QUIT;
// false when none comes.
bool CloseGame() {
    SendMessage(display_config.main_window, WM_CLOSE, 0, 0);
    for (int pass = 0; pass < kMostPasses; ++pass)
        if (!LoopPass()) return true;
    return false;
}

void BM_MazeStartUp(benchmark::State& state) {
    std::string error;
    const std::string& folder = data_copy.Get(error);
    if (folder.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double start_up = 0, shut_down = 0;
    for (auto _ : state) {
        const std::vector<double> times = TimesFromChild([&folder]() -> std::vector<double> {
            const Clock::time_point start = Clock::now();
            if (!StartToFirstPicture(folder)) return {};
            const double started = SecondsSince(start);
            const Clock::time_point closing = Clock::now();
            if (!CloseGame()) return {};
            return {started, SecondsSince(closing)};
        });
        if (times.size() != 2) {
            state.SkipWithError("the maze game did not start, show a picture or close");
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

void BM_MazeChangeLevel(benchmark::State& state) {
    std::string error;
    const std::string& folder = data_copy.Get(error);
    if (folder.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<double> times = TimesFromChild([&folder]() -> std::vector<double> {
        if (!StartToFirstPicture(folder)) return {};
        std::vector<double> changes;
        for (int i = 0; i < kLevelChanges; ++i) {
            const Clock::time_point start = Clock::now();
            change_level(1, 1);
            changes.push_back(SecondsSince(start));
        }
        return CloseGame() ? changes : std::vector<double>{};
    });
    if (times.size() != static_cast<size_t>(kLevelChanges)) {
        state.SkipWithError("the maze game did not start, change its level or close");
        return;
    }
    double total = 0;
    size_t i = 0;
    for (auto _ : state) {
        state.SetIterationTime(times[i]);
        total += times[i++];
    }
    state.counters["change_level_ms"] = total * 1e3 / static_cast<double>(state.iterations());
    bench::ReportRatio(state, "read_data", total, ReadFolder(folder));
}

BENCHMARK(BM_MazeStartUp)->Iterations(kStartUps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeChangeLevel)->Iterations(kLevelChanges)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
