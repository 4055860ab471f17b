// Writing an XRGB image (0x00RRGGBB, rows packed) to disk for inspection:
// binary PPM (P6) or PNG (8-bit RGB, no interlace, filter 0 on every row,
// the image data compressed by zlib). Files are replaced atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class ImageFileType : uint8_t { Unknown, Ppm, Png };

// From the name's extension (".ppm" or ".png", any case).
ImageFileType image_file_type(const std::string& path);

// Encoders into memory. False when the sizes are out of range (1..16384).
bool encode_ppm(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out);
bool encode_png(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out);

// Writes the image as the type the extension names. False on an unknown
// extension, bad sizes or a failed write; the old file is then untouched.
bool write_image_file(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace host
