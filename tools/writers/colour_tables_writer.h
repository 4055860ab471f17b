// The 3D games' colour tables file ("data\transp.tab"): a count byte N, then
// N tables of 65536 bytes, table k at offset 1 + k x 65536.
//
// The games' file holds five tables made for their palette: four blend
// tables (a translucent source colour s over a screen colour d gives table
// [s x 256 + d]) and the shade table (row light x 16 + brightness, each
// 0..15, then [colour]), whose row 15 (light 0, brightness 15) is the
// identity.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "rgb_color.h"

constexpr size_t kColourTableBytes = 65536;
constexpr int kColourTablesMax = 20;  // the most tables the games hold

using ColourTable = std::vector<uint8_t>;

// Appends the file to `out`. False (nothing appended) unless there are 1..20
// tables of kColourTableBytes each.
bool build_colour_tables(std::span<const ColourTable> tables, ByteWriter& out);
bool save_colour_tables(const std::string& path, std::span<const ColourTable> tables);

// How the four blend tables mix a source colour s over a screen colour d.
enum class BlendKind { Half, FaintGlass, StrongGlass, Glow, GlassWithRim };
using BlendKinds = std::array<BlendKind, 4>;
constexpr BlendKinds kBlendKinds = {BlendKind::Half, BlendKind::FaintGlass, BlendKind::StrongGlass, BlendKind::Glow};

// The five tables for `palette` (256 colours), every result the nearest of
// the entries first..last (the games keep the lowest and highest ten for the
// system). Blend table n is kinds[n]: half and half (Half), a quarter of s
// (FaintGlass), three quarters of s (StrongGlass), or s added to d (Glow);
// GlassWithRim is Half but for the sprite's darkest colours, its rims,
// which it keeps three quarters of, matched to the palette by lightness
// before hue: a half see-through letter keeps its dark rim and its light
// over any colour. Shade row light x 16 + brightness takes each colour
// toward its grey by light / 15 and dims it to
// (brightness + 1) / 16, except row 15, the identity. Empty when the palette
// is not 256 colours or the range is empty or out of 0..255.
std::vector<ColourTable> make_colour_tables(std::span<const RgbColor> palette, int first = 10, int last = 245,
                                           const BlendKinds& kinds = kBlendKinds);
