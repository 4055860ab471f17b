// S3M modules: the 0x60-byte header, the order list, the instrument and
// pattern parapointers, the default pan table, then 80-byte sample headers,
// packed patterns and sample data, each on a 16-byte paragraph.
//
// The header is that of a module saved by the tracker's version 3.20 with
// unsigned samples (ffi 2), the stereo bit, the default-pan marker and the
// "SCRM"/"SCRS" signatures, and used samples carry a nonzero GUS address,
// so that independent players apply that tracker's rules to what we write.
// Pattern length words count their own two bytes, as the tracker's do.
//
// A pattern is a list of cells or, for tests, raw packed bytes; the layout
// of the built file is returned so that tests can damage it field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_writer.h"

constexpr uint8_t S3M_NO_NOTE = 255;
constexpr uint8_t S3M_NOTE_CUT = 254;
constexpr uint8_t S3M_ORDER_MARKER = 254;
constexpr uint8_t S3M_ORDER_END = 255;
constexpr int S3M_CHANNELS = 32;
constexpr int S3M_ROWS = 64;

// A note byte: octave in the high nibble, semitone (0 = C) in the low one.
constexpr uint8_t s3m_note(int octave, int semitone) {
    return static_cast<uint8_t>((octave << 4) | semitone);
}

// Command letters as the file stores them: A = 1 ... Z = 26.
constexpr uint8_t s3m_command(char letter) {
    return static_cast<uint8_t>(letter - 'A' + 1);
}

struct S3mSample {
    std::string name;       // up to 28 characters
    std::string file_name;  // up to 12 characters
    std::vector<int8_t> pcm;     // 8-bit signed samples, or
    std::vector<int16_t> pcm16;  // 16-bit signed samples (when not empty)
    bool looped = false;
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;
    uint8_t volume = 64;      // 0..64
    uint32_t c2_rate = 8363;  // Hz at C-4
    bool empty = false;       // an instrument slot with no sample (type 0)
};

struct S3mCell {
    int row = 0;      // 0..63
    int channel = 0;  // 0..31
    uint8_t note = S3M_NO_NOTE;
    uint8_t instrument = 0;  // 1-based, 0 = none
    int volume = -1;         // 0..64, -1 = none
    uint8_t command = 0;     // 1..26, 0 = none
    uint8_t info = 0;
};

struct S3mPattern {
    std::vector<S3mCell> cells;  // any order; written by row, then as listed
    std::vector<uint8_t> raw;    // when not empty: the packed bytes, written as they are
};

struct S3mModule {
    std::string name;  // up to 28 characters
    uint8_t speed = 6;
    uint8_t tempo = 125;
    uint8_t master_volume = 0x30;  // 0..127; the stereo bit is added unless mono
    bool mono = false;
    uint8_t global_volume = 64;
    uint16_t flags = 0;
    uint16_t version = 0x1320;
    // Channel settings 0..15 (0-7 left, 8-15 right); the rest are unused.
    std::vector<uint8_t> channel_settings;
    // Up to 32 entries; 0x20 | pan (0..15) sets a channel's pan. Versions
    // above 0x131F always get the table (zeros when none is given), the
    // default-pan marker only when one is given.
    std::optional<std::vector<uint8_t>> pan_table;
    std::vector<uint8_t> orders;  // pattern numbers, S3M_ORDER_MARKER, S3M_ORDER_END
    std::vector<S3mSample> samples;
    std::vector<S3mPattern> patterns;
};

// Where the parts of a built module lie.
struct S3mLayout {
    size_t instrument_pointers = 0;
    size_t pattern_pointers = 0;
    std::vector<size_t> sample_headers;
    std::vector<size_t> patterns;      // each pattern's length word
    std::vector<size_t> sample_data;
};

// Channel settings for `count` channels alternating left and right.
std::vector<uint8_t> s3m_stereo_channels(int count);

// Appends the whole file to `out`. False (nothing appended) for a cell
// outside 64 rows or 32 channels, a volume over 64, a pattern over 64 KiB,
// more than 255 orders or a module too large for its paragraph offsets.
bool build_s3m(const S3mModule& module, ByteWriter& out, S3mLayout* layout = nullptr);
bool save_s3m(const std::string& path, const S3mModule& module);
