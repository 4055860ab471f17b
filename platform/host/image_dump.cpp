#include "image_dump.h"

#include "atomic_file.h"
#include "frame_convert.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace host {
namespace {

bool sizes_ok(const uint32_t* pixels, int width, int height) {
    return pixels && width >= 1 && width <= kMaxFrameSide && height >= 1 && height <= kMaxFrameSide;
}

bool ends_with_lower(const std::string& s, const char* suffix) {
    const std::string_view tail(suffix);
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower((unsigned char)s[s.size() - tail.size() + i]) != tail[i]) return false;
    return true;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)(v >> 24));
    out.push_back((uint8_t)(v >> 16));
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

void put_rgb(std::vector<uint8_t>& out, uint32_t xrgb) {
    out.push_back((uint8_t)(xrgb >> 16));
    out.push_back((uint8_t)(xrgb >> 8));
    out.push_back((uint8_t)xrgb);
}

// A chunk: length, type, data, then the CRC over type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put_be32(out, (uint32_t)size);
    const size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put_be32(out, crc32_update(0, out.data() + type_at, size + 4));
}

}  // namespace

uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size) {
    // Reflected polynomial 0xEDB88320, table built on first use.
    static const auto table = [] {
        struct Table {
            uint32_t v[256];
        } t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.v[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table.v[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const uint8_t* data, size_t size) {
    constexpr uint32_t kBase = 65521;
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % kBase;
        b = (b + a) % kBase;
    }
    return (b << 16) | a;
}

ImageFileType image_file_type(const std::string& path) {
    if (ends_with_lower(path, ".ppm")) return ImageFileType::Ppm;
    if (ends_with_lower(path, ".png")) return ImageFileType::Png;
    return ImageFileType::Unknown;
}

bool encode_ppm(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (!sizes_ok(pixels, width, height)) return false;
    char header[48];
    const int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", width, height);
    out.reserve((size_t)n + (size_t)width * (size_t)height * 3);
    out.insert(out.end(), header, header + n);
    for (size_t i = 0; i < (size_t)width * (size_t)height; ++i) put_rgb(out, pixels[i]);
    return true;
}

bool encode_png(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (!sizes_ok(pixels, width, height)) return false;

    // The filtered image: a 0 (no filter) before each row of R,G,B bytes.
    const size_t row_bytes = 1 + (size_t)width * 3;
    std::vector<uint8_t> raw;
    raw.reserve(row_bytes * (size_t)height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) put_rgb(raw, pixels[(size_t)y * (size_t)width + (size_t)x]);
    }

    // zlib: header 0x78 0x01 (deflate, 32 KiB window, no dictionary, check
    // bits making it a multiple of 31), stored blocks of up to 65535 bytes
    // (BFINAL on the last, LEN, then its ones' complement), Adler-32.
    constexpr size_t kMaxStored = 65535;
    const size_t blocks = (raw.size() + kMaxStored - 1) / kMaxStored;
    std::vector<uint8_t> z;
    z.reserve(2 + raw.size() + blocks * 5 + 4);
    z.push_back(0x78);
    z.push_back(0x01);
    for (size_t at = 0; at < raw.size(); at += kMaxStored) {
        const size_t len = std::min(kMaxStored, raw.size() - at);
        z.push_back(at + len == raw.size() ? 1 : 0);
        z.push_back((uint8_t)len);
        z.push_back((uint8_t)(len >> 8));
        z.push_back((uint8_t)~len);
        z.push_back((uint8_t)(~len >> 8));
        z.insert(z.end(), raw.begin() + (ptrdiff_t)at, raw.begin() + (ptrdiff_t)(at + len));
    }
    put_be32(z, adler32(raw.data(), raw.size()));

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(8 + 25 + z.size() + 12 + 12);
    out.insert(out.end(), kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, (uint32_t)width);
    put_be32(ihdr, (uint32_t)height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, filter 0, no interlace
    put_chunk(out, "IHDR", ihdr.data(), ihdr.size());
    put_chunk(out, "IDAT", z.data(), z.size());
    put_chunk(out, "IEND", nullptr, 0);
    return true;
}

bool write_image_file(const std::string& path, const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> bytes;
    bool ok = false;
    switch (image_file_type(path)) {
    case ImageFileType::Ppm: ok = encode_ppm(pixels, width, height, bytes); break;
    case ImageFileType::Png: ok = encode_png(pixels, width, height, bytes); break;
    case ImageFileType::Unknown: break;
    }
    return ok && write_file_atomically(path, bytes.data(), bytes.size());
}

}  // namespace host
