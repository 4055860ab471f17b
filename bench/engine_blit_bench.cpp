// The per-frame 8-bit blit into surfaces of 8, 16, 24 and 32 bits at four
// frame sizes, each against a memcpy of the bytes it writes ("x_memcpy").
// The palette is random. Two frames: random pixels ("noise"), so no table
// entry is favoured, the worst case for the converters' tables; and a
// drawn-looking picture ("picture") of shaded bands in blocks of the
// palette's 32-shade ramps, whose neighbouring pixels repeat as a game's do.
// The last argument 1 makes the blits read the pair tables, as on
// processors without 512-bit vectors (the same as 0 there).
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

constexpr const char* kFrameKinds[] = {"noise", "picture"};

u8 picture_pixel(int x, int y) {
    const int ramp = (x / 40 + y / 25) % 8;
    const int shade = (x / 6 + y / 4) % 32;
    return static_cast<u8>(ramp * 32 + shade);
}

s32 no_present() { return 1; }

void BM_Blit(benchmark::State& state) {
    const Depth depth = kDepths[state.range(0)];
    const Size size = kSizes[state.range(1)];
    const bool picture = state.range(2) != 0;
    const bool pair_tables = state.range(3) != 0;
    const size_t bytes = depth.bits / 8;
    const size_t row_bytes = size.width * bytes;
    const size_t frame_bytes = row_bytes * size.height;

    std::mt19937 rng(7);
    std::vector<u8> pixels(static_cast<size_t>(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            pixels[static_cast<size_t>(y) * size.width + x] = picture ? picture_pixel(x, y) : static_cast<u8>(rng());
    std::vector<u8> palette(768);
    for (u8& c : palette) c = static_cast<u8>(rng());

    // Padded pitch, as the display adapter gives it.
    const s32 pitch = static_cast<s32>(row_bytes + 64);
    std::vector<u8> surface(static_cast<size_t>(pitch) * size.height);
    const ZQ_SURFACE_DESC desc{surface.data(), pitch, size.width, size.height, depth.bits, depth.red, depth.green, depth.blue};
    zq_depth_allow_wide_rows(!pair_tables);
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
    state.SetLabel(std::to_string(depth.bits) + "-bit " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                   " " + kFrameKinds[state.range(2)] + (pair_tables ? " pair tables" : ""));
    zq_depth_allow_wide_rows(1);
}

BENCHMARK(BM_Blit)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
