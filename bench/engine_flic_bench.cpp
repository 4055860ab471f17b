// The FLC player at 320x200: a first frame (its whole palette and a BYTE_RUN
// picture), a DELTA_FLC frame moving a 96x64 block over the picture, and the
// 2x scale to 640x400; each against a memcpy of the bytes it writes. The
// file is made by the project's writer and held in memory as a load leaves
// it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "engine/flic.h"
#include "flic_writer.h"
#include "host_headless.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;
constexpr int kBlockWidth = 96;
constexpr int kBlockHeight = 64;

// Runs of 1 to 32 pixels in the lower half of the palette, as drawn art has.
std::vector<uint8_t> drawn_picture() {
    std::mt19937 rng(5);
    std::vector<uint8_t> pixels;
    while (pixels.size() < kPixels) {
        const uint32_t draw = rng();
        const uint32_t run = (draw & 1) ? 1 : 2 + (draw >> 1) % 31;
        for (uint32_t i = 0; i < run && pixels.size() < kPixels; ++i) pixels.push_back(static_cast<uint8_t>(draw >> 9));
    }
    return pixels;
}

// The picture with a block of the upper half of the palette over it: every
// pixel of the block changes, so the delta writes exactly the block.
std::vector<uint8_t> with_block(std::vector<uint8_t> pixels) {
    for (int y = 0; y < kBlockHeight; ++y)
        for (int x = 0; x < kBlockWidth; ++x)
            pixels[static_cast<size_t>(y + 60) * kWidth + x + 100] = static_cast<uint8_t>(128 + (x / 6 + y / 4) % 64);
    return pixels;
}

// An animation of those two frames as zq_flic_load leaves it, over buffers
// of its own, drawing to nowhere.
class Animation {
public:
    Animation() : first_(drawn_picture()), second_(with_block(first_)), frame_(kPixels), palette_(768) {
        host::set_for_tests(&host_);  // the frame delay reads the tick count
        zq_flic_set_draw_routine([](ZQ_IMAGE*, u32) {});  // the scale alone, not the display's blit
        std::array<RgbColor, 256> colours{};
        const FlicFrame frames[] = {{first_, colours}, {second_, colours}};
        ByteWriter out;
        build_flic({FlicFormat::Flc, kWidth, kHeight, 40, frames}, out);
        file_.assign(out.data().begin() + FLIC_HEADER_BYTES, out.data().end());
        flic_.width = kWidth;
        flic_.height = kHeight;
        flic_.size = static_cast<s32>(kPixels);
        flic_.frame_count = 2;
        flic_.type = ZQ_FLIC_FLC;
        flic_.palette = palette_.data();
        flic_.frame_buffer = frame_.data();
        flic_.file_buffer = file_.data();
        flic_.file_bytes = static_cast<u32>(file_.size());
        flic_.first_frame = flic_.restart_frame = file_.data();
        zq_flic_rewind(&flic_);
        zq_flic_next_frame(&flic_, 1);
        second_frame_ = flic_.next_frame;
    }

    ~Animation() {
        zq_flic_set_draw_routine(nullptr);
        host::set_for_tests(nullptr);
    }
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    ZQ_FLIC& flic() { return flic_; }
    u8* second_frame() { return second_frame_; }

private:
    host::HeadlessHost host_;
    std::vector<uint8_t> first_, second_, file_, frame_, palette_;
    ZQ_FLIC flic_{};
    u8* second_frame_ = nullptr;
};

void BM_FlicByteRunFrame320x200(benchmark::State& state) {
    Animation animation;
    ZQ_FLIC& flic = animation.flic();
    bench::MemcpyBaseline baseline(kPixels);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            zq_flic_rewind(&flic);
            benchmark::DoNotOptimize(zq_flic_next_frame(&flic, 1));
            benchmark::ClobberMemory();
        },
        baseline);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}
BENCHMARK(BM_FlicByteRunFrame320x200)->Unit(benchmark::kMicrosecond);

void BM_FlicDeltaFlcFrame320x200(benchmark::State& state) {
    Animation animation;
    ZQ_FLIC& flic = animation.flic();
    constexpr size_t kWritten = static_cast<size_t>(kBlockWidth) * kBlockHeight;
    bench::MemcpyBaseline baseline(kWritten);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            flic.current_frame = 1;
            flic.next_frame = animation.second_frame();
            benchmark::DoNotOptimize(zq_flic_next_frame(&flic, 1));
            benchmark::ClobberMemory();
        },
        baseline);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWritten));
}
BENCHMARK(BM_FlicDeltaFlcFrame320x200)->Unit(benchmark::kMicrosecond);

void BM_FlicScale320x200To640x400(benchmark::State& state) {
    Animation animation;
    constexpr size_t kTargetPixels = 4 * kPixels;
    std::vector<u8> screen(kTargetPixels);
    ZQ_IMAGE target{0, 0, 2 * kWidth, 2 * kHeight, 2 * kWidth, 2 * kHeight, nullptr, screen.data()};
    bench::MemcpyBaseline baseline(kTargetPixels);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            zq_flic_draw(&animation.flic(), &target, ZQ_FLIC_SCALED);
            benchmark::DoNotOptimize(screen.data());
            benchmark::ClobberMemory();
        },
        baseline);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTargetPixels));
}
BENCHMARK(BM_FlicScale320x200To640x400)->Unit(benchmark::kMicrosecond);

}  // namespace
