// Deterministic randomness for the generated art and sounds: a small seeded
// generator (the same numbers on every machine and every run) and smooth
// value noise that repeats with a given period, so textures tile.
#pragma once

#include <cstdint>

class ArtRandom {
public:
    explicit ArtRandom(uint32_t seed);
    uint32_t next();
    int below(int n);  // 0..n-1; 0 when n <= 0
    float unit();      // [0, 1)
    float range(float low, float high);

private:
    uint64_t state_;
};

// Smooth noise in [0, 1] over a lattice of unit cells, repeating every
// period_x cells across and period_y cells down.
float tiled_noise(float x, float y, int period_x, int period_y, uint32_t seed);
// Octaves of tiled_noise, each twice as fine and half as strong; in [0, 1].
float tiled_fractal(float x, float y, int period_x, int period_y, int octaves, uint32_t seed);
