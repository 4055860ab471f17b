/*
 * Compares crt_rand with fixed known values and with a separate computation of the same generator.
 * All draws come from one state, which crt_srand and crt_set_rand_state replace, so each test sets
 * it before the draws it compares.
 */
#include "crt_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The documented recurrence, computed independently of the code under test.
std::vector<int> expected_draws(uint32_t seed, int count) {
    std::vector<int> draws;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        // The product is taken in 64 bits and cut to 32, and the draw is bits 16 to 30 of the new
        // state. From seed 1 the state becomes 214013 + 2531011 = 2745024, and shifted right by 16
        // that gives 41.
        state = static_cast<uint32_t>(uint64_t{state} * 214013u + 2531011u);
        draws.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    return draws;
}

std::vector<int> draws(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(crt_rand());
    return out;
}

TEST(CrtRandom, KnownFirstValues) {
    crt_srand(1);
    EXPECT_EQ(draws(4), (std::vector<int>{41, 18467, 6334, 26500}));
    crt_srand(0);
    EXPECT_EQ(draws(4), (std::vector<int>{38, 7719, 21238, 2437}));
}

TEST(CrtRandom, FollowsTheRecurrenceAcrossSeeds) {
    for (uint32_t seed : {0u, 1u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        crt_srand(seed);
        EXPECT_EQ(draws(1000), expected_draws(seed, 1000)) << "seed " << seed;
    }
}

TEST(CrtRandom, SavedStateReplaysTheSameDraws) {
    crt_srand(777);
    // Moves the state away from the seed, so a restore that merely went back to 777 would fail.
    draws(3);
    const uint32_t saved = crt_rand_state();
    const std::vector<int> first = draws(20);
    crt_set_rand_state(saved);
    EXPECT_EQ(draws(20), first);
}

}  // namespace
