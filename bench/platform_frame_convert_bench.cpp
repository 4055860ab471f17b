// Turning a 640x480 host frame into 0x00RRGGBB, in each pixel format, against
// a memcpy of the 4 bytes a pixel it writes: every present pays this once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_ratio.h"
#include "frame_convert.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kOutBytes = size_t{kWidth} * kHeight * 4;

// A frame of `format` whose bytes and palette vary, so no table entry or
// branch is favoured.
struct Source {
    std::vector<uint8_t> bytes;
    std::vector<host::Rgb> palette = std::vector<host::Rgb>(256);
    host::Frame frame;

    explicit Source(host::PixelFormat format) {
        const int pitch = kWidth * host::bytes_per_pixel(format);
        bytes.resize(size_t(pitch) * kHeight);
        uint32_t state = 12345;
        for (uint8_t& b : bytes) {
            state = state * 1103515245u + 12345u;
            b = static_cast<uint8_t>(state >> 16);
        }
        for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
        frame = {kWidth, kHeight, format, bytes.data(), pitch, palette.data()};
    }
};

void BM_ConvertFrame(benchmark::State& state, host::PixelFormat format) {
    const Source source(format);
    std::vector<uint32_t> out(size_t{kWidth} * kHeight);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            host::convert_frame_to_xrgb(source.frame, out.data());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(kOutBytes));
    state.SetBytesProcessed(state.iterations() * int64_t{kOutBytes});
}
BENCHMARK_CAPTURE(BM_ConvertFrame, Indexed8, host::PixelFormat::Indexed8);
BENCHMARK_CAPTURE(BM_ConvertFrame, Rgb565, host::PixelFormat::Rgb565);
BENCHMARK_CAPTURE(BM_ConvertFrame, Rgb555, host::PixelFormat::Rgb555);
BENCHMARK_CAPTURE(BM_ConvertFrame, Bgr24, host::PixelFormat::Bgr24);
BENCHMARK_CAPTURE(BM_ConvertFrame, Xrgb32, host::PixelFormat::Xrgb32);

}  // namespace
