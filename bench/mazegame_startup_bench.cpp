// The maze game's start-up, in-process on the headless host over a copy of
// its generated data: from nothing to the first frame drawn (the shell's
// whole start-up, the window's pending messages, one pass of the main loop
// with a tick due) and the shut-down after it, timed apart; and, once
// started, a level change (change_level of the first world's first level,
// its loading message, level and song). Each run starts from a fresh process
// state as far as the shell's start-up and shut-down make one.
//
// The copy's settings name a window class of its own, so that a maze game
// running meanwhile is not taken for this one, and its packed file is made
// again from them with the generator's packer: the game reads the packed
// file as shipped.
//
// Counters: the mean time in ms (the aims: start-up under 200 ms, a level
// change under 100 ms) and the time over reading every file of the data
// folder whole, timed in the same run ("x_read_data").
#include <benchmark/benchmark.h>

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
#include "maze_game_setup.h"
#include "mazegame_pack.h"
#include "messages.h"
#include "mazegame/level_setup.h"
#include "mazegame/maze_shell.h"
#include "shell/app_shell.h"
#include "shell/shell_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartUps = 10;

// The scratch copy of the generated data, made at the first use and
// removed at exit; empty when it cannot be made (the reason in `error`).
class DataCopy {
public:
    const std::string& Get(std::string& error) {
        if (!made_) {
            made_ = true;
            path_ = (std::filesystem::temp_directory_path() / ("mazegame_startup_" + std::to_string(::getpid()))).string();
            if (!Make()) path_.clear();
        }
        error = error_;
        return path_;
    }
    ~DataCopy() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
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
        texts.replace(at, texts.find("\r\n", at + 2) - at, "\r\nClass=ZQMAZBENCH" + std::to_string(::getpid()));
        if (!(std::ofstream(texts_path, std::ios::binary) << texts)) return error_ = "cannot write " + texts_path, false;
        if (!write_mazegame_pack("mazegame_bench", {"", path_})) return error_ = "cannot pack " + path_, false;
        return true;
    }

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

// Moves into the copy, with the headless host chosen and no script, and
// starts the game; false when start-up fails.
bool StartGame(const std::string& folder) {
    setenv("ARCADE_HOST", "headless", 1);
    unsetenv("ARCADE_SCRIPT");
    // The shell's run flags as a new process starts with them; shut-down
    // cleared them.
    game_running = 1;
    game_initialised = 0;
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error && Shell_Startup(&maze_variant, nullptr, "", SW_SHOWNORMAL);
}

// Dispatches the pending messages; true when one of them was WM_QUIT.
bool DispatchPending() {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return true;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return false;
}

// The window's pending messages, then one pass of the main loop with a tick
// due; true when the pass drew a frame.
bool FirstFrame() {
    DispatchPending();
    const bool animation = animation_state != 0;
    Shell_Animation_Pass();
    timer_ticks = 1;
    Shell_Frame();
    return animation || timer_ticks.load() == 0;
}

// Closes the window as the player does: the shut-down, the window gone and
// the loop's WM_QUIT; false when no WM_QUIT came. The window class goes too,
// as it would with the process, so that the next start can register it.
bool CloseGame() {
    SendMessage(display_config.main_window, WM_CLOSE, 0, 0);
    const bool quit = DispatchPending();
    UnregisterClass(display_config.class_name, display_config.instance);
    return quit;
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
        const Clock::time_point start = Clock::now();
        if (!StartGame(folder) || !FirstFrame()) {
            state.SkipWithError("the maze game did not start or drew no frame");
            return;
        }
        const Clock::time_point drawn = Clock::now();
        if (!CloseGame()) {
            state.SkipWithError("closing the maze game's window did not end its loop");
            return;
        }
        start_up += std::chrono::duration<double>(drawn - start).count();
        shut_down += std::chrono::duration<double>(Clock::now() - drawn).count();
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
    if (!StartGame(folder) || !FirstFrame()) {
        state.SkipWithError("the maze game did not start or drew no frame");
        return;
    }
    const double seconds = bench::RunWithRatio(state, "read_data", [] { change_level(1, 1); }, ReadFolder(folder));
    state.counters["change_level_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
    CloseGame();
}

BENCHMARK(BM_MazeStartUp)->Iterations(kStartUps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeChangeLevel)->Unit(benchmark::kMillisecond);

}  // namespace
