#include "frame_convert.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Pixels are read as little-endian words straight from memory.
static_assert(std::endian::native == std::endian::little);

namespace host {
namespace {

// Each row converter writes `width` pixels of one source row. Where SSE2 is
// there (every x86-64) blocks of pixels go through it, written out because
// the compiler's own vectorisation of these loops came and went with the
// optimisation level. The per-pixel loop finishes each row, and is the whole
// converter elsewhere.

uint32_t load_le32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Indexed8: one table read per pixel. SSE2 has no gather, so each block of 8
// takes one 8-byte load of indices and two 16-byte stores of table entries.
void indexed8_row(const uint8_t* src, uint32_t* out, size_t width, const uint32_t* table) {
    size_t x = 0;
#if defined(__SSE2__)
    auto four = [table](uint32_t i) {
        const __m128i a = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)table[i & 0xFF]),
                                             _mm_cvtsi32_si128((int)table[(i >> 8) & 0xFF]));
        const __m128i b = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)table[(i >> 16) & 0xFF]),
                                             _mm_cvtsi32_si128((int)table[i >> 24]));
        return _mm_unpacklo_epi64(a, b);
    };
    for (; x + 8 <= width; x += 8) {
        uint64_t indices;
        std::memcpy(&indices, src + x, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four((uint32_t)indices));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), four((uint32_t)(indices >> 32)));
    }
#endif
    for (; x < width; ++x) out[x] = table[src[x]];
}

// 5-6-5 and x-5-5-5 words: blue in bits 0-4, green above it (kGreenBits
// wide), red above green; each channel widened by bit replication.
template <int kGreenBits>
uint32_t xrgb_from_word(uint32_t v) {
    constexpr uint32_t kGreenMask = (1u << kGreenBits) - 1;
    const uint32_t r = (v >> (5 + kGreenBits)) & 0x1F, g = (v >> 5) & kGreenMask, b = v & 0x1F;
    const uint32_t g8 = (g << (8 - kGreenBits)) | (g >> (2 * kGreenBits - 8));
    return (((r << 3) | (r >> 2)) << 16) | (g8 << 8) | (b << 3) | (b >> 2);
}

template <int kGreenBits>
void word16_row(const uint8_t* src, uint32_t* out, size_t width) {
    size_t x = 0;
#if defined(__SSE2__)
    // Eight words a block. A channel c of n bits at bit p, masked in its
    // 16-bit lane, times ((1 << n) + 1) << (24 - 2n - p), leaves in the high
    // half of the product c * ((1 << n) + 1) >> (2n - 8): c widened to 8 bits
    // by bit replication. Blue is first moved up to bit 11.
    constexpr int kRedAt = 5 + kGreenBits;
    auto widen = [](int n, int p) { return _mm_set1_epi16((short)(((1 << n) + 1) << (24 - 2 * n - p))); };
    const __m128i red_mask = _mm_set1_epi16((short)(0x1F << kRedAt));
    const __m128i green_mask = _mm_set1_epi16((short)(((1 << kGreenBits) - 1) << 5));
    const __m128i red_k = widen(5, kRedAt), green_k = widen(kGreenBits, 5), blue_k = widen(5, 11);
    for (; x + 8 <= width; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
        const __m128i r8 = _mm_mulhi_epu16(_mm_and_si128(v, red_mask), red_k);
        const __m128i g8 = _mm_mulhi_epu16(_mm_and_si128(v, green_mask), green_k);
        const __m128i b8 = _mm_mulhi_epu16(_mm_slli_epi16(v, 11), blue_k);
        const __m128i gb = _mm_or_si128(b8, _mm_slli_epi16(g8, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r8));
    }
#endif
    for (; x < width; ++x) out[x] = xrgb_from_word<kGreenBits>((uint32_t)(src[2 * x] | (src[2 * x + 1] << 8)));
}

// B, G, R bytes. A block of four pixels takes two 8-byte loads, six bytes
// apart, so that each 64-bit lane holds two whole pixels; the second moves
// up a byte and the bytes between are cleared.
void bgr24_row(const uint8_t* src, uint32_t* out, size_t width) {
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFF), second = _mm_set1_epi64x(0x00FFFFFF00000000);
    // The second load ends 14 bytes after 3 * x: within the row while x + 5 <= width.
    for (; x + 5 <= width; x += 4) {
        const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 3 * x)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 3 * x + 6)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_and_si128(v, first), _mm_and_si128(_mm_slli_epi64(v, 8), second)));
    }
#endif
    for (; x < width; ++x) {
        const uint8_t* p = src + 3 * x;
        out[x] = ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    }
}

// The X byte is dropped.
void xrgb32_row(const uint8_t* src, uint32_t* out, size_t width) {
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
    for (; x + 4 <= width; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x)), rgb));
#endif
    for (; x < width; ++x) out[x] = load_le32(src + 4 * x) & 0x00FFFFFFu;
}

}  // namespace

int bytes_per_pixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::Indexed8: return 1;
    case PixelFormat::Rgb565:
    case PixelFormat::Rgb555: return 2;
    case PixelFormat::Bgr24: return 3;
    case PixelFormat::Xrgb32: return 4;
    }
    return 0;
}

bool frame_is_valid(const Frame& frame) {
    if (frame.width < 1 || frame.width > kMaxFrameSide) return false;
    if (frame.height < 1 || frame.height > kMaxFrameSide) return false;
    if (!frame.pixels) return false;
    const int bpp = bytes_per_pixel(frame.format);
    if (bpp == 0 || frame.pitch < frame.width * bpp) return false;
    if (frame.format == PixelFormat::Indexed8 && !frame.palette) return false;
    return true;
}

void convert_frame_to_xrgb(const Frame& frame, uint32_t* out) {
    convert_frame_to_xrgb(frame, out, (size_t)frame.width * 4);
}

void convert_frame_to_xrgb(const Frame& frame, void* out, size_t out_pitch) {
    uint32_t table[256];  // Indexed8: the palette as pixels
    if (frame.format == PixelFormat::Indexed8)
        for (int i = 0; i < 256; ++i) {
            const Rgb& c = frame.palette[i];
            table[i] = ((uint32_t)c.r << 16) | ((uint32_t)c.g << 8) | c.b;
        }
    const auto* src = static_cast<const uint8_t*>(frame.pixels);
    auto* dst = static_cast<uint8_t*>(out);
    const size_t width = (size_t)frame.width;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = src + (size_t)y * (size_t)frame.pitch;
        uint32_t* out_row = reinterpret_cast<uint32_t*>(dst + (size_t)y * out_pitch);
        switch (frame.format) {
        case PixelFormat::Indexed8: indexed8_row(row, out_row, width, table); break;
        case PixelFormat::Rgb565: word16_row<6>(row, out_row, width); break;
        case PixelFormat::Rgb555: word16_row<5>(row, out_row, width); break;
        case PixelFormat::Bgr24: bgr24_row(row, out_row, width); break;
        case PixelFormat::Xrgb32: xrgb32_row(row, out_row, width); break;
        }
    }
}

}  // namespace host
