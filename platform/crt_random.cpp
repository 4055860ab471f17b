/*
 * Keeps the generator's whole state in one 32-bit word, so putting a saved word back replays the
 * same draws.
 */
#include "crt_random.h"

namespace {

uint32_t g_rand_state = 1;

}  // namespace

int crt_rand() {
    g_rand_state = g_rand_state * 214013u + 2531011u;
    return static_cast<int>((g_rand_state >> 16) & CRT_RAND_MAX);
}

void crt_srand(unsigned seed) { g_rand_state = seed; }

uint32_t crt_rand_state() { return g_rand_state; }

void crt_set_rand_state(uint32_t state) { g_rand_state = state; }
