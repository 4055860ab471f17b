#include "engine/wide_rows.h"

// gcc 12 takes the intrinsics' own undefined starting values for unset
// variables.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdint>
#include <cstring>

// The 16-bit row needs AVX-512 BW alone; the byte tables of the 24 and
// 32-bit rows need VBMI too.
#define ZQ_BW __attribute__((target("avx512f,avx512bw")))
#define ZQ_BW_INLINE inline __attribute__((always_inline, target("avx512f,avx512bw")))
#define ZQ_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#define ZQ_VBMI_INLINE inline __attribute__((always_inline, target("avx512f,avx512bw,avx512vbmi")))

namespace {

// A 256-entry table of 16-bit values in eight registers, looked up 32
// indices (one per 16-bit lane) at a time: each pair of registers answers
// for 64 entries (the index's low six bits), then bits 6 and 7 choose.
struct Table16 {
    __m512i part[8];
};

ZQ_BW_INLINE Table16 load16(const u16* table) {
    Table16 t;
    for (int i = 0; i < 8; ++i) t.part[i] = _mm512_loadu_si512(table + 32 * i);
    return t;
}

// Bits 6 and 7 of 32 indices.
struct Choice {
    __mmask32 bit6, bit7;
};

ZQ_BW_INLINE Choice choice_of(__m512i index) {
    return {_mm512_test_epi16_mask(index, _mm512_set1_epi16(64)),
            _mm512_test_epi16_mask(index, _mm512_set1_epi16(128))};
}

ZQ_BW_INLINE __m512i look_up16(const Table16& t, __m512i index, Choice c) {
    const __m512i low = _mm512_mask_mov_epi16(_mm512_permutex2var_epi16(t.part[0], index, t.part[1]), c.bit6,
                                              _mm512_permutex2var_epi16(t.part[2], index, t.part[3]));
    const __m512i high = _mm512_mask_mov_epi16(_mm512_permutex2var_epi16(t.part[4], index, t.part[5]), c.bit6,
                                               _mm512_permutex2var_epi16(t.part[6], index, t.part[7]));
    return _mm512_mask_mov_epi16(low, c.bit7, high);
}

ZQ_BW_INLINE __m512i indices16(const u8* src) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
}

// A 256-entry table of bytes in four registers, looked up 64 indices at a
// time: each pair of registers answers for 128 entries (the index's low
// seven bits), then bit 7 chooses.
struct Table8 {
    __m512i part[4];
};

ZQ_VBMI_INLINE __m512i look_up8(const Table8& t, __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(t.part[0], index, t.part[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.part[2], index, t.part[3]);
    return _mm512_mask_mov_epi8(low, _mm512_movepi8_mask(index), high);
}

// Byte `which` (0 the low one) of each entry of a 256-entry 16-bit table:
// each register's 64 entries picked from two registers of the table.
constexpr auto kWordBytes = [] {
    struct Bytes {
        alignas(64) u8 of[2][64];
    } b{};
    for (int i = 0; i < 64; ++i) b.of[0][i] = static_cast<u8>(2 * i), b.of[1][i] = static_cast<u8>(2 * i + 1);
    return b;
}();

ZQ_VBMI_INLINE Table8 bytes_of(const u16* table, int which) {
    const __m512i pick = _mm512_load_si512(kWordBytes.of[which]);
    Table8 t;
    for (int i = 0; i < 4; ++i)
        t.part[i] = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 64 * i), pick,
                                             _mm512_loadu_si512(table + 64 * i + 32));
    return t;
}

// 64 pixels of 24 bits are 192 bytes, three registers, each byte k the
// colour byte k % 3 of pixel k / 3: the first two colour bytes are taken
// from their planes together (an index of 64 and more picks the second),
// then the third is laid in where its mask says.
constexpr auto kPack24 = [] {
    struct Indices {
        alignas(64) u8 first_two[3][64];
        alignas(64) u8 third[3][64];
        uint64_t third_mask[3];
    } p{};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 64; ++i) {
            const int k = 64 * j + i, colour = k % 3, pixel = k / 3;
            p.first_two[j][i] = static_cast<u8>(colour == 1 ? 64 + pixel : pixel);
            p.third[j][i] = static_cast<u8>(pixel);
            if (colour == 2) p.third_mask[j] |= uint64_t{1} << i;
        }
    return p;
}();

