/*
 * Encodes a palette-based animation as FLI or FLC bytes, storing the first picture whole and the
 * later ones as differences. build_flic validates the animation, then appends the header, the full
 * first frame, one delta per later frame and a closing delta back to the first. For the deltas,
 * delta_packets finds the changed stretches of a row and add_segments splits them into Packets,
 * which the chunk builders write in their own byte layouts. The file size and frame offsets are
 * known only once frames are written, so the header starts with zeros there and is patched last.
 */
#include "flic_writer.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kPaletteEntries = 256;
constexpr int kMaxFrames = 0xFFFF;
constexpr int kMaxBytePackets = 255;  // a line's packet count is one byte in BYTE_RUN and DELTA_FLI
constexpr size_t kFrame1OffsetField = 80;
constexpr size_t kFrame2OffsetField = 84;

// One packet of a line, in units (pixels, or pixel pairs for DELTA_FLC): the
// units skipped before it, then `length` units from `start`, either copied
// or one unit repeated.
struct Packet {
    int skip;
    int start;
    int length;
    bool repeat;
};

// What one packet can say in each chunk kind.
struct Limits {
    int max_skip;     // units a skip byte can hold
    int max_repeat;
    int max_literal;
};

// The count is a signed byte. BYTE_RUN repeats with a positive count, up to 127, and copies with a
// negative one, down to -128; the delta chunks swap the signs, so their two limits swap as well.
constexpr Limits kByteRunLimits{0, 127, 128};
constexpr Limits kDeltaFliLimits{255, 128, 127};
constexpr Limits kDeltaFlcLimits{127, 128, 127};  // the skip byte counts pixels: 127 pairs

// The bound comes first so that no unit at or past `end` is read; a tail of one or two units is
// never a run.
template <class Unit>
bool starts_run(const std::vector<Unit>& units, int at, int end) {
    return at + 2 < end && units[at] == units[at + 1] && units[at] == units[at + 2];
}

// Covers units [begin, end) with repeats of three or more equal units and
// literals between them (literals only when asked: fewer packets on noisy
// lines). The first packet takes `skip`.
template <class Unit>
void add_segments(const std::vector<Unit>& units, int begin, int end, bool literal_only, const Limits& limits,
                  int skip, std::vector<Packet>& out) {
    int at = begin;
    while (at < end) {
        int run = 1;
        while (at + run < end && run < limits.max_repeat && units[at + run] == units[at]) ++run;
        // A run of two stays in the literal, because a packet of its own would cost an extra
        // header.
        if (!literal_only && run >= 3) {
            out.push_back({skip, at, run, true});
            at += run;
        } else {
            // Starting at at + 1 gives each literal at least one unit, so the loop always
            // advances. The units 5 5 7 7 7 7 become a literal of two and a repeat of four.
            int next = at + 1;
            while (next < end && next - at < limits.max_literal && (literal_only || !starts_run(units, next, end)))
                ++next;
            out.push_back({skip, at, next - at, false});
            at = next;
        }
        // The later packets follow on directly from the one before.
        skip = 0;
    }
}

// The packets turning `before` into `after` (one line). Unchanged stretches
// become skips; a stretch longer than a skip byte holds is crossed with a
// one-unit literal of the unchanged value. With `literal_only`, everything
// from the first to the last changed unit is copied.
template <class Unit>
std::vector<Packet> delta_packets(const std::vector<Unit>& before, const std::vector<Unit>& after,
                                  bool literal_only, const Limits& limits) {
    const int count = static_cast<int>(after.size());
    std::vector<Packet> packets;
    int cursor = 0;
    int at = 0;
    while (at < count) {
        if (before[at] == after[at]) {
            ++at;
            continue;
        }
        int end = at + 1;
        while (end < count && before[end] != after[end]) ++end;
        // The last changed unit is at or after `at`, so the backward walk stops there at the
        // latest. What remains after `end` is unchanged, and the outer loop adds no more packets.
        if (literal_only) {
            end = count;
            while (before[end - 1] == after[end - 1]) --end;
        }
        // With a limit of 255 and a gap of 300, one packet skips 255 units and rewrites unit 255;
        // the cursor moves to 256 and the next packet skips the remaining 44.
        while (at - cursor > limits.max_skip) {
            packets.push_back({limits.max_skip, cursor + limits.max_skip, 1, false});
            cursor += limits.max_skip + 1;
        }
        add_segments(after, at, end, literal_only, limits, at - cursor, packets);
        // The cursor is where a reader stands after these packets. Unchanged units at the end of a
        // line produce nothing, so an unchanged line yields an empty list.
        cursor = at = end;
    }
    return packets;
}

