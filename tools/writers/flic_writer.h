// FLI and FLC animations: a 128-byte header, then frames of typed chunks.
//
// The first frame carries the whole palette and a BYTE_RUN picture; every
// later frame carries only what changed since the one before: the palette
// entries that differ, and a DELTA_FLC (FLC) or DELTA_FLI (FLI) chunk. A
// frame equal to the one before has no chunks. After the last frame comes
// the ring frame, the delta from the last frame back to the first, which
// other players use to loop; the header's frame count leaves it out.
//
// The chunk builders and the frame and header layout are public so tests can
// put together animations the whole-file builder never makes (one chunk of
// each kind, hostile sizes).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "rgb_color.h"

enum class FlicFormat {
    Fli,  // speed in 1/70 s, palette chunks of 6-bit components
    Flc,  // speed in milliseconds, palette chunks of 8-bit components
};

// Chunk types.
enum : uint16_t {
    FLIC_COLOR_256 = 4,
    FLIC_DELTA_FLC = 7,
    FLIC_COLOR_64 = 11,
    FLIC_DELTA_FLI = 12,
    FLIC_BLACK = 13,
    FLIC_BYTE_RUN = 15,
    FLIC_FLI_COPY = 16,
};

constexpr uint16_t FLIC_MAGIC_FLI = 0xAF11;
constexpr uint16_t FLIC_MAGIC_FLC = 0xAF12;
constexpr uint16_t FLIC_FRAME_MAGIC = 0xF1FA;
constexpr int FLIC_HEADER_BYTES = 128;
constexpr int FLIC_FRAME_HEADER_BYTES = 16;
constexpr int FLIC_MAX_SIDE = 4096;  // the largest width or height written

struct FlicChunk {
    uint16_t type;
    std::vector<uint8_t> data;  // without the 6-byte chunk header
};

struct FlicFrame {
    std::span<const uint8_t> pixels;    // width * height indices, top row first
    std::span<const RgbColor> palette;  // exactly 256 colours
};

struct FlicAnimation {
    FlicFormat format = FlicFormat::Flc;
    int width = 0;   // 1..4096, even for FLC (its deltas move pixel pairs)
    int height = 0;  // 1..4096
    uint32_t speed = 0;  // FLI: 1/70 s, at most 65535; FLC: milliseconds
    std::span<const FlicFrame> frames;  // at least one, at most 65535
};

// Appends the whole file to `out`. False (nothing appended) when the sizes,
// the speed, the frame count or a frame's spans do not fit the rules above.
bool build_flic(const FlicAnimation& animation, ByteWriter& out);
bool save_flic(const std::string& path, const FlicAnimation& animation);

// The 128-byte header. The file size (offset 0) and, for FLC, the offsets of
// the first two frames (80, 84) are the caller's to fill in; build_flic does.
void append_flic_header(ByteWriter& out, FlicFormat format, int width, int height, uint16_t frame_count,
                        uint32_t speed);
// One frame: its 16-byte header and its chunks, each padded to an even size.
void append_flic_frame(ByteWriter& out, std::span<const FlicChunk> chunks);

// The palette entries of `palette` that differ from `previous` (all of them
// when `previous` is empty), as COLOR_256 or, with 6-bit components, as
// COLOR_64. An empty chunk when nothing differs.
FlicChunk flic_palette_chunk(uint16_t type, std::span<const RgbColor> previous, std::span<const RgbColor> palette);
FlicChunk flic_byte_run_chunk(std::span<const uint8_t> pixels, int width, int height);
// The deltas from `previous` to `pixels`; an empty chunk when equal.
FlicChunk flic_delta_flc_chunk(std::span<const uint8_t> previous, std::span<const uint8_t> pixels, int width,
                               int height);
FlicChunk flic_delta_fli_chunk(std::span<const uint8_t> previous, std::span<const uint8_t> pixels, int width,
                               int height);
