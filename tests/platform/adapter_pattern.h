// Test pictures for surfaces of the display adapter: a pattern written into a
// locked surface at any depth, and what the host should show for it, worked
// out per pixel without the conversion code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "display_adapter.h"

namespace adapter_pattern {

// One depth a surface can have; `green_bits` tells 5-6-5 from 5-5-5.
struct Depth {
    const char* name;
    int bits;
    bool use_555;
};

inline const Depth kDepths[] = {
    {"8", 8, false}, {"565", 16, false}, {"555", 16, true}, {"24", 24, false}, {"32", 32, false},
};

// The palette 8-bit patterns show through.
inline PALETTEENTRY palette_entry(int i) {
    return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
}

inline std::vector<PALETTEENTRY> palette() {
    std::vector<PALETTEENTRY> p(256);
    for (int i = 0; i < 256; ++i) p[i] = palette_entry(i);
    return p;
}

// The stored value of pixel (x, y), `seed` telling pictures apart. 32-bit
// values carry a nonzero top byte, which the host must ignore.
inline uint32_t value(int bits, int x, int y, int seed) {
    const uint32_t v = static_cast<uint32_t>(x * 37 + y * 101 + seed * 59) ^ static_cast<uint32_t>(x * y);
    switch (bits) {
    case 8: return v & 0xFF;
    case 16: return v & 0xFFFF;
    case 24: return (v * 2654435761u) & 0xFFFFFF;
    default: return 0xAB000000u | ((v * 2654435761u) & 0xFFFFFF);
    }
}

// Writes the pattern into a locked surface, low byte first.
inline void write(const DDSURFACEDESC& desc, int seed) {
    const int bits = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount), bytes = bits / 8;
    for (int y = 0; y < static_cast<int>(desc.dwHeight); ++y)
        for (int x = 0; x < static_cast<int>(desc.dwWidth); ++x) {
            uint8_t* p = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes;
            const uint32_t v = value(bits, x, y, seed);
            for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
        }
}

inline uint32_t widen(uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

// What pixel (x, y) of the pattern looks like as 0x00RRGGBB: 5- and 6-bit
// channels widened by repeating their top bits, 24-bit pixels stored B, G, R.
inline uint32_t shown(const Depth& d, int x, int y, int seed) {
    const uint32_t v = value(d.bits, x, y, seed);
    switch (d.bits) {
    case 8: {
        const PALETTEENTRY e = palette_entry(static_cast<int>(v));
        return (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
    }
    case 16:
        if (d.use_555)
            return (widen((v >> 10) & 31, 5) << 16) | (widen((v >> 5) & 31, 5) << 8) | widen(v & 31, 5);
        return (widen((v >> 11) & 31, 5) << 16) | (widen((v >> 5) & 63, 6) << 8) | widen(v & 31, 5);
    default: return v & 0xFFFFFF;
    }
}

}  // namespace adapter_pattern
