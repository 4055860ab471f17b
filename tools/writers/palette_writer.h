// The games' palette file: 256 x {red, green, blue}, 8 bits each, 768 bytes
// and nothing else. Readers take a file's last 768 bytes as the palette, so
// the same bytes also end every 256-colour PCX file, which is built here too.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "byte_writer.h"
#include "rgb_color.h"

constexpr size_t kPaletteFileBytes = 768;

// Appends the 768 bytes to `out`. False (nothing appended) unless the
// palette has exactly 256 colours.
bool build_palette(std::span<const RgbColor> palette, ByteWriter& out);
bool save_palette(const std::string& path, std::span<const RgbColor> palette);
