#include "engine/flic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/frame_buffer.h"
#include "engine/io.h"
#include "engine/memory.h"
#include "messages.h"

namespace {

constexpr u16 kMagicFli = 0xAF11;
constexpr u16 kMagicFlc = 0xAF12;
constexpr u16 kFrameMagic = 0xF1FA;
constexpr u32 kHeaderBytes = 128;
constexpr u32 kFrameHeaderBytes = 16;
constexpr u32 kChunkHeaderBytes = 6;
constexpr s32 kMaxSide = 4096;
constexpr u32 kPaletteEntries = 256;
constexpr u32 kPaletteBytes = 3 * kPaletteEntries;

// Chunk types decoded; every other type is skipped by its size.
enum : u16 {
    kColour256 = 4,
    kDeltaFlc = 7,
    kColour64 = 11,
    kDeltaFli = 12,
    kBlack = 13,
    kByteRun = 15,
    kFliCopy = 16,
};

// The routine zq_flic_draw hands its picture to: the display's, or one a
// test set through zq_flic_set_draw_routine.
ZQ_FLIC_DRAW_ROUTINE g_draw_routine = zq_dsp_draw_image;

// Reads inside one chunk's data. A read past its end gives 0 (or null) and
// spends the reader, so the decoders' loops end with it.
class ChunkReader {
public:
    ChunkReader(const u8* data, u32 size) : at_(data), end_(data + size) {}
    bool ok() const { return ok_; }
    u8 byte() {
        const u8* p = take(1);
        return p ? p[0] : 0;
    }
    u16 word() {
        const u8* p = take(2);
        return p ? zq_read_le16(p) : 0;
    }
    const u8* take(u32 count) {
        if (static_cast<u32>(end_ - at_) < count) {
            ok_ = false;
            at_ = end_;
            return nullptr;
        }
        const u8* p = at_;
        at_ += count;
        return p;
    }

private:
    const u8* at_;
    const u8* end_;
    bool ok_ = true;
};

// One line of the frame buffer being written from the left; what passes its
// end is dropped, and a line outside the frame drops everything.
class Line {
public:
    Line(ZQ_FLIC* flic, s32 y)
        : row_(y >= 0 && y < flic->height ? flic->frame_buffer + static_cast<size_t>(y) * flic->width : nullptr),
          width_(flic->width) {}

    void skip(s32 count) { x_ += count; }
    void fill(u8 value, s32 count) {
        const s32 kept = kept_of(count);
        if (kept > 0) {
            memset(row_ + x_, value, kept);
        }
        x_ += count;
    }
    void copy(const u8* source, s32 count) {
        const s32 kept = kept_of(count);
        if (source && kept > 0) {
            memcpy(row_ + x_, source, kept);
        }
        x_ += count;
    }
    // `count` copies of a pixel pair.
    void fill_pairs(const u8* pair, s32 count) {
        const s32 kept = kept_of(2 * count);
        for (s32 i = 0; i < kept; ++i) {
            row_[x_ + i] = pair[i % 2];
        }
        x_ += 2 * count;
    }

private:
    s32 kept_of(s32 count) const { return row_ && x_ < width_ ? std::min(count, width_ - x_) : 0; }

