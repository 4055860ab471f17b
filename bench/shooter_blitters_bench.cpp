// The sprite blitters over a 640x480 field tiled with opaque 64x64 sprites
// (one 64-pixel literal run a row: the long-run case), each against a memcpy
// of the bytes it writes ("x_memcpy").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_ratio.h"
#include "sprites.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSide = 64;
constexpr int kColumns = kWidth / kSide;   // 10
constexpr int kRows = kHeight / kSide;     // 7, the last 32 rows left bare
// Ten columns by seven rows of 4,096 pixels make 286,720. At one byte a pixel this is also the
// size of the memcpy that most of the blitters are timed against.
constexpr int64_t kFieldPixels = static_cast<int64_t>(kColumns) * kRows * kSide * kSide;

struct Field {
    std::vector<uint8_t> rle;
    SpriteImage image;
    // The screen is filled once and not reset between passes, so from the second pass on each
    // sprite lands on what the pass before left there.
    std::vector<uint8_t> screen = std::vector<uint8_t>(kWidth * kHeight, 96 + 16);

    Field() {
        // A row is its count byte, 64, then 64 colour bytes, so the whole image takes 64 * 65 =
        // 4,160 bytes. Colours wrap at 256: row 1, pixel 20 gives 7 + 260 = 267, stored as 11.
        for (int r = 0; r < kSide; ++r) {
            rle.push_back(kSide);
            // Mid shades of several hues, a few below 32 for the glow's light path.
            for (int k = 0; k < kSide; ++k) rle.push_back(static_cast<uint8_t>((r * 7 + k * 13) & 0xFF));
        }
        image.width = kSide;
        image.height = kSide;
        image.dataSize = static_cast<uint32_t>(rle.size());
        // Taken only after the last push_back, since a growing vector moves its bytes and would
        // leave this pointer dangling.
        image.data = rle.data();
    }
    // The view points into this field's screen, so the field must outlive it.
    SurfaceView view() { return SurfaceView{screen.data(), kWidth, kHeight}; }
};

// pixelsPerField sizes both the memcpy baseline and the throughput figures, so it has to match
// what one pass of `draw` writes or the ratio means nothing.
template <class DrawOne>
void RunField(benchmark::State& state, int64_t pixelsPerField, DrawOne draw) {
    Field field;
    const SurfaceView view = field.view();
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            // The last tile starts at (576, 384) and ends at (640, 448), so a sprite drawn at its
            // tile's corner stays inside the screen.
            for (int row = 0; row < kRows; ++row)
                for (int column = 0; column < kColumns; ++column)
                    draw(field.image, column * kSide, row * kSide, view);
            benchmark::DoNotOptimize(field.screen.data());
            benchmark::ClobberMemory();
        },
        bench::MemcpyBaseline(static_cast<size_t>(pixelsPerField)));
    state.SetBytesProcessed(state.iterations() * pixelsPerField);
    state.SetItemsProcessed(state.iterations() * pixelsPerField);
}

void BM_BlitPlain(benchmark::State& state) {
    RunField(state, kFieldPixels, [](const SpriteImage& image, int x, int y, const SurfaceView& view) {
        image.Draw(x, y, view);
    });
}
BENCHMARK(BM_BlitPlain);

void BM_BlitBrightened(benchmark::State& state) {
    RunField(state, kFieldPixels, [](const SpriteImage& image, int x, int y, const SurfaceView& view) {
        image.DrawBrightened(x, y, view, 3);
    });
}
BENCHMARK(BM_BlitBrightened);

void BM_BlitRecoloured(benchmark::State& state) {
    RunField(state, kFieldPixels, [](const SpriteImage& image, int x, int y, const SurfaceView& view) {
        image.DrawRecoloured(x, y, view, 128, -2);
    });
}
BENCHMARK(BM_BlitRecoloured);

void BM_BlitGlow(benchmark::State& state) {
    RunField(state, kFieldPixels, [](const SpriteImage& image, int x, int y, const SurfaceView& view) {
        image.DrawGlow(x, y, view, 2);
    });
}
BENCHMARK(BM_BlitGlow);

void BM_BlitTint(benchmark::State& state) {
    RunField(state, kFieldPixels, [](const SpriteImage& image, int x, int y, const SurfaceView& view) {
        image.DrawWithTint(x, y, view, 1);
    });
}
BENCHMARK(BM_BlitTint);

// A shadow covers half the image's rows.
void BM_BlitShadow(benchmark::State& state) {
    // Half the field is 143,360 pixels, which keeps the baseline to the rows a shadow writes.
    RunField(state, kFieldPixels / 2, [](const SpriteImage& image, int x, int y, const SurfaceView& view) {
        image.DrawShadow(x + kSide / 2, y, view);
    });
}
BENCHMARK(BM_BlitShadow);

}  // namespace
