// What the games' whole-frame benchmarks share: each frame's parts timed
// (the view, the overlay, the display's conversion), the display's 8-bit to
// 32-bit conversion of a frame through a game's palette, and the counters
// the parts' times give.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/depth_routines.h"
#include "engine/frame_buffer.h"

namespace frame_timing {

using Clock = std::chrono::steady_clock;

// The time of each part of every frame drawn, for the counters.
struct FrameTimes {
    std::vector<double> whole, view, overlay, convert;

    explicit FrameTimes(size_t frames) {
        for (std::vector<double>* part : {&whole, &view, &overlay, &convert}) part->reserve(frames);
    }
    void Add(Clock::time_point start, Clock::time_point viewed, Clock::time_point overlaid, Clock::time_point end) {
        if (whole.size() == whole.capacity()) return;
        whole.push_back(std::chrono::duration<double>(end - start).count());
        view.push_back(std::chrono::duration<double>(viewed - start).count());
        overlay.push_back(std::chrono::duration<double>(overlaid - viewed).count());
        convert.push_back(std::chrono::duration<double>(end - overlaid).count());
    }
};

// One frame drawn and converted, each part timed into `times`.
template <typename View, typename Overlay, typename Convert>
void TimeFrame(FrameTimes& times, View view, Overlay overlay, Convert convert) {
    const Clock::time_point start = Clock::now();
    view();
    const Clock::time_point viewed = Clock::now();
    overlay();
    const Clock::time_point overlaid = Clock::now();
    convert();
    benchmark::ClobberMemory();
    times.Add(start, viewed, overlaid, Clock::now());
}

inline double Mean(const std::vector<double>& seconds) {
    double total = 0;
    for (const double s : seconds) total += s;
    return seconds.empty() ? 0.0 : total / static_cast<double>(seconds.size());
}

// The counters: the mean and 99th-percentile frame, each part's mean, in
// milliseconds, and frames per second.
inline void ReportFrameTimes(benchmark::State& state, const FrameTimes& times) {
    std::vector<double> sorted = times.whole;
    std::sort(sorted.begin(), sorted.end());
    const double mean = Mean(times.whole);
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["p99_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 99 / 100] * 1e3;
    state.counters["view_ms"] = Mean(times.view) * 1e3;
    state.counters["overlay_ms"] = Mean(times.overlay) * 1e3;
    state.counters["convert_ms"] = Mean(times.convert) * 1e3;
    state.counters["fps"] = mean > 0 ? 1.0 / mean : 0.0;
}

// The display's conversion of an 8-bit frame onto a 32-bit surface through
// a game's palette, as the shell's frame hands it on.
class FrameConversion {
public:
    FrameConversion(u8* pixels, int width, int height)
        : width_(width), height_(height), pixels_(pixels), surface_(static_cast<size_t>(width) * height) {}
    ~FrameConversion() { zq_dsp_free_palette(palette_); }
    FrameConversion(const FrameConversion&) = delete;
    FrameConversion& operator=(const FrameConversion&) = delete;

    // The 32-bit routines with the palette file `palette`; false when it
    // does not load.
    bool SetUp(const char* palette) {
        palette_ = zq_dsp_load_palette(palette);
        desc_ = {reinterpret_cast<u8*>(surface_.data()), width_ * 4, width_, height_, 32, 0, 0, 0};
        if (!palette_ || !zq_depth_select(&desc_, nullptr)) return false;
        zq_depth_routines.set_palette(palette_);
        image_ = {0, 0, static_cast<s16>(width_), static_cast<s16>(height_), static_cast<s16>(width_),
                  static_cast<s16>(height_), nullptr, pixels_};
        return true;
    }
    void Convert() { zq_depth_routines.blit(&desc_, &image_); }
    size_t surface_bytes() const { return surface_.size() * sizeof(u32); }

private:
    int width_, height_;
    u8* pixels_;
    std::vector<u32> surface_;
    u8* palette_ = nullptr;
    ZQ_SURFACE_DESC desc_{};
    ZQ_IMAGE image_{};
};

}  // namespace frame_timing
