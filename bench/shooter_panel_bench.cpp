// The frame's fixed copies and the particles: the backdrop (480x480, scrolled
// so that it takes two copies per row) and the panel (160x480) against a
// memcpy of the same bytes, then the pool of 512 particles stepped and drawn
// as dots on a headless display, against a copy of the pool for each pass
// over it (every particle's record read once).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "backdrop.h"
#include "bench_ratio.h"
#include "display_context.h"
#include "graphics.h"
#include "host_headless.h"
#include "particles.h"

namespace {

constexpr int64_t kScreenBytes = 640 * 480;
constexpr int64_t kBackdropBytes = int64_t{kBackdropWidth} * kBackdropHeight;
constexpr int64_t kPanelBytes = int64_t{kPanelWidth} * kPanelHeight;
constexpr int32_t kParticleSteps = 200;

void BM_BackdropDraw(benchmark::State& state) {
    BackdropInit();
    BackdropSetScrolling(1);
    for (int i = 0; i < 123; ++i) BackdropScroll();
    std::vector<uint8_t> screen(kScreenBytes);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            BackdropDraw(screen.data());
            benchmark::DoNotOptimize(screen.data());
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(kBackdropBytes));
    state.SetBytesProcessed(state.iterations() * kBackdropBytes);
    BackdropFree();
}
BENCHMARK(BM_BackdropDraw);

void BM_PanelDraw(benchmark::State& state) {
    BackdropInit();
    std::vector<uint8_t> screen(kScreenBytes);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            PanelDraw(screen.data());
            benchmark::DoNotOptimize(screen.data());
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(kPanelBytes));
    state.SetBytesProcessed(state.iterations() * kPanelBytes);
    BackdropFree();
}
BENCHMARK(BM_PanelDraw);

// A full pool of long-lived dots of every dot kind, spread over the field
// and thrown upwards, so that they fly, fall and bounce.
void FillPool() {
    const uint8_t kinds[] = {1, 5, 6, 9, 10, 11, 14, 17};
    ParticlesInit();
    for (int32_t i = 0; i < kParticleCount; ++i) {
        const uint8_t kind = kinds[i % 8];
        const int32_t x = (i * 37 % 470 + 5) * 256;
        const int32_t y = (i * 91 % 470 + 5) * 256;
        ParticleSpawnExact(kind, x, y, 0, (i % 7 - 3) * 64, (i % 5 - 2) * 64, 1024 + i % 9 * 128, 255);
    }
}

// A copy of the whole pool: the baseline of one pass over the particles.
class PoolCopyBaseline {
public:
    explicit PoolCopyBaseline(int32_t passes) : passes_(passes) {}
    void operator()() {
        for (int32_t pass = 0; pass < passes_; ++pass) {
            std::memcpy(&copy_, &g_particles, sizeof copy_);
            benchmark::DoNotOptimize(&copy_);
            benchmark::ClobberMemory();
        }
    }

private:
    int32_t passes_;
    ParticlePool copy_;
};

// Items are particle steps; the pool is filled afresh for each run of 200
// steps (a fill is a pass too).
void BM_ParticlesUpdateAll(benchmark::State& state) {
    bench::RunWithRatio(
        state, "pool_copy",
        [] {
            FillPool();
            for (int32_t step = 0; step < kParticleSteps; ++step) ParticlesUpdateAll();
            benchmark::DoNotOptimize(&g_particles);
        },
        PoolCopyBaseline(kParticleSteps + 1));
    state.SetItemsProcessed(state.iterations() * kParticleSteps * kParticleCount);
}
BENCHMARK(BM_ParticlesUpdateAll);

// Items are particles drawn.
void BM_ParticlesDraw(benchmark::State& state) {
    host::HeadlessHost host{""};
    host::set_for_tests(&host);
    {
        DisplayContext display("bench", 640, 480, 8, true, nullptr);
        GfxLoadAll(&display);
        FillPool();
        for (int32_t step = 0; step < 20; ++step) ParticlesUpdateAll();
        bench::RunWithRatio(
            state, "pool_copy",
            [&] {
                ParticlesDraw();
                benchmark::DoNotOptimize(display.Surface());
                benchmark::ClobberMemory();
            },
            PoolCopyBaseline(1));
        state.SetItemsProcessed(state.iterations() * kParticleCount);
        GfxFreeAll();
        ParticlesInit();
    }
    host::set_for_tests(nullptr);
}
BENCHMARK(BM_ParticlesDraw);

}  // namespace
