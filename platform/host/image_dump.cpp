/*
 * Turns a frame of XRGB pixels into a PPM or PNG file. The extension picks the encoder, which
 * builds the complete file in memory, and only a successful result goes on to the atomic write.
 * Both encoders share the size check and the pixel-to-RGB step; the PNG one also compresses its
 * rows with zlib and wraps them in chunks.
 */
#include "image_dump.h"

#include "atomic_file.h"
#include "frame_convert.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <string_view>

namespace host {
namespace {

bool sizes_ok(const uint32_t* pixels, int width, int height) {
    return pixels && width >= 1 && width <= kMaxFrameSide && height >= 1 && height <= kMaxFrameSide;
}

// Only `s` is lowered, so `suffix` must already be in lower case.
bool ends_with_lower(const std::string& s, const char* suffix) {
    const std::string_view tail(suffix);
    // Without this check the unsigned subtraction below would wrap for a name shorter than the
    // suffix.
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

// The top byte is dropped: 0x00112233 becomes 11 22 33.
void put_rgb(std::vector<uint8_t>& out, uint32_t xrgb) {
    out.push_back((uint8_t)(xrgb >> 16));
    out.push_back((uint8_t)(xrgb >> 8));
    out.push_back((uint8_t)xrgb);
}

// A chunk: length, type, data, then the CRC over type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put_be32(out, (uint32_t)size);
    // An offset, not a pointer, because the inserts below may reallocate the buffer.
    const size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    // The extra 4 bytes are the type, so an empty chunk still gets a CRC over its name.
    put_be32(out, static_cast<uint32_t>(crc32_z(0, out.data() + type_at, size + 4)));
}

}  // namespace

ImageFileType image_file_type(const std::string& path) {
    if (ends_with_lower(path, ".ppm")) return ImageFileType::Ppm;
    if (ends_with_lower(path, ".png")) return ImageFileType::Png;
    return ImageFileType::Unknown;
}

bool encode_ppm(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out) {
    // Cleared before the check, so a rejected image leaves no earlier bytes in `out`.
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
    // A row 2 pixels wide takes 1 + 2 * 3 = 7 bytes.
    raw.reserve(row_bytes * (size_t)height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) put_rgb(raw, pixels[(size_t)y * (size_t)width + (size_t)x]);
    }

    // The image data: one zlib stream.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(packed_size);
    // `packed_size` goes in as the room available and comes back as the bytes used, hence the
    // resize after it.
    if (compress2(z.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    z.resize(packed_size);

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature 8, IHDR 12 + 13 = 25, then 12 bytes of framing each for IDAT and IEND.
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
    // A failed encoding stops here, before the file is touched.
    return ok && write_file_atomically(path, bytes.data(), bytes.size());
}

}  // namespace host