    u8* row_;
    s32 width_;
    s32 x_ = 0;
};

// COLOR_256 and COLOR_64: packets of {skip, count (0 = 256), count triples},
// the index running on from packet to packet. Entries past 255 are read but
// not stored.
bool decode_colours(ZQ_FLIC* flic, ChunkReader& in, s32 shift) {
    flic->palette_changed = 1;
    const u32 packets = in.word();
    s32 index = 0;
    for (u32 p = 0; p < packets && in.ok(); ++p) {
        index += in.byte();
        const s32 stored_count = in.byte();
        const s32 count = stored_count == 0 ? 256 : stored_count;
        const u8* triples = in.take(3 * count);
        if (!triples) {
            break;
        }
        const s32 kept = std::clamp(static_cast<s32>(kPaletteEntries) - index, 0, count);
        for (s32 i = 0; i < 3 * kept; ++i) {
            flic->palette[3 * index + i] = static_cast<u8>(triples[i] << shift);
        }
        index += count;
    }
    return in.ok();
}

// Per line a packet count; per packet a signed count: positive repeats the
// next byte, negative copies that many bytes. Each line starts at its row.
bool decode_byte_run(ZQ_FLIC* flic, ChunkReader& in) {
    for (s32 y = 0; y < flic->height && in.ok(); ++y) {
        Line line(flic, y);
        const u32 packets = in.byte();
        for (u32 p = 0; p < packets && in.ok(); ++p) {
            const s32 count = static_cast<s8>(in.byte());
            if (count > 0) {
                line.fill(in.byte(), count);
            } else if (count < 0) {
                line.copy(in.take(-count), -count);
            }
        }
    }
    return in.ok();
}

// A first line and a line count; per line a packet count; per packet a skip
// and a signed count: positive copies, negative repeats the next byte.
bool decode_delta_fli(ZQ_FLIC* flic, ChunkReader& in) {
    s32 y = static_cast<s16>(in.word());
    const u32 lines = in.word();
    for (u32 i = 0; i < lines && in.ok(); ++i, ++y) {
        Line line(flic, y);
        const u32 packets = in.byte();
        for (u32 p = 0; p < packets && in.ok(); ++p) {
            line.skip(in.byte());
            const s32 count = static_cast<s8>(in.byte());
            if (count > 0) {
                line.copy(in.take(count), count);
            } else if (count < 0) {
                line.fill(in.byte(), -count);
            }
        }
    }
    return in.ok();
}

// A count of lines with packets; per line, words: top bits 11 skip lines,
// 10 give the line's last pixel (odd widths), 00 (or 01) the line's packet
// count. Per packet a skip and a signed count of pixel pairs: positive
// copies, negative repeats the next pair.
bool decode_delta_flc(ZQ_FLIC* flic, ChunkReader& in) {
    u32 lines = in.word();
    s32 y = 0;
    while (lines > 0 && in.ok()) {
        const u16 word = in.word();
        if ((word & 0xC000) == 0xC000) {
            // Held at the bottom so that no run of skips can grow it without end.
            y = std::min<s32>(y + (0x10000 - word), flic->height);
            continue;
        }
        if ((word & 0xC000) == 0x8000) {
            if (y < flic->height) {
                flic->frame_buffer[static_cast<size_t>(y + 1) * flic->width - 1] = static_cast<u8>(word);
            }
            continue;
        }
        Line line(flic, y);
        for (u32 p = 0; p < word && in.ok(); ++p) {
            line.skip(in.byte());
            const s32 count = static_cast<s8>(in.byte());
            if (count > 0) {
                line.copy(in.take(2 * count), 2 * count);
            } else if (count < 0) {
                const u8* pair = in.take(2);
                if (pair) {
                    line.fill_pairs(pair, -count);
                }
            }
        }
        ++y;
        --lines;
    }
    return in.ok();
}

bool decode_copy(ZQ_FLIC* flic, ChunkReader& in) {
    const u8* pixels = in.take(static_cast<u32>(flic->size));
    if (pixels) {
        memcpy(flic->frame_buffer, pixels, flic->size);
    }
    return pixels != nullptr;
}

bool decode_chunk(ZQ_FLIC* flic, u16 type, ChunkReader& in) {
    switch (type) {
        case kColour256:
            return decode_colours(flic, in, 0);
        case kColour64:
            return decode_colours(flic, in, 2);
        case kDeltaFlc:
            return decode_delta_flc(flic, in);
        case kDeltaFli:
            return decode_delta_fli(flic, in);
        case kBlack:
            memset(flic->frame_buffer, 0, flic->size);
            return true;
        case kByteRun:
            return decode_byte_run(flic, in);
        case kFliCopy:
            return decode_copy(flic, in);
        default:
            return true;
    }
}

// The chunks of a frame whose size was checked against the file; false for
// a frame without the magic or with a chunk that is malformed or passes the
// frame's end.
bool decode_frame(ZQ_FLIC* flic, const u8* frame, u32 size) {
    if (zq_read_le16(frame + 4) != kFrameMagic) {
        return false;
    }
    const u32 chunks = zq_read_le16(frame + 6);
    u32 at = kFrameHeaderBytes;
    for (u32 c = 0; c < chunks; ++c) {
        if (size - at < kChunkHeaderBytes) {
            return false;
        }
        const u32 chunk_size = zq_read_le32(frame + at);
        if (chunk_size < kChunkHeaderBytes || chunk_size > size - at) {
            return false;
        }
        ChunkReader in(frame + at + kChunkHeaderBytes, chunk_size - kChunkHeaderBytes);
        if (!decode_chunk(flic, zq_read_le16(frame + at + 4), in)) {
            return false;
        }
        at += chunk_size;
    }
    return true;
}

// The size of the frame at next_frame, or 0 when it is under a frame header
// or passes the end of the file.
u32 checked_frame_size(const ZQ_FLIC* flic) {
    const u32 left = flic->file_bytes - static_cast<u32>(flic->next_frame - flic->file_buffer);
    if (left < kFrameHeaderBytes) {
        return 0;
    }
    const u32 size = zq_read_le32(flic->next_frame);
    return size >= kFrameHeaderBytes && size <= left ? size : 0;
}

bool read_header(ZQ_FLIC* flic, const u8* header) {
    const u16 magic = zq_read_le16(header + 4);
    if (magic != kMagicFli && magic != kMagicFlc) {
        return false;
    }
    flic->type = magic == kMagicFli ? ZQ_FLIC_FLI : ZQ_FLIC_FLC;
    flic->frame_count = zq_read_le16(header + 6);
    const s32 width = zq_read_le16(header + 8);
    const s32 height = zq_read_le16(header + 10);
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
        return false;
    }
    flic->width = static_cast<u16>(width);
    flic->height = static_cast<u16>(height);
    flic->size = width * height;
    // FLI speeds are in 1/70 s, FLC speeds in milliseconds (only the low half is read).
    const s32 speed = std::max<s32>(zq_read_le16(header + 16), 1);
    flic->delay = flic->type == ZQ_FLIC_FLI ? speed * 1000 / 70 : speed;
    return true;
}

