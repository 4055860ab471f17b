// Every figure reported as a ratio to a baseline timed in the same run, right
// after it, so that a figure reads the same on a fast, slow or busy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Runs `baseline` as many times as the benchmark's timed loop ran and
// reports the counter "x_<name>": `figure_seconds` (the loop's time) over the
// baseline's. The counter is an average, so it is never shown per second.
template <class Baseline>
void ReportRatio(benchmark::State& state, const char* name, double figure_seconds, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    const int64_t runs = state.iterations();
    baseline();  // warms the caches as the figure's first runs did
    const Clock::time_point baseline_start = Clock::now();
    for (int64_t i = 0; i < runs; ++i) baseline();
    const std::chrono::duration<double> baseline_time = Clock::now() - baseline_start;
    if (baseline_time.count() > 0) state.counters[std::string("x_") + name] = figure_seconds / baseline_time.count();
}

// Runs `figure` as the benchmark's timed loop, then `baseline` as many times,
// and reports the counter "x_<name>": the time of one figure over the time of
// one baseline. The caller makes the baseline do the work the figure is
// measured against (memcpy of the bytes it writes, for pixel work). The
// figure's seconds, for ratios to further baselines (ReportRatio).
template <class Figure, class Baseline>
double RunWithRatio(benchmark::State& state, const char* name, Figure&& figure, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point figure_start = Clock::now();
    for (auto _ : state) figure();
    const std::chrono::duration<double> figure_time = Clock::now() - figure_start;
    ReportRatio(state, name, figure_time.count(), baseline);
    return figure_time.count();
}

// A memcpy of `bytes` bytes: the baseline of pixel work, given the bytes the
// figure writes. Source and target share one buffer, the target starting
// half a page past the source modulo a page: where the target starts a few
// bytes past the source modulo a page, each load waits on an earlier store
// whose address has the same low bits, and the copy runs ten times slower on
// some CPUs, which would flatter every figure measured against it.
class MemcpyBaseline {
public:
    explicit MemcpyBaseline(size_t bytes) : bytes_(bytes), buffer_(target_offset(bytes) + bytes, 7) {}
    void operator()() {
        std::memcpy(buffer_.data() + target_offset(bytes_), buffer_.data(), bytes_);
        benchmark::DoNotOptimize(buffer_.data());
        benchmark::ClobberMemory();
    }

private:
    static size_t target_offset(size_t bytes) { return (bytes + 4095) / 4096 * 4096 + 2048; }
    size_t bytes_;
    std::vector<uint8_t> buffer_;
};

}  // namespace bench
