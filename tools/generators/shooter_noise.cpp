/*
 * Turns a seed into repeatable numbers in two ways. ArtRandom steps a 64-bit state, so its results
 * depend on the order of calls. The noise functions keep no state: they hash the lattice corners
 * around a point and blend them, so a point gives the same value whatever was asked before. The
 * fractal sums several such layers.
 */
#include "shooter_noise.h"

#include <cmath>

namespace {

uint32_t mix(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

// The remainder in C++ takes the sign of the value, so -1 with period 8 gives -1 and is moved up
// to 7.
int wrap(int value, int period) {
    const int r = value % period;
    return r < 0 ? r + period : r;
}

// The value at a lattice point already wrapped into its period.
float lattice(int x, int y, uint32_t seed) {
    // The top 24 bits of the hash fit a float exactly, so the result stays below 1.
    const uint32_t h = mix(static_cast<uint32_t>(x) * 0x9E3779B1u ^ mix(static_cast<uint32_t>(y) + seed * 0x85EBCA77u));
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// The first output would come straight from the barely mixed seed, so it is thrown away.
ArtRandom::ArtRandom(uint32_t seed) : state_(0x853C49E6748FEA9Bull ^ (static_cast<uint64_t>(seed) << 1)) { next(); }

uint32_t ArtRandom::next() {
    // PCG32: a 64-bit linear congruential state with a permuted output.
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when the rotation is 0, as a shift by 32 is
    // undefined.
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
}

// An n of 0 or less draws nothing, so the sequence does not advance.
int ArtRandom::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }

float ArtRandom::unit() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); }

float ArtRandom::range(float low, float high) { return low + (high - low) * unit(); }

float tiled_noise(float x, float y, int period_x, int period_y, uint32_t seed) {
    if (period_x < 1) period_x = 1;
    if (period_y < 1) period_y = 1;
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = wrap(static_cast<int>(fx), period_x), y0 = wrap(static_cast<int>(fy), period_y);
    // The last cell blends back into lattice point 0. With period 4, x = 3.25 lies between points
    // 3 and 0, and the eased weight of point 0 is 0.156.
    const int x1 = x0 + 1 == period_x ? 0 : x0 + 1, y1 = y0 + 1 == period_y ? 0 : y0 + 1;
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float top = lattice(x0, y0, seed) * (1 - tx) + lattice(x1, y0, seed) * tx;
    const float bottom = lattice(x0, y1, seed) * (1 - tx) + lattice(x1, y1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

float tiled_fractal(float x, float y, int period_x, int period_y, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * tiled_noise(x, y, period_x, period_y, seed + static_cast<uint32_t>(octave) * 101u);
        total += weight;
        weight *= 0.5f;
        x *= 2;
        y *= 2;
        // The periods double along with the coordinates, so each octave still repeats over the
        // same stretch of the original x and y.
        period_x *= 2;
        period_y *= 2;
    }
    // Dividing by the summed weights (1.75 for three octaves) keeps the result in range; no
    // octaves give 0.
    return total > 0 ? sum / total : 0;
}