// Header, buffers and frames; false at the first failure, leaving what was
// allocated for the caller to free.
bool read_file(ZQ_FLIC* flic, ZQ_FILE* file, const char* name) {
    if (zq_io_file_seek(file, 0, 2) != 0) {
        return false;
    }
    const s32 file_size = zq_io_file_tell(file);
    if (file_size < static_cast<s32>(kHeaderBytes) || zq_io_file_seek(file, 0, 0) != 0) {
        return false;
    }
    u8 header[kHeaderBytes];
    if (zq_io_file_read(file, header, 1, kHeaderBytes) != kHeaderBytes || !read_header(flic, header)) {
        return false;
    }

    const u32 name_bytes = static_cast<u32>(strlen(name)) + 1;
    // Zeroed, so a frame drawn before the first decode shows colour 0.
    flic->frame_buffer = static_cast<u8*>(zq_mem_calloc(static_cast<u32>(flic->size), 1));
    flic->palette = static_cast<u8*>(zq_mem_calloc(kPaletteBytes, 1));
    flic->file_buffer = static_cast<u8*>(zq_mem_malloc(static_cast<u32>(file_size)));
    flic->name = static_cast<char*>(zq_mem_malloc(name_bytes));
    if (!flic->frame_buffer || !flic->palette || !flic->file_buffer || !flic->name) {
        return false;
    }
    memcpy(flic->name, name, name_bytes);

    flic->file_bytes = static_cast<u32>(file_size) - kHeaderBytes;
    if (zq_io_file_read(file, flic->file_buffer, 1, flic->file_bytes) != flic->file_bytes) {
        return false;
    }
    flic->first_frame = flic->next_frame = flic->restart_frame = flic->file_buffer;
    return true;
}

template <class T>
void release(T*& block) {
    if (block) {
        zq_mem_free(block);
        block = nullptr;
    }
}