std::vector<uint8_t> row_bytes(std::span<const uint8_t> pixels, int width, int y) {
    const auto row = pixels.subspan(static_cast<size_t>(y) * width, width);
    return std::vector<uint8_t>(row.begin(), row.end());
}

// A row as pixel pairs, the first pixel in the low byte (as a word is stored).
std::vector<uint16_t> row_words(std::span<const uint8_t> pixels, int width, int y) {
    const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width;
    std::vector<uint16_t> words(width / 2);
    // Pixels 0x12, 0x34 make 0x3412, and put_u16 writes the low byte first, which restores their
    // order.
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(row[2 * i] | row[2 * i + 1] << 8);
    return words;
}

void put_u8(std::vector<uint8_t>& out, int value) { out.push_back(static_cast<uint8_t>(value)); }
// Negative values come out in two's complement: -3 is stored as FD FF.
void put_u16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
// The overload is picked by the unit type, so the packet templates write one byte for a pixel and
// two for a pair.
void put_unit(std::vector<uint8_t>& out, uint8_t value) { put_u8(out, value); }
void put_unit(std::vector<uint8_t>& out, uint16_t value) { put_u16(out, value); }

// A packet of DELTA_FLI or DELTA_FLC: skip (in pixels), then a positive
// count copying units or a negative one repeating one unit.
template <class Unit>
void put_delta_packet(std::vector<uint8_t>& out, const std::vector<Unit>& units, const Packet& packet) {
    // Packets count units but the file counts pixels: the longest skip of 127 pairs becomes 254
    // and still fits the byte.
    put_u8(out, packet.skip * static_cast<int>(sizeof(Unit)));
    if (packet.repeat) {
        // A repeat of 5 is stored as 251, and the longest, 128, as 0x80.
        put_u8(out, -packet.length);
        put_unit(out, units[packet.start]);
        return;
    }
    put_u8(out, packet.length);
    for (int i = 0; i < packet.length; ++i) put_unit(out, units[packet.start + i]);
}

bool sizes_fit(int width, int height) {
    return width >= 1 && width <= FLIC_MAX_SIDE && height >= 1 && height <= FLIC_MAX_SIDE;
}

bool frame_fits(const FlicFrame& frame, int width, int height) {
    return frame.pixels.size() == static_cast<size_t>(width) * height && frame.palette.size() == kPaletteEntries;
}

// The row helpers and chunk builders index pixels without checks, so build_flic must pass through
// here before it calls them.
bool animation_fits(const FlicAnimation& animation) {
    if (!sizes_fit(animation.width, animation.height)) return false;
    if (animation.frames.empty() || animation.frames.size() > kMaxFrames) return false;
    // row_words makes width / 2 pairs, so the last pixel of an odd row would be lost.
    if (animation.format == FlicFormat::Flc && animation.width % 2 != 0) return false;
    if (animation.format == FlicFormat::Fli && animation.speed > 0xFFFF) return false;
    for (const FlicFrame& frame : animation.frames)
        if (!frame_fits(frame, animation.width, animation.height)) return false;
    return true;
}

// The chunks turning `before` into `after` (none when they are equal).
std::vector<FlicChunk> delta_chunks(const FlicAnimation& animation, const FlicFrame& before, const FlicFrame& after) {
    const bool fli = animation.format == FlicFormat::Fli;
    std::vector<FlicChunk> chunks;
    FlicChunk colours = flic_palette_chunk(fli ? FLIC_COLOR_64 : FLIC_COLOR_256, before.palette, after.palette);
    if (!colours.data.empty()) chunks.push_back(std::move(colours));
    FlicChunk pixels =
        fli ? flic_delta_fli_chunk(before.pixels, after.pixels, animation.width, animation.height)
            : flic_delta_flc_chunk(before.pixels, after.pixels, animation.width, animation.height);
    // Chunks without data are dropped here, which is how two equal frames end up as a bare frame
    // header.
    if (!pixels.data.empty()) chunks.push_back(std::move(pixels));
    return chunks;
}

}  // namespace

