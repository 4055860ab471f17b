// The per-frame 8-bit blit into surfaces of 8, 16, 24 and 32 bits at four
// frame sizes, each against a memcpy of the bytes it writes ("x_memcpy").
// The frame and palette are random, so no table entry is favoured.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "engine/depth_routines.h"

namespace {

struct Size {
    s16 width, height;
};

constexpr Size kSizes[] = {{320, 200}, {640, 480}, {1024, 768}, {1920, 1080}};

struct Depth {
    u32 bits, red, green, blue;
};

constexpr Depth kDepths[] = {{8, 0, 0, 0}, {16, 0xF800, 0x07E0, 0x001F}, {24, 0, 0, 0}, {32, 0, 0, 0}};

s32 no_present() { return 1; }

void BM_Blit(benchmark::State& state) {
    const Depth depth = kDepths[state.range(0)];
    const Size size = kSizes[state.range(1)];
    const size_t bytes = depth.bits / 8;
    const size_t row_bytes = size.width * bytes;
    const size_t frame_bytes = row_bytes * size.height;

    std::mt19937 rng(7);
    std::vector<u8> pixels(static_cast<size_t>(size.width) * size.height);
    for (u8& p : pixels) p = static_cast<u8>(rng());
    std::vector<u8> palette(768);
    for (u8& c : palette) c = static_cast<u8>(rng());

    // Padded pitch, as the display adapter gives it.
    const s32 pitch = static_cast<s32>(row_bytes + 64);
    std::vector<u8> surface(static_cast<size_t>(pitch) * size.height);
    const ZQ_SURFACE_DESC desc{surface.data(), pitch, size.width, size.height, depth.bits, depth.red, depth.green, depth.blue};
    zq_depth_select(&desc, no_present);
    zq_depth_routines.set_palette(palette.data());
    const ZQ_IMAGE image{0, 0, size.width, size.height, size.width, size.height, nullptr, pixels.data()};

    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            zq_depth_routines.blit(&desc, &image);
            benchmark::DoNotOptimize(surface.data());
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(frame_bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
    state.SetLabel(std::to_string(depth.bits) + "-bit " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

BENCHMARK(BM_Blit)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);

}  // namespace
