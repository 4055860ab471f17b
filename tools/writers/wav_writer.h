// PCM WAV files: "RIFF", the 16-byte "fmt " chunk, then the "data" chunk
// (padded to an even length, as RIFF chunks are).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "byte_writer.h"

struct WavSound {
    int channels = 1;                  // 1 or 2
    int bits = 8;                      // 8 (unsigned) or 16 (signed, little-endian)
    uint32_t rate = 22050;             // frames per second
    std::span<const uint8_t> samples;  // interleaved frames, whole frames only
};

// Appends the whole file to `out`. False (nothing appended) for an
// unsupported format, a partial frame, or data past 2 GiB.
bool build_wav(const WavSound& sound, ByteWriter& out);
bool save_wav(const std::string& path, const WavSound& sound);
