// The C runtime's rand()/srand() as the programs were built against: a linear
// congruential generator with the runtime's constants, so demos, replays and
// golden frames come out the same on every machine. libc keeps the plain
// names, hence the prefix.
//
// One state for the whole process, as the single-threaded runtime had; it
// starts at 1, as in a program that never called srand.
#pragma once

#include <cstdint>

constexpr int CRT_RAND_MAX = 0x7FFF;

// state = state * 214013 + 2531011 (wrapping at 32 bits); the result is
// bits 16..30 of the new state, 0..CRT_RAND_MAX.
int crt_rand();
void crt_srand(unsigned seed);

// Save and restore the generator around a test or a replay.
uint32_t crt_rand_state();
void crt_set_rand_state(uint32_t state);