FlicChunk flic_palette_chunk(uint16_t type, std::span<const RgbColor> previous, std::span<const RgbColor> palette) {
    const int shift = type == FLIC_COLOR_64 ? 2 : 0;
    auto component = [shift](uint8_t value) { return static_cast<uint8_t>(value >> shift); };
    // Entries beyond the end of a short palette stay 0.
    std::vector<uint8_t> before(3 * kPaletteEntries, 0), after(3 * kPaletteEntries, 0);
    for (int i = 0; i < kPaletteEntries && i < static_cast<int>(palette.size()); ++i) {
        after[3 * i] = component(palette[i].r);
        after[3 * i + 1] = component(palette[i].g);
        after[3 * i + 2] = component(palette[i].b);
    }
    // Components are compared after the shift, so a change that 6 bits can't show writes nothing:
    // 100 and 103 both become 25. Entries that `previous` lacks count as changed.
    auto entry_differs = [&](int i) {
        if (static_cast<int>(previous.size()) <= i) return true;
        return component(previous[i].r) != after[3 * i] || component(previous[i].g) != after[3 * i + 1] ||
               component(previous[i].b) != after[3 * i + 2];
    };

    FlicChunk chunk{type, {}};
    std::vector<uint8_t> body;
    int packets = 0;
    int cursor = 0;
    for (int at = 0; at < kPaletteEntries;) {
        if (!entry_differs(at)) {
            ++at;
            continue;
        }
        int end = at + 1;
        while (end < kPaletteEntries && entry_differs(end)) ++end;
        // The skip counts from the end of the previous packet, not from entry 0. Since `at` is at
        // most 255, it fits the byte.
        put_u8(body, at - cursor);
        put_u8(body, end - at);  // 256 is stored as 0
        body.insert(body.end(), after.begin() + 3 * at, after.begin() + 3 * end);
        ++packets;
        cursor = at = end;
    }
    if (packets == 0) return chunk;
    // The packet count precedes the packets but is known only after the scan, which is why they
    // are gathered in `body` first.
    put_u16(chunk.data, packets);
    chunk.data.insert(chunk.data.end(), body.begin(), body.end());
    return chunk;
}

FlicChunk flic_byte_run_chunk(std::span<const uint8_t> pixels, int width, int height) {
    FlicChunk chunk{FLIC_BYTE_RUN, {}};
    for (int y = 0; y < height; ++y) {
        const std::vector<uint8_t> row = row_bytes(pixels, width, y);
        std::vector<Packet> packets;
        add_segments(row, 0, width, false, kByteRunLimits, 0, packets);
        // Short runs scattered through noise can exceed the one-byte count. Copying the whole row
        // instead takes at most 32 packets of 128 pixels at the largest width of 4096.
        if (packets.size() > kMaxBytePackets) {
            packets.clear();
            add_segments(row, 0, width, true, kByteRunLimits, 0, packets);
        }
        put_u8(chunk.data, static_cast<int>(packets.size()));
        // Here the signs are the other way round: positive repeats.
        for (const Packet& packet : packets) {
            if (packet.repeat) {
                put_u8(chunk.data, packet.length);
                put_u8(chunk.data, row[packet.start]);
            } else {
                put_u8(chunk.data, -packet.length);
                chunk.data.insert(chunk.data.end(), row.begin() + packet.start,
                                  row.begin() + packet.start + packet.length);
            }
        }
    }
    return chunk;
}

FlicChunk flic_delta_fli_chunk(std::span<const uint8_t> previous, std::span<const uint8_t> pixels, int width,
                               int height) {
    FlicChunk chunk{FLIC_DELTA_FLI, {}};
    std::vector<std::vector<Packet>> lines(height);
    int first = height, last = -1;
    for (int y = 0; y < height; ++y) {
        const std::vector<uint8_t> before = row_bytes(previous, width, y), after = row_bytes(pixels, width, y);
        lines[y] = delta_packets(before, after, false, kDeltaFliLimits);
        // Many small changes can also pass 255 packets. The second try copies everything between
        // the first and last change, in at most 33 packets of 127 for a 4096-pixel stretch,
        // besides those that bridge a long skip.
        if (lines[y].size() > kMaxBytePackets) lines[y] = delta_packets(before, after, true, kDeltaFliLimits);
        if (!lines[y].empty()) {
            first = std::min(first, y);
            last = y;
        }
    }
    // `last` is still -1 when no line changed, and the empty data tells the caller to leave the
    // chunk out.
    if (last < 0) return chunk;
    put_u16(chunk.data, first);
    put_u16(chunk.data, last - first + 1);
    for (int y = first; y <= last; ++y) {
        const std::vector<uint8_t> after = row_bytes(pixels, width, y);
        put_u8(chunk.data, static_cast<int>(lines[y].size()));
        for (const Packet& packet : lines[y]) put_delta_packet(chunk.data, after, packet);
    }
    return chunk;
}