// Nearest neighbour in 16.16 steps, both sums starting at 0. A target row
// taking the same source row as the one above is a copy of it.
void scale_into(const ZQ_FLIC* flic, ZQ_IMAGE* target) {
    const u32 target_width = static_cast<u32>(target->width);
    const u32 target_height = static_cast<u32>(target->height);
    const u32 x_step = static_cast<u32>((static_cast<uint64_t>(flic->width) << 16) / target_width);
    const u32 y_step = static_cast<u32>((static_cast<uint64_t>(flic->height) << 16) / target_height);
    u8* out = target->pixels;
    u32 y_sum = 0;
    u32 previous_row = UINT32_MAX;
    for (u32 ty = 0; ty < target_height; ++ty, y_sum += y_step, out += target_width) {
        const u32 source_row = y_sum >> 16;
        if (source_row == previous_row) {
            memcpy(out, out - target_width, target_width);
            continue;
        }
        const u8* row = flic->frame_buffer + static_cast<size_t>(source_row) * flic->width;
        u32 x_sum = 0;
        for (u32 tx = 0; tx < target_width; ++tx, x_sum += x_step) {
            out[tx] = row[x_sum >> 16];
        }
        previous_row = source_row;
    }
}

}  // namespace

s32 zq_flic_load(ZQ_FLIC* flic, const char* name, s32 mode) {
    if (!flic) {
        return 0;
    }
    *flic = ZQ_FLIC{};
    if ((mode != ZQ_FLIC_CENTRED && mode != ZQ_FLIC_SCALED) || !name) {
        return 0;
    }
    ZQ_FILE* file = zq_io_file_open(name, "rb");
    if (!file) {
        return 0;
    }
    const bool read = read_file(flic, file, name);
    zq_io_file_close(file);
    if (!read) {
        zq_flic_free(flic);
        *flic = ZQ_FLIC{};
        return 0;
    }
    return 1;
}

s32 zq_flic_next_frame(ZQ_FLIC* flic, s32 force) {
    if (!flic || !flic->file_buffer) {
        return 0;
    }
    // Unsigned difference: the tick count's wrap never stalls an animation.
    if (force != 1 && flic->current_frame != 0 &&
        static_cast<u32>(GetTickCount() - flic->last_tick) < static_cast<u32>(flic->delay)) {
        return 0;
    }
    // The ring frame after the last is never decoded: playback goes back to the first.
    if (flic->current_frame < flic->frame_count) {
        ++flic->current_frame;
    } else {
        flic->current_frame = 1;
        flic->next_frame = flic->restart_frame;
    }
    const u32 size = checked_frame_size(flic);
    const bool decoded = size != 0 && decode_frame(flic, flic->next_frame, size);
    flic->next_frame += size;
    flic->last_tick = GetTickCount();
    return decoded ? 1 : 0;
}

void zq_flic_draw(ZQ_FLIC* flic, ZQ_IMAGE* target, s32 mode) {
    if (!flic || !flic->frame_buffer || !target) {
        return;
    }
    if (mode == ZQ_FLIC_SCALED && (target->width != flic->width || target->height != flic->height)) {
        if (target->width <= 0 || target->height <= 0 || !target->pixels) {
            return;
        }
        scale_into(flic, target);
        g_draw_routine(target, 0);
        return;
    }
    const s16 width = static_cast<s16>(flic->width);
    const s16 height = static_cast<s16>(flic->height);
    ZQ_IMAGE picture{static_cast<s16>(target->x + flic->x), static_cast<s16>(target->y + flic->y), width, height,
                     width, height, nullptr, flic->frame_buffer};
    g_draw_routine(&picture, mode == ZQ_FLIC_CENTRED ? ZQ_DRAW_CENTRE : 0);
}

void zq_flic_clear(ZQ_FLIC* flic) {
    if (flic && flic->frame_buffer) {
        memset(flic->frame_buffer, 0, flic->size);
    }
}

void zq_flic_free(ZQ_FLIC* flic) {
    if (!flic) {
        return;
    }
    release(flic->name);
    release(flic->frame_buffer);
    release(flic->palette);
    release(flic->file_buffer);
    // The frame positions pointed into the file buffer.
    flic->first_frame = flic->next_frame = flic->restart_frame = nullptr;
}

void zq_flic_rewind(ZQ_FLIC* flic) {
    if (!flic) {
        return;
    }
    flic->current_frame = 0;
    flic->next_frame = flic->first_frame;
}

void zq_flic_set_draw_routine(ZQ_FLIC_DRAW_ROUTINE routine) {
    g_draw_routine = routine ? routine : zq_dsp_draw_image;
}
