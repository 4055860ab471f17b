// Opening a window through the SDL host, as the programs open theirs (a
// 320x200 window shown, one 8-bit frame presented), against a bare SDL
// window with SDL's software renderer showing one frame of the same size.
// Each opening runs in a new child process, as a program's start does, and
// the child reports its time, its resident size and its thread count at the
// first frame. Counters: x_bare (the host's time over the bare window's),
// rss_MB and threads (the host's), bare_rss_MB. SDL_RENDER_DRIVER in the
// environment forces the host's renderer (software or opengl). Needs a
// display (DISPLAY); skipped without one.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Opening {
    double seconds = 0;
    double rss_mb = 0;
    int threads = 0;
    bool shown = false;
};

double resident_mb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb / 1024.0;
}

int thread_count() {
    std::error_code ignored;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ignored);
         it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

// Runs `open` in a child process; what it took, from the fork to its
// first frame.
template <class Open>
Opening open_in_child(Open open) {
    int fds[2];
    Opening result;
    if (::pipe(fds) != 0) return result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Opening o;
        o.shown = open();
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        o.rss_mb = resident_mb();
        o.threads = thread_count();
        if (::write(fds[1], &o, sizeof o) != static_cast<ssize_t>(sizeof o)) ::_exit(1);
        ::_exit(0);  // no shutdown: a program's start ends at its first frame
    }
    ::close(fds[1]);
    if (pid > 0 && ::read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) result = Opening{};
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return result;
}

bool open_bare_window() {
    // SDL's software renderer as it comes, drawing into the window's own
    // image (not into an OpenGL texture, SDL's default).
    ::unsetenv("SDL_RENDER_DRIVER");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                        SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                    : nullptr;
    if (!texture) return false;
    std::vector<uint32_t> pixels(size_t{kWidth} * kHeight, 0x00336699u);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return true;
}

bool open_host_window() {
    host::Host* h = host::make_sdl_host();
    host::WindowDesc desc;
    desc.title = "host";
    desc.width = kWidth;
    desc.height = kHeight;
    const host::WindowId id = h->create_window(desc);
    if (id == 0) {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        return false;
    }
    h->show_window(id, true);
    std::vector<uint8_t> pixels(size_t{kWidth} * kHeight, 7);
    std::vector<host::Rgb> palette(256, host::Rgb{0x33, 0x66, 0x99});
    h->present(id, host::Frame{kWidth, kHeight, host::PixelFormat::Indexed8, pixels.data(), kWidth, palette.data()});
    return true;
}

void BM_OpenWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (DISPLAY is not set)");
        return;
    }
    double host_seconds = 0, bare_seconds = 0, host_rss = 0, bare_rss = 0;
    int threads = 0;
    for (auto _ : state) {
        const Opening opened = open_in_child(open_host_window);
        const Opening bare = open_in_child(open_bare_window);
        if (!opened.shown || !bare.shown) {
            state.SkipWithError("a window did not open");
            return;
        }
        state.SetIterationTime(opened.seconds);
        host_seconds += opened.seconds;
        bare_seconds += bare.seconds;
        host_rss += opened.rss_mb;
        bare_rss += bare.rss_mb;
        threads = opened.threads;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["x_bare"] = host_seconds / bare_seconds;
    state.counters["rss_MB"] = host_rss / n;
    state.counters["bare_rss_MB"] = bare_rss / n;
    state.counters["threads"] = threads;
}
BENCHMARK(BM_OpenWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