// 64 pixels of 32 bits are four registers, each byte k the colour byte
// k % 4 of pixel k / 4: bytes 0 and 1 from their planes together, bytes 2
// and 3 likewise, then joined by the mask of the last two.
constexpr auto kPack32 = [] {
    struct Indices {
        alignas(64) u8 pairs[4][64];
        uint64_t upper_mask;
    } p{};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 64; ++i) {
            const int k = 64 * j + i, colour = k % 4, pixel = k / 4;
            p.pairs[j][i] = static_cast<u8>(colour % 2 == 1 ? 64 + pixel : pixel);
            if (j == 0 && colour >= 2) p.upper_mask |= uint64_t{1} << i;
        }
    return p;
}();

}  // namespace

bool zq_wide_rows_available() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }

bool zq_wide_byte_rows_available() { return zq_wide_rows_available() && __builtin_cpu_supports("avx512vbmi"); }

ZQ_BW void zq_wide_row16(u8* dest, const u8* src, s32 n, const u16* table) {
    const Table16 t = load16(table);
    s32 i = 0;
    for (; i + 32 <= n; i += 32, dest += 64) {
        const __m512i index = indices16(src + i);
        _mm512_storeu_si512(dest, look_up16(t, index, choice_of(index)));
    }
    for (; i < n; ++i, dest += 2) std::memcpy(dest, &table[src[i]], 2);
}

ZQ_VBMI void zq_wide_row24(u8* dest, const u8* src, s32 n, const u16* low, const u16* high) {
    const Table8 blue = bytes_of(low, 0), green = bytes_of(low, 1), red = bytes_of(high, 0);
    s32 i = 0;
    for (; i + 64 <= n; i += 64, dest += 192) {
        const __m512i index = _mm512_loadu_si512(src + i);
        const __m512i b = look_up8(blue, index), g = look_up8(green, index), r = look_up8(red, index);
        for (int j = 0; j < 3; ++j) {
            const __m512i two = _mm512_permutex2var_epi8(b, _mm512_load_si512(kPack24.first_two[j]), g);
            _mm512_storeu_si512(dest + 64 * j, _mm512_mask_permutexvar_epi8(two, kPack24.third_mask[j],
                                                                           _mm512_load_si512(kPack24.third[j]), r));
        }
    }
    for (; i < n; ++i, dest += 3) {
        const u32 pixel = low[src[i]] | u32{high[src[i]]} << 16;
        std::memcpy(dest, &pixel, 3);
    }
}

ZQ_VBMI void zq_wide_row32(u8* dest, const u8* src, s32 n, const u16* low, const u16* high) {
    const Table8 blue = bytes_of(low, 0), green = bytes_of(low, 1), red = bytes_of(high, 0), top = bytes_of(high, 1);
    s32 i = 0;
    for (; i + 64 <= n; i += 64, dest += 256) {
        const __m512i index = _mm512_loadu_si512(src + i);
        const __m512i b = look_up8(blue, index), g = look_up8(green, index);
        const __m512i r = look_up8(red, index), x = look_up8(top, index);
        for (int j = 0; j < 4; ++j) {
            const __m512i pairs = _mm512_load_si512(kPack32.pairs[j]);
            _mm512_storeu_si512(dest + 64 * j, _mm512_mask_blend_epi8(kPack32.upper_mask,
                                                                      _mm512_permutex2var_epi8(b, pairs, g),
                                                                      _mm512_permutex2var_epi8(r, pairs, x)));
        }
    }
    for (; i < n; ++i, dest += 4) {
        const u32 pixel = low[src[i]] | u32{high[src[i]]} << 16;
        std::memcpy(dest, &pixel, 4);
    }
}