FlicChunk flic_delta_flc_chunk(std::span<const uint8_t> previous, std::span<const uint8_t> pixels, int width,
                               int height) {
    FlicChunk chunk{FLIC_DELTA_FLC, {}};
    std::vector<uint8_t> body;
    int lines = 0;
    int cursor = 0;
    for (int y = 0; y < height; ++y) {
        const std::vector<uint16_t> after = row_words(pixels, width, y);
        const std::vector<Packet> packets = delta_packets(row_words(previous, width, y), after, false, kDeltaFlcLimits);
        if (packets.empty()) continue;
        // Five skipped lines are stored as 0xFFFB. A packet count keeps its top bits clear, since
        // a row of 4096 pixels has just 2048 pairs, so a reader can tell the two words apart.
        if (y > cursor) put_u16(body, -(y - cursor));  // top bits 11: lines skipped
        put_u16(body, static_cast<int>(packets.size()));
        for (const Packet& packet : packets) put_delta_packet(body, after, packet);
        // Counts the lines that carry packets; skip words aren't included.
        ++lines;
        cursor = y + 1;
    }
    if (lines == 0) return chunk;
    put_u16(chunk.data, lines);
    chunk.data.insert(chunk.data.end(), body.begin(), body.end());
    return chunk;
}

void append_flic_header(ByteWriter& out, FlicFormat format, int width, int height, uint16_t frame_count,
                        uint32_t speed) {
    // `out` may already hold other data, so the padding is measured from here.
    const size_t start = out.size();
    out.u32(0);  // file size
    out.u16(format == FlicFormat::Fli ? FLIC_MAGIC_FLI : FLIC_MAGIC_FLC);
    out.u16(frame_count);
    out.u16(static_cast<uint16_t>(width));
    out.u16(static_cast<uint16_t>(height));
    out.u16(8);  // bits per pixel
    out.u16(3);  // flags: written completely
    out.u32(speed);
    out.zeros(FLIC_HEADER_BYTES - (out.size() - start));
}

void append_flic_frame(ByteWriter& out, std::span<const FlicChunk> chunks) {
    // This sum must match what the loop below writes: 6 header bytes plus the data rounded up to
    // even, so 7 data bytes take 14.
    uint32_t size = FLIC_FRAME_HEADER_BYTES;
    for (const FlicChunk& chunk : chunks) size += static_cast<uint32_t>(6 + (chunk.data.size() + 1) / 2 * 2);
    out.u32(size);
    out.u16(FLIC_FRAME_MAGIC);
    out.u16(static_cast<uint16_t>(chunks.size()));
    out.zeros(8);
    for (const FlicChunk& chunk : chunks) {
        const size_t padding = chunk.data.size() % 2;
        // The stored chunk size includes the padding byte, so a reader adding it lands on the next
        // chunk.
        out.u32(static_cast<uint32_t>(6 + chunk.data.size() + padding));
        out.u16(chunk.type);
        out.bytes(chunk.data.data(), chunk.data.size());
        out.zeros(padding);
    }
}

bool build_flic(const FlicAnimation& animation, ByteWriter& out) {
    if (!animation_fits(animation)) return false;
    const size_t start = out.size();
    const bool fli = animation.format == FlicFormat::Fli;
    const auto& frames = animation.frames;
    append_flic_header(out, animation.format, animation.width, animation.height,
                       static_cast<uint16_t>(frames.size()), animation.speed);

    const uint32_t first_offset = static_cast<uint32_t>(out.size() - start);
    // The empty `previous` makes all 256 entries count as changed, in one packet with skip 0 and
    // count byte 0.
    const FlicChunk first[] = {
        flic_palette_chunk(fli ? FLIC_COLOR_64 : FLIC_COLOR_256, {}, frames[0].palette),
        flic_byte_run_chunk(frames[0].pixels, animation.width, animation.height),
    };
    append_flic_frame(out, first);
    // With a single frame the loop below does nothing, and this offset is that of the ring frame.
    const uint32_t second_offset = static_cast<uint32_t>(out.size() - start);
    for (size_t i = 1; i < frames.size(); ++i) {
        append_flic_frame(out, delta_chunks(animation, frames[i - 1], frames[i]));
    }
    append_flic_frame(out, delta_chunks(animation, frames.back(), frames[0]));  // the ring frame

    out.patch_u32(start, static_cast<uint32_t>(out.size() - start));
    // In an FLI these header fields keep their zeros.
    if (!fli) {
        out.patch_u32(start + kFrame1OffsetField, first_offset);
        out.patch_u32(start + kFrame2OffsetField, second_offset);
    }
    return true;
}

bool save_flic(const std::string& path, const FlicAnimation& animation) {
    ByteWriter out;
    return build_flic(animation, out) && out.save(path);
}
