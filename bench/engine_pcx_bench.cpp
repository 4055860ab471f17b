// The PCX decode of a 640x480 picture (the splash's data span, run-length
// encoded by the project's writer) against a memcpy of the decoded bytes.
// The picture mixes single pixels, escaped indices and runs of up to 32, as
// drawn art does.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "engine/pcx.h"
#include "pcx_writer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

std::vector<uint8_t> drawn_picture() {
    std::mt19937 rng(11);
    std::vector<uint8_t> pixels;
    while (pixels.size() < kPixels) {
        const uint32_t draw = rng();
        const uint32_t run = (draw & 1) ? 1 : 2 + (draw >> 1) % 31;
        for (uint32_t i = 0; i < run && pixels.size() < kPixels; ++i) pixels.push_back(static_cast<uint8_t>(draw >> 8));
    }
    return pixels;
}

// The bytes between the header and the palette, as the loader decodes them.
std::vector<uint8_t> encoded_span() {
    const std::array<RgbColor, 256> palette{};
    const std::vector<uint8_t> pixels = drawn_picture();
    ByteWriter file;
    if (!build_pcx8({kWidth, kHeight, pixels, palette}, file)) return {};
    return std::vector<uint8_t>(file.data().begin() + ZQ_PCX_HEADER_SIZE, file.data().end() - ZQ_PCX_PALETTE_SIZE);
}

void BM_PcxDecode640x480(benchmark::State& state) {
    const std::vector<uint8_t> span = encoded_span();
    std::vector<uint8_t> pixels(kPixels);
    bench::MemcpyBaseline baseline(kPixels);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            benchmark::DoNotOptimize(zq_pcx_decode(span.data(), static_cast<u32>(span.size()), pixels.data(), kPixels));
            benchmark::ClobberMemory();
        },
        baseline);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels));
    state.counters["span_bytes"] = static_cast<double>(span.size());
}
BENCHMARK(BM_PcxDecode640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
