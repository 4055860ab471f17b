#include "engine/wide_rows.h"

// gcc 12 takes the intrinsics' own undefined starting values for unset
// variables.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstring>

#define ZQ_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#define ZQ_WIDE_INLINE inline __attribute__((always_inline, target("avx512f,avx512bw,avx512vbmi")))

namespace {

// A 256-entry table of 16-bit values in eight registers, looked up 32
// indices (one per 16-bit lane) at a time: each pair of registers answers
// for 64 entries (the index's low six bits), then bits 6 and 7 choose.
struct Table16 {
    __m512i part[8];
};

ZQ_WIDE_INLINE Table16 load16(const u16* table) {
    Table16 t;
    for (int i = 0; i < 8; ++i) t.part[i] = _mm512_loadu_si512(table + 32 * i);
    return t;
}

// Bits 6 and 7 of 32 indices.
struct Choice {
    __mmask32 bit6, bit7;
};

ZQ_WIDE_INLINE Choice choice_of(__m512i index) {
    return {_mm512_test_epi16_mask(index, _mm512_set1_epi16(64)),
            _mm512_test_epi16_mask(index, _mm512_set1_epi16(128))};
}

ZQ_WIDE_INLINE __m512i look_up16(const Table16& t, __m512i index, Choice c) {
    const __m512i low = _mm512_mask_mov_epi16(_mm512_permutex2var_epi16(t.part[0], index, t.part[1]), c.bit6,
                                              _mm512_permutex2var_epi16(t.part[2], index, t.part[3]));
    const __m512i high = _mm512_mask_mov_epi16(_mm512_permutex2var_epi16(t.part[4], index, t.part[5]), c.bit6,
                                               _mm512_permutex2var_epi16(t.part[6], index, t.part[7]));
    return _mm512_mask_mov_epi16(low, c.bit7, high);
}

ZQ_WIDE_INLINE __m512i indices16(const u8* src) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
}

// 32-bit pixels are looked up as their two 16-bit halves and joined by the
// unpack instructions, which pair the words of each 128-bit lane: the
// indices are first placed so that the joined pixels come out in order,
// pixel 4k + j (j < 4) at word 8k + j and pixel 16 + 4k + j at 8k + 4 + j.
constexpr auto kUnpackOrderWords = [] {
    struct Words {
        alignas(64) u16 at[32];
    } w{};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j) {
            w.at[8 * k + j] = static_cast<u16>(4 * k + j);
            w.at[8 * k + 4 + j] = static_cast<u16>(16 + 4 * k + j);
        }
    return w;
}();

// 32 pixels of 24 bits are 96 bytes: the first 64 come from the 16 joined
// 32-bit pixels of the first register and the first 5 1/3 of the second
// (a byte index of 64 and more picks the second), the last 32 from the
// rest of the second. Each pixel keeps its low three bytes.
constexpr u8 source_byte_24(int packed) { return static_cast<u8>(packed / 3 * 4 + packed % 3); }

constexpr auto kPack24Bytes = [] {
    struct Bytes {
        alignas(64) u8 first[64];
        alignas(64) u8 last[64];
    } b{};
    for (int i = 0; i < 64; ++i) b.first[i] = i < 48 ? source_byte_24(i) : static_cast<u8>(64 + source_byte_24(i - 48));
    for (int i = 0; i < 32; ++i) b.last[i] = source_byte_24(16 + i);
    return b;
}();

// The 32-bit pixels of 32 indices, in two registers of 16.
struct Pixels32 {
    __m512i first, second;
};

ZQ_WIDE_INLINE Pixels32 look_up32(const Table16& low, const Table16& high, const u8* src) {
    const __m512i index = _mm512_permutexvar_epi16(_mm512_load_si512(kUnpackOrderWords.at), indices16(src));
    const Choice c = choice_of(index);
    const __m512i lows = look_up16(low, index, c), highs = look_up16(high, index, c);
    return {_mm512_unpacklo_epi16(lows, highs), _mm512_unpackhi_epi16(lows, highs)};
}

}  // namespace

bool zq_wide_rows_available() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }

bool zq_wide_row24_available() { return zq_wide_rows_available() && __builtin_cpu_supports("avx512vbmi"); }

ZQ_WIDE void zq_wide_row16(u8* dest, const u8* src, s32 n, const u16* table) {
    const Table16 t = load16(table);
    s32 i = 0;
    for (; i + 32 <= n; i += 32, dest += 64) {
        const __m512i index = indices16(src + i);
        _mm512_storeu_si512(dest, look_up16(t, index, choice_of(index)));
    }
    for (; i < n; ++i, dest += 2) std::memcpy(dest, &table[src[i]], 2);
}

ZQ_WIDE void zq_wide_row24(u8* dest, const u8* src, s32 n, const u16* low, const u16* high) {
    const Table16 lows = load16(low), highs = load16(high);
    const __m512i first = _mm512_load_si512(kPack24Bytes.first), last = _mm512_load_si512(kPack24Bytes.last);
    s32 i = 0;
    for (; i + 32 <= n; i += 32, dest += 96) {
        const Pixels32 p = look_up32(lows, highs, src + i);
        _mm512_storeu_si512(dest, _mm512_permutex2var_epi8(p.first, first, p.second));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 64),
                            _mm512_castsi512_si256(_mm512_permutexvar_epi8(last, p.second)));
    }
    for (; i < n; ++i, dest += 3) {
        const u32 pixel = low[src[i]] | u32{high[src[i]]} << 16;
        std::memcpy(dest, &pixel, 3);
    }
}

ZQ_WIDE void zq_wide_row32(u8* dest, const u8* src, s32 n, const u16* low, const u16* high) {
    const Table16 lows = load16(low), highs = load16(high);
    s32 i = 0;
    for (; i + 32 <= n; i += 32, dest += 128) {
        const Pixels32 p = look_up32(lows, highs, src + i);
        _mm512_storeu_si512(dest, p.first);
        _mm512_storeu_si512(dest + 64, p.second);
    }
    for (; i < n; ++i, dest += 4) {
        const u32 pixel = low[src[i]] | u32{high[src[i]]} << 16;
        std::memcpy(dest, &pixel, 4);
    }
}
