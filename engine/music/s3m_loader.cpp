/*
 * Reads an S3M file into one SongHeader with its info block, instruments, tracks and output map.
 * The public load opens the file, checks the header, then fills the song part by part; a part that
 * fails just returns null or false. That works because song and scratch blocks alike go through
 * one static allocation list, which the public load empties on failure and only forgets on
 * success. Patterns are encoded twice by the same code, first to measure each channel and then to
 * write it. Unloading relies on which pointers start a block, so the allocation layout here and
 * the frees there must change together.
 */
#include "engine/music/s3m_loader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/io.h"
#include "engine/memory.h"
#include "engine/message_box.h"
#include "engine/music/song_player.h"

namespace {

// Header layout.
constexpr u32 kHeaderSize = 64;
// Length of the song title at the start of the header and also of an instrument's sample name.
constexpr u32 kNameSize = 28;
constexpr u32 kOrderCountAt = 0x20;
constexpr u32 kInstrumentCountAt = 0x22;
constexpr u32 kPatternCountAt = 0x24;
constexpr u32 kFlagsAt = 0x26;
constexpr u32 kVersionAt = 0x28;
constexpr u32 kSignatureAt = 0x2C;
constexpr u32 kSpeedAt = 0x31;
constexpr u32 kTempoAt = 0x32;
constexpr u32 kMasterVolumeAt = 0x33;
constexpr u32 kChannelSettingsAt = 0x40;
constexpr u32 kOrdersAt = 0x60;
constexpr u32 kChannelBytes = 32;
constexpr u16 kPanTableVersion = 0x131F;  // later trackers store a pan table

// Instrument header layout.
constexpr u32 kInstrumentSize = 80;
constexpr u32 kFileNameAt = 0x01;
constexpr u32 kFileNameSize = 12;
constexpr u32 kSampleOffsetHighAt = 0x0D;
constexpr u32 kSampleOffsetLowAt = 0x0E;
constexpr u32 kLengthAt = 0x10;
constexpr u32 kLoopBeginAt = 0x14;
constexpr u32 kLoopEndAt = 0x18;
constexpr u32 kVolumeAt = 0x1C;
constexpr u32 kSampleFlagsAt = 0x1F;
constexpr u32 kRateAt = 0x20;
constexpr u32 kSampleNameAt = 0x30;
constexpr u8 kSampleType = 1;
constexpr u8 kSampleLooped = 0x01;
constexpr u8 kSample16Bit = 0x04;

// Value ranges.
constexpr u32 kChannels = 16;
constexpr u32 kRows = 64;
constexpr u8 kMaxVolume = 64;
constexpr u8 kNoteCut = 254;
constexpr u8 kNoNote = 255;
constexpr u8 kLastCommand = 26;  // Z
constexpr u8 kPortamentoCommand = 7;  // G
constexpr u32 kDefaultRate = 8363;
constexpr u32 kMaxRate = 1048575;
constexpr u32 kEmptyInstrumentRate = 14065;
// Divided by the song's tempo to give tick_period: tempo 125 gives 4800000.
constexpr u32 kTempoClock = 600000000;
constexpr u8 kDefaultSpeed = 6;
constexpr u32 kSubticksPerTick = 6;

// SongInfo values the loader writes.
constexpr u8 kPanDepth = 0x80;
constexpr u8 kLeftPan = 0x18;
constexpr u8 kRightPan = 0x60;
constexpr u8 kChannelEnabled = 0x10;
constexpr u8 kChannelDisabled = 0x30;
constexpr u8 kDefaultVolume = 0x80;
constexpr u8 kSampleClass = 0x80;  // interpolation class 2

// The effect memory every S3M song carries: slot 0 shared by most letters,
// G, H/U and O with slots of their own.
constexpr std::array<u16, 50> kEffectMemory = {
    // Readers: slot 0 (D E F I J Q R S), 1 (G), 2 (H U), 3 (O).
    8, 0x24, 0x25, 0x26, 0x29, 0x2A, 0x31, 0x32, 0x33, 1, 0x27, 2, 0x28, 0x35, 1, 0x2F,
    // Writers: slot 0 (A-Z), 1 (G), 2 (H U), 3 (O).
    26, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32,
    0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 1, 0x27, 2, 0x28, 0x35, 1, 0x2F};
// Lists in each half of kEffectMemory, readers first and then writers. Each list begins with its
// own length, and its values are 0x20 plus the letter's number, the code encode_entry emits: D is
// command 4, so 0x24.
constexpr u8 kEffectMemorySlots = 4;

// --- The allocation list -------------------------------------------------------

constexpr u32 kListEntries = 32;

// One link of the list. A null entry is free for reuse, so entries need not be packed, and a null
// next ends the chain.
struct ListBlock {
    void* blocks[kListEntries];
    ListBlock* next;
};

// Every block the load in progress allocated, so that a failure frees them
// all; the root is static, further blocks chain from it.
ListBlock list_root{};

// A tracked block named `tag`, listed; null when either allocation fails.
void* list_alloc(u32 size, const char* tag) {
    void* block = zq_mem_malloc(size);
    if (!block) return nullptr;
    zq_mem_set_name(block, tag);
    ListBlock* list = &list_root;
    for (;;) {
        // The first hole is taken, so entries cleared by list_free are reused before the chain
        // grows.
        for (void*& entry : list->blocks) {
            if (!entry) {
                entry = block;
                return block;
            }
        }
        if (!list->next) break;
        list = list->next;
    }
    // The link itself is not an entry of the list; list_release frees it, not list_free_all.
    auto* added = static_cast<ListBlock*>(zq_mem_malloc(sizeof(ListBlock)));
    if (!added) {
        // No entry records the new block yet, so it has to be freed here or it would leak.
        zq_mem_free(block);
        return nullptr;
    }
    // Entries and next must start null, since the scans read null as a free entry or the end of
    // the chain.
    memset(added, 0, sizeof *added);
    added->blocks[0] = block;
    list->next = added;
    return block;
}

// Like list_alloc, but zero-filled, so fields and pointers the loader never sets read as 0 or
// null.
void* list_calloc(u32 size, const char* tag) {
    void* block = list_alloc(size, tag);
    if (block) memset(block, 0, size);
    return block;
}

// Frees a listed block; one the list does not hold is left alone.
void list_free(void* block) {
    bool listed = false;
    for (ListBlock* list = &list_root; list; list = list->next) {
        for (void*& entry : list->blocks) {
            // Free entries are null, so without the first test a null block would match them.
            // Callers do pass null, for a pan table or packed pattern that was never read.
            if (block && entry == block) {
                entry = nullptr;
                listed = true;
            }
        }
    }
    if (listed) zq_mem_free(block);
}

// Frees the listed blocks but keeps the chain links, so list_release must follow, and not come
// before, or the entries in the links would be lost.
void list_free_all() {
    for (ListBlock* list = &list_root; list; list = list->next) {
        for (void*& entry : list->blocks) {
            if (entry) zq_mem_free(entry);
            entry = nullptr;
        }
    }
}

// Frees the chained list blocks; the blocks they listed stay.
void list_release() {
    ListBlock* list = list_root.next;
    while (list) {
        // The next pointer is read before the link holding it is freed.
        ListBlock* next = list->next;
        zq_mem_free(list);
        list = next;
    }
    list_root = ListBlock{};
}

// --- Reading -------------------------------------------------------------------

struct Source {
    // Borrowed: zq_s3m_load opens the file and closes it after the load.
    ZQ_FILE* file;
    u32 size;  // bytes in the file
};

// Little-endian, whatever the host's order. Neither reader checks bounds, so the buffer must hold
// every byte read.
u16 u16_at(const u8* bytes, u32 at) {
    return static_cast<u16>(bytes[at] | (bytes[at + 1] << 8));
}

u32 u32_at(const u8* bytes, u32 at) {
    // The top byte is widened to u32 first, because shifting a promoted int of 0x80 or more by 24
    // would reach the sign bit.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<u32>(bytes[at + 3]) << 24);
}

// Bytes the file holds from `offset` on.
u32 available(const Source& source, uint64_t offset) {
    // An offset at or past the end gives 0 instead of wrapping round in the subtraction.
    return offset < source.size ? static_cast<u32>(source.size - offset) : 0;
}

// Reads `n` bytes at `offset`; whatever the file does not hold stays 0.
// The bytes read.
u32 read_at(const Source& source, uint64_t offset, void* buffer, u32 n) {
    // Clearing first makes a short or failed read look like zeros, which callers rely on when they
    // parse a header cut off by the end of the file.
    memset(buffer, 0, n);
    const u32 wanted = std::min(n, available(source, offset));
    // When nothing is wanted the seek is skipped, so the offset is narrowed to s32 only if it lies
    // inside the file.
    if (wanted == 0 || zq_io_file_seek(source.file, static_cast<s32>(offset), 0) != 0) return 0;
    return zq_io_file_read(source.file, buffer, 1, wanted);
}

// A listed buffer of `n` bytes read from `offset`; null on a failed
// allocation. `n` = 0 gives a buffer of one zero byte.
u8* read_buffer(const Source& source, uint64_t offset, u32 n, const char* tag) {
    auto* buffer = static_cast<u8*>(list_alloc(std::max<u32>(n, 1), tag));
    if (buffer) read_at(source, offset, buffer, std::max<u32>(n, 1));
    return buffer;
}

// --- Header and settings -----------------------------------------------------------

struct Counts {
    u16 orders, instruments, patterns;
    u16 flags, version;
    u8 speed, tempo, master_volume;
};

Counts read_counts(const u8* header) {
    Counts counts{};
    counts.orders = u16_at(header, kOrderCountAt);
    counts.instruments = u16_at(header, kInstrumentCountAt);
    counts.patterns = u16_at(header, kPatternCountAt);
    counts.flags = u16_at(header, kFlagsAt);
    counts.version = u16_at(header, kVersionAt);
    counts.speed = header[kSpeedAt];
    counts.tempo = header[kTempoAt];
    counts.master_volume = header[kMasterVolumeAt];
    return counts;
}

// The tables follow the order bytes without padding, two bytes per pointer. With 32 orders, 10
// instruments and 8 patterns, instrument pointers start at 96 + 32 = 128, pattern pointers at 148
// and the pan table at 164. The sums are 64-bit to match the offsets read_at takes.
uint64_t instrument_pointers_at(const Counts& counts) {
    return kOrdersAt + uint64_t{counts.orders};
}

uint64_t pattern_pointers_at(const Counts& counts) {
    return instrument_pointers_at(counts) + 2ull * counts.instruments;
}

uint64_t pan_table_at(const Counts& counts) {
    return pattern_pointers_at(counts) + 2ull * counts.patterns;
}

// The SongInfo block: the record, the effect memory table and its lists,
// the order list and the three default tables, one after another.
struct InfoLayout {
    // Byte offsets from the start of the block. Being one allocation, it is freed whole through
    // song->info.
    u32 table_at, lists_at, orders_at, volumes_at, pans_at, flags_at, size;
};

InfoLayout info_layout(u16 order_count) {
    InfoLayout layout{};
    // The record and the table are rounded up to 8 bytes to align what follows. The 16-bit lists
    // and orders come before the byte tables, so an odd order count cannot misalign them.
    layout.table_at = (sizeof(SongInfo) + 7) & ~7u;
    layout.lists_at = layout.table_at + ((sizeof(EffectMemoryTable) + 7) & ~7u);
    layout.orders_at = layout.lists_at + sizeof kEffectMemory;
    layout.volumes_at = layout.orders_at + 2u * order_count;
    layout.pans_at = layout.volumes_at + kChannels;
    layout.flags_at = layout.pans_at + kChannels;
    layout.size = layout.flags_at + kChannels;
    return layout;
}

u8 mode_flags(u16 flags) {
    // Bits 0x01 and 0x10 of the file's flags are inverted on the way, while 0x08 is carried
    // straight. Flags 0 give 0x21, and flags 0x08 give 0x31.
    return static_cast<u8>((flags & 0x01 ? 0 : 0x01) + (flags & 0x08 ? 0x10 : 0) + (flags & 0x10 ? 0 : 0x20));
}

u8 mode_flags2(u16 flags) {
    // The 0x08 bit is set when file flag 0x40 is clear: 0x1B without the flag, 0x13 with it.
    return static_cast<u8>(0x13 + (flags & 0x40 ? 0 : 0x08));
}

// Default pans from the channel settings, then from the pan table.
void fill_channels(const u8* settings, const u8* pan_table, u8* volumes, u8* pans, u8* flags) {
    for (u32 c = 0; c < kChannels; ++c) {
        volumes[c] = kDefaultVolume;
        // Only settings 0 to 15 enable a channel; a value with the top bit set, or 16 and above,
        // disables it.
        flags[c] = settings[c] <= 15 ? kChannelEnabled : kChannelDisabled;
        // The top bit is masked off so that a disabled channel still gets a side: 0x83 is disabled
        // but panned left.
        pans[c] = (settings[c] & 0x7F) < 8 ? kLeftPan : kRightPan;
        // An entry counts only if its 0x20 bit is set; the low four bits then scale to 0 to 0x78.
        // 0x23 gives 0x18 and 0x2C gives 0x60, the same values as the two default pans.
        if (pan_table && (pan_table[c] & 0x20)) pans[c] = static_cast<u8>((pan_table[c] & 0x0F) * 8);
    }
}

// Returns null on any failed allocation without freeing the others, which stay listed for the
// caller's clean-up.
SongInfo* load_info(const Source& source, const Counts& counts) {
    const InfoLayout layout = info_layout(counts.orders);
    auto* block = static_cast<u8*>(list_calloc(layout.size, "tempptr 1"));
    if (!block) return nullptr;
    const u8* settings = read_buffer(source, kChannelSettingsAt, kChannelBytes, "loadbufferptr 2");
    if (!settings) return nullptr;
    const u8* pan_table = nullptr;
    if (counts.version > kPanTableVersion) {
        pan_table = read_buffer(source, pan_table_at(counts), kChannelBytes, "loadbufferptr 3");
        if (!pan_table) return nullptr;
    }
    const u8* order_bytes = read_buffer(source, kOrdersAt, counts.orders, "loadbufferptr 4");
    if (!order_bytes) return nullptr;

    auto* info = reinterpret_cast<SongInfo*>(block);
    auto* table = reinterpret_cast<EffectMemoryTable*>(block + layout.table_at);
    auto* lists = reinterpret_cast<u16*>(block + layout.lists_at);
    auto* orders = reinterpret_cast<u16*>(block + layout.orders_at);
    memcpy(lists, kEffectMemory.data(), sizeof kEffectMemory);
    *table = EffectMemoryTable{kEffectMemorySlots, static_cast<u16>(kEffectMemory.size()), lists};
    for (u32 i = 0; i < counts.orders; ++i) {
        // The bytes 254 and 255 have their own meaning in the order list, a marker and the end;
        // the note constants are used here only for their values. Other bytes are just widened to
        // 16 bits.
        orders[i] = order_bytes[i] == kNoteCut ? ZQ_ORDER_MARKER
                    : order_bytes[i] == kNoNote ? ZQ_ORDER_END
                                                : order_bytes[i];
    }
    fill_channels(settings, pan_table, block + layout.volumes_at, block + layout.pans_at, block + layout.flags_at);

    // The top bit is not part of the volume; it goes into channel_mode below, making it 0x0D
    // instead of 0x0C.
    info->master_volume = counts.master_volume & 0x7F;
    // A stored speed of 0 becomes 6, so the result is 6 x 6 = 36 subticks.
    info->speed = static_cast<u16>((counts.speed ? counts.speed : kDefaultSpeed) * kSubticksPerTick);
    // The tempo cannot be 0 here, because load rejects such a header before this is called.
    info->tick_period = kTempoClock / counts.tempo;
    info->pan_depth = kPanDepth;
    info->mode_flags = mode_flags(counts.flags);
    info->mode_flags2 = mode_flags2(counts.flags);
    info->channel_mode = static_cast<u8>(0x0C + (counts.master_volume & 0x80 ? 1 : 0));
    info->order_count = counts.orders;
    info->last_default_channel = kChannels - 1;
    // These pointers and the two after them point into this same block and must never be freed on
    // their own.
    info->default_volumes = block + layout.volumes_at;
    info->default_pans = block + layout.pans_at;
    info->channel_flags = block + layout.flags_at;
    info->orders = orders;
    info->effect_memory = table;
    // Scratch buffers have to go before the load succeeds: list_release then forgets whatever is
    // still listed without freeing it.
    list_free(const_cast<u8*>(settings));
    list_free(const_cast<u8*>(pan_table));
    list_free(const_cast<u8*>(order_bytes));
    return info;
}

// --- Instruments -------------------------------------------------------------------

// Reads a sample as signed 8-bit data: unsigned bytes, or the high bytes of
// unsigned 16-bit values. The length is cut to what the file holds.
bool load_sample(const Source& source, const u8* header, SongInstrument& instrument) {
    // The position is 24 bits in units of 16 bytes, high byte stored first. High 0x01 with low
    // 0x0002 is 0x10002 x 16 = 0x100020.
    const uint64_t offset =
        ((static_cast<u32>(header[kSampleOffsetHighAt]) << 16) | u16_at(header, kSampleOffsetLowAt)) * 16ull;
    const bool wide = header[kSampleFlagsAt] & kSample16Bit;
    const u32 bytes_per_sample = wide ? 2 : 1;
    // Counted in samples, not bytes: five bytes left in the file hold two 16-bit samples. The cut
    // also keeps the byte count below within 32 bits.
    const u32 length = std::min(u32_at(header, kLengthAt), available(source, offset) / bytes_per_sample);
    instrument.length = length;
    // An instrument without samples is not an error; its data stays null and the unload skips it.
    if (length == 0) return true;
    const u32 bytes = length * bytes_per_sample;
    auto* data = static_cast<u8*>(list_alloc(bytes, "*((char **)(tempptr+10)) 5"));
    if (!data) return false;
    read_at(source, offset, data, bytes);
    // Converts in place. The byte read is never before the byte written (for 16-bit data, sample 3
    // reads byte 7 and writes byte 3), so going forward overwrites nothing still needed. Adding
    // 0x80 turns unsigned into signed: 0x80 becomes 0 and 0xFF becomes 127.
    for (u32 i = 0; i < length; ++i) data[i] = static_cast<u8>(data[i * bytes_per_sample + bytes_per_sample - 1] + 0x80);
    instrument.data = reinterpret_cast<const s8*>(data);
    return true;
}

bool load_instrument(const Source& source, u32 index, uint64_t offset, u8* header, SongInstrument& instrument) {
    instrument.index = static_cast<u16>(index);
    instrument.global_volume = kDefaultVolume;
    // A header the file does not hold whole is an empty instrument.
    const bool whole = read_at(source, offset, header, kInstrumentSize) == kInstrumentSize;
    // The names are copied before the type check, so an empty instrument keeps the ones it has.
    memcpy(instrument.file_name, header + kFileNameAt, kFileNameSize);
    memcpy(instrument.sample_name, header + kSampleNameAt, kNameSize);
    // Any type but a sample also ends here and returns true: data stays null and flags 0, and the
    // load goes on.
    if (!whole || header[0] != kSampleType) {
        instrument.volume = kDefaultVolume;
        instrument.base_rate = kEmptyInstrumentRate;
        return true;
    }
    const u32 rate = u32_at(header, kRateAt);
    instrument.base_rate = rate == 0 ? kDefaultRate : std::min(rate, kMaxRate);
    // Volumes 0 to 64 double to 0 to 128; a stored 80 is held to 64 and also gives 128.
    instrument.volume = static_cast<u8>(std::min(header[kVolumeAt], kMaxVolume) * 2);
    // Must run before the loop is worked out, since the loop is cut to the length it stores, which
    // may be shorter than the header's.
    if (!load_sample(source, header, instrument)) return false;
    // A loop is cut to its sample; one that holds nothing plays unlooped.
    instrument.loop_start = u32_at(header, kLoopBeginAt);
    instrument.loop_end = std::min(u32_at(header, kLoopEndAt), instrument.length);
    // With 300 samples loaded, a loop of 100 to 500 becomes 100 to 300, while one starting at 400
    // is no longer before its end and is turned off.
    const bool looped =
        (header[kSampleFlagsAt] & kSampleLooped) && instrument.data && instrument.loop_start < instrument.loop_end;
    instrument.flags = static_cast<u16>(kSampleClass | (looped ? ZQ_INSTRUMENT_LOOPED : 0));
    return true;
}

bool load_instruments(const Source& source, const Counts& counts, SongHeader* song) {
    if (counts.instruments == 0) return true;
    // All records share one block in index order, so instruments[0] is the pointer that later
    // frees them.
    auto* records =
        static_cast<SongInstrument*>(list_calloc(counts.instruments * sizeof(SongInstrument), "tempptr 2"));
    const u8* pointers =
        records ? read_buffer(source, instrument_pointers_at(counts), 2u * counts.instruments, "listbufferptr 2")
                : nullptr;
    // One header buffer serves every instrument, as read_at clears it before each read. Null
    // carries through the three allocations, so a single test covers them.
    auto* header = pointers ? static_cast<u8*>(list_alloc(kInstrumentSize, "loadbufferptr 5")) : nullptr;
    if (!header) return false;
    for (u32 i = 0; i < counts.instruments; ++i) {
        song->instruments[i] = &records[i];
        if (!load_instrument(source, i, u16_at(pointers, 2 * i) * 16ull, header, records[i])) return false;
    }
    list_free(const_cast<u8*>(pointers));
    list_free(header);
    return true;
}

// --- Patterns ----------------------------------------------------------------------

// One pattern entry after its bytes are checked: out-of-range notes,
// volumes and commands are dropped or held to their ranges.
struct Entry {
    // Taken from five bits, so it can be 0 to 31; encode_pattern passes on only those below 16.
    u32 channel;
    u32 row;
    u8 note = kNoNote;
    // Counted from 1 as in the file, with 0 for none; the events store it counted from 0.
    u8 instrument = 0;
    bool has_volume = false;
    u8 volume = 0;
    u8 command = 0;  // 0 = none
    u8 info = 0;
};

u8 checked_note(u8 note) {
    if (note == kNoteCut || note == kNoNote) return note;
    const u8 octave = note >> 4;
    const u8 semitone = note & 0x0F;
    if (octave > 7 || semitone > 11) return kNoNote;
    // The high four bits are the octave and the low four the semitone: 0x4A gives 4 x 12 + 10 + 12
    // = 70. Results run from 12 to 107, which leaves the top bit free for encode_entry's flag.
    return static_cast<u8>(octave * 12 + semitone + 12);
}

// Receives the events of one pattern: the first pass counts each channel's
// bytes, the second writes them, both from the same encoder.
struct EventSink {
    // Bytes put so far for each channel, counted in both passes.
    u32 sizes[kChannels] = {};
    u8* out[kChannels] = {};        // write positions; null while counting
    u32 last_row[kChannels] = {};   // the row of each channel's previous event

    // With a null position only the size grows, so the same calls can measure and then write.
    void put(u32 channel, std::initializer_list<u8> bytes) {
        if (out[channel]) {
            for (u8 b : bytes) *out[channel]++ = b;
        }
        sizes[channel] += static_cast<u32>(bytes.size());
    }
};

// Writes one entry's events. The first event carries the row delta, the
// others of the same entry 0.
void encode_entry(const Entry& e, EventSink& sink) {
    // Each event starts with five bytes: row delta, target and three more. The top bit of the
    // third byte means one parameter follows, the top bit of the fourth means two. A new event
    // must keep to this.
    const u32 c = e.channel;
    bool first = true;
    // Call it once per event, and only for an event really written: the first call moves last_row
    // on. Events on rows 4 and 10 get deltas 4 and 6, and the row limit of 63 keeps a delta within
    // a byte.
    auto delta = [&]() -> u8 {
        if (!first) return 0;
        first = false;
        const u8 rows = static_cast<u8>(e.row - sink.last_row[c]);
        sink.last_row[c] = e.row;
        return rows;
    };
    auto instrument_event = [&] {
        if (e.instrument > 0) sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, 0x86, 0, 0, static_cast<u8>(e.instrument - 1)});
    };
    auto volume_event = [&] {
        if (e.has_volume) sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, 0x84, 0, 0, static_cast<u8>(e.volume * 2)});
    };
    // Both a cut and an empty note lie at 254 or above, so this leaves real notes only.
    const bool has_note = e.note < kNoteCut;
    if (e.command == kPortamentoCommand) {
        // A G with a note slides to it instead of playing it. A G with a
        // cut slides nowhere and releases the channel's voice.
        if (has_note) {
            // The info byte is written even when it is 0, because the fourth byte promises two
            // parameters and the note is the second.
            sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, 0x27, 0x80, 1, e.info, static_cast<u8>(e.note + 1)});
        } else if (e.info) {
            sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, 0xA7, 0, 1, e.info});
        } else {
            sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, 0x27, 0, 1});
        }
        if (e.note == kNoteCut) sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, 0x02, 0, 0});
        instrument_event();
        volume_event();
        // Returning here keeps the general effect code below from writing the G a second time.
        return;
    }
    // Note, instrument and volume together fit one event; adding 0x80 to the note announces its
    // two parameters.
    if (has_note && e.instrument > 0 && e.has_volume) {
        sink.put(c, {delta(), ZQ_EVENT_TARGET_CHANNEL, 0x00, static_cast<u8>(e.note + 0x80), 0,
                     static_cast<u8>(e.instrument - 1), static_cast<u8>(e.volume * 2)});
    } else if (has_note && e.instrument > 0) {
        sink.put(c, {delta(), ZQ_EVENT_TARGET_CHANNEL, 0x80, e.note, 0, static_cast<u8>(e.instrument - 1)});
    } else if (has_note) {
        sink.put(c, {delta(), ZQ_EVENT_TARGET_CHANNEL, 0x00, e.note, 0});
        // This event follows on the same row with delta 0, as the note's event has used up the row
        // delta.
        volume_event();
    } else {
        if (e.note == kNoteCut) sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, 0x02, 0, 0});
        instrument_event();
        volume_event();
    }
    // The effect comes last and carries the row delta itself if nothing came before it. D with
    // info 5 becomes 0xA4 with one parameter; D with info 0 becomes 0x24 with none.
    if (e.command) {
        if (e.info) {
            sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, static_cast<u8>(0xA0 + e.command), 0, 1, e.info});
        } else {
            sink.put(c, {delta(), ZQ_EVENT_TARGET_CURRENT, static_cast<u8>(0x20 + e.command), 0, 1});
        }
    }
}

// Decodes packed rows until the end of row 63 or of the data; an entry cut
// by the end of the data is dropped, and so are channels 16-31.
void encode_pattern(const u8* data, u32 size, EventSink& sink) {
    u32 at = 0;
    u32 row = 0;
    while (at < size && row < kRows) {
        const u8 what = data[at++];
        // A zero byte ends the row, so empty rows cost one byte each and rows are never numbered
        // in the data.
        if (what == 0) {
            ++row;
            continue;
        }
        const u32 need = (what & 0x20 ? 2 : 0) + (what & 0x40 ? 1 : 0) + (what & 0x80 ? 2 : 0);
        // All the entry's bytes are checked for at once, so the reads below need no checks. 0xE3
        // is channel 3 with note, volume and command: 2 + 1 + 2 = 5 bytes.
        if (size - at < need) break;
        Entry e{what & 0x1Fu, row};
        if (what & 0x20) {
            e.note = checked_note(data[at++]);
            e.instrument = data[at++];
        }
        if (what & 0x40) {
            e.has_volume = true;
            e.volume = std::min(data[at++], kMaxVolume);
        }
        if (what & 0x80) {
            const u8 command = data[at++];
            e.info = data[at++];
            // The info byte is consumed even if the command is dropped, so the next entry starts
            // in the right place.
            e.command = command >= 1 && command <= kLastCommand ? command : 0;
        }
        // The test comes after the entry's bytes are read, so a dropped channel does not upset the
        // decoding; the sink has room for 16 channels only.
        if (e.channel < kChannels) encode_entry(e, sink);
    }
}

bool load_pattern(const Source& source, const char* name, u32 p, uint64_t offset, u8* length_buffer,
                  SongTrack* tracks) {
    EventSink sink;
    u8* packed = nullptr;
    u32 size = 0;
    // Parapointer 0 (what some writers store for an empty pattern) is no
    // pattern: it would decode the file's header as notes.
    if (offset != 0) {
        // A length word beyond the end of the file reads as 0, which makes the pattern empty
        // rather than failing the load.
        read_at(source, offset, length_buffer, 2);
        size = std::min<u32>(u16_at(length_buffer, 0), available(source, offset + 2));
    }
    if (size > 0) {
        packed = read_buffer(source, offset + 2, size, "loadbufferptr 6");
        if (!packed) return false;
        // First pass: all write positions are null, so this only fills in the sizes.
        encode_pattern(packed, size, sink);
    }
    u32 total = 0;
    for (u32 size_of_channel : sink.sizes) total += size_of_channel;
    u8* block = nullptr;
    // A pattern without events gets no block, and its 16 tracks have null events.
    if (total > 0) {
        block = static_cast<u8*>(list_alloc(total, "tempptr2 2"));
        if (!block) return false;
        char tag[ZQ_MEM_NAME_SIZE];
        snprintf(tag, sizeof tag, "tempptr2 2, counter = %d %s", static_cast<int>(p), name);
        zq_mem_set_name(block, tag);
    }
    u32 at = 0;
    for (u32 c = 0; c < kChannels; ++c) {
        // The channels lie one after another in the block: sizes 10, 0 and 6 start at 0, 10 and
        // 10. Channel 0 points at the block's start even when its own size is 0, and zq_s3m_unload
        // frees the block through it.
        tracks[c] = SongTrack{static_cast<u16>(p), static_cast<u8>(c), block ? block + at : nullptr, sink.sizes[c]};
        sink.out[c] = block ? block + at : nullptr;
        at += sink.sizes[c];
    }
    if (block) {
        // The second pass needs a fresh sink, because last_row must start from 0 again for the
        // deltas to match the measured pass.
        EventSink writer;
        memcpy(writer.out, sink.out, sizeof writer.out);
        // The same bytes through the same encoder give the same sizes, so each channel exactly
        // fills its part of the block.
        encode_pattern(packed, size, writer);
    }
    list_free(packed);
    return true;
}

bool load_patterns(const Source& source, const char* name, const Counts& counts, SongHeader* song) {
    if (counts.patterns == 0) return true;
    const u32 track_count = kChannels * counts.patterns;
    const u8* pointers = read_buffer(source, pattern_pointers_at(counts), 2u * counts.patterns, "listbufferptr 2");
    auto* records = pointers ? static_cast<SongTrack*>(list_calloc(track_count * sizeof(SongTrack), "tempptr 3"))
                             : nullptr;
    auto* length_buffer = records ? static_cast<u8*>(list_alloc(2, "tempptr 4")) : nullptr;
    if (!length_buffer) return false;
    // A track's index is pattern x 16 + channel, so channel 3 of pattern 2 is track 35. The
    // records are one block, freed through tracks[0].
    for (u32 t = 0; t < track_count; ++t) song->tracks[t] = &records[t];
    for (u32 p = 0; p < counts.patterns; ++p) {
        if (!load_pattern(source, name, p, u16_at(pointers, 2 * p) * 16ull, length_buffer, &records[kChannels * p])) {
            return false;
        }
    }
    list_free(length_buffer);
    list_free(const_cast<u8*>(pointers));
    return true;
}

// --- The song ------------------------------------------------------------------------

SongHeader* new_song(const Counts& counts, const u8* header) {
    const u32 tracks = kChannels * counts.patterns;
    // One pointer per instrument and per track, plus one for the single map: 10 instruments and 8
    // patterns need 10 + 128 + 1 = 139.
    const u32 lists = counts.instruments + tracks + 1;
    const u32 size = sizeof(SongHeader) + lists * sizeof(void*);
    auto* song = static_cast<SongHeader*>(list_calloc(size, "mainpointersptr 1"));
    auto* name = song ? static_cast<char*>(list_calloc(ZQ_S3M_NAME_BLOCK, "*((char **)mainpointersptr) 1")) : nullptr;
    if (!name) return nullptr;
    memcpy(name, header, kNameSize);
    // The three pointer arrays sit directly behind the header in its block and are freed with it.
    auto** pointers = reinterpret_cast<void**>(song + 1);
    song->name = name;
    song->instrument_count = counts.instruments;
    song->track_count = tracks;
    song->map_count = 1;
    song->instruments = reinterpret_cast<SongInstrument**>(pointers);
    song->tracks = reinterpret_cast<SongTrack**>(pointers + counts.instruments);
    song->maps = reinterpret_cast<InstrumentMap**>(pointers + counts.instruments + tracks);
    song->route_flag = 0;
    return song;
}

// The one output node every S3M song mixes into.
bool add_map(SongHeader* song) {
    // Map and node share a block, so freeing maps[0] frees both.
    auto* block = static_cast<u8*>(list_calloc(sizeof(InstrumentMap) + sizeof(MixNode), "tempptr 5"));
    if (!block) return false;
    auto* map = reinterpret_cast<InstrumentMap*>(block);
    auto* node = reinterpret_cast<MixNode*>(block + sizeof(InstrumentMap));
    *node = MixNode{ZQ_NODE_OUTPUT, 0, 0, 0, 0, nullptr};
    *map = InstrumentMap{0, 1, node};
    song->maps[0] = map;
    return true;
}

// The whole load; false on anything that fails it (the caller frees).
SongHeader* load(const Source& source, const char* name) {
    auto* header = static_cast<u8*>(list_alloc(kHeaderSize, "loadbufferptr 1"));
    if (!header) return nullptr;
    read_at(source, 0, header, kHeaderSize);
    const Counts counts = read_counts(header);
    // These checks must come before anything is built: tempo is a divisor later, and the file has
    // to reach the end of both pointer tables.
    if (source.size < kOrdersAt || memcmp(header + kSignatureAt, "SCRM", 4) != 0 || counts.tempo == 0 ||
        source.size < pan_table_at(counts)) {
        return nullptr;
    }
    SongHeader* song = new_song(counts, header);
    if (!song) return nullptr;
    // The title has been copied and the counts read, so the header is no longer needed.
    list_free(header);
    song->info = load_info(source, counts);
    // Stops at the first part that fails; everything allocated so far is still listed and is freed
    // by zq_s3m_load.
    if (!song->info || !load_instruments(source, counts, song) || !load_patterns(source, name, counts, song) ||
        !add_map(song)) {
        return nullptr;
    }
    return song;
}

// Leaves the file at its start. A failed seek or tell gives size 0, which load then rejects as too
// short.
u32 file_size(ZQ_FILE* file) {
    if (zq_io_file_seek(file, 0, 2) != 0) return 0;
    const s32 end = zq_io_file_tell(file);
    zq_io_file_seek(file, 0, 0);
    return end > 0 ? static_cast<u32>(end) : 0;
}

void debug_callback(s32 value) {
    char text[64];
    snprintf(text, sizeof text, "Debug value: %d", static_cast<int>(value));
    zq_message_box(text, "Debug", 0);
}

}  // namespace

// Block and handle get the same pointer, null on failure, which is why the free callback can hand
// the handle straight to zq_mem_free.
void zq_s3m_alloc_callback(u32 size, void** block, void** handle) {
    *block = *handle = zq_mem_malloc(size);
}

void zq_s3m_free_callback(void* handle) {
    zq_mem_free(handle);
}

void zq_s3m_install() {
    SongCallbacks callbacks{};
    callbacks.alloc = zq_s3m_alloc_callback;
    callbacks.debug = debug_callback;
    callbacks.free = zq_s3m_free_callback;
    zq_song_set_callbacks(&callbacks);
}

// Forgets the list without freeing anything, so calling it during a load would lose track of that
// load's blocks.
void zq_s3m_track_reset() {
    list_root = ListBlock{};
}

// Returns null for a null name, a file that does not open or a load that fails. The song is not
// put into a slot here.
SongHeader* zq_s3m_load(const char* name) {
    zq_s3m_track_reset();
    ZQ_FILE* file = name ? zq_io_file_open(name, "rb") : nullptr;
    if (!file) return nullptr;
    const Source source{file, file_size(file)};
    SongHeader* song = load(source, name);
    // Must come before list_release, which drops the entries. On success the listed blocks belong
    // to the song, and only the chain links are freed.
    if (!song) list_free_all();
    zq_io_file_close(file);
    list_release();
    return song;
}

void zq_s3m_unload(u32 slot) {
    // Held until the return, so the slot that was checked is the one freed and cleared.
    std::lock_guard<std::recursive_mutex> hold(zq_song_lock());
    if (slot >= ZQ_SONG_SLOTS || !zq_song.slots[slot]) return;
    SongHeader* song = zq_song.slots[slot];
    // An empty song of the player's own goes back the player's way.
    if (zq_song_is_tracked(song)) return zq_song_destroy(slot);
    // The selected song is let go before its memory is, so that zq_song.song does not point at
    // freed blocks.
    if (zq_song.song == song) zq_song_deselect();
    zq_mem_free(song->name);
    zq_mem_free(song->info);
    // The loader leaves lead_count at 0, so this applies only if leads were added after the load.
    if (song->lead_count) zq_mem_free(song->leads[0]);
    zq_mem_free(song->maps[0]);
    // Sample data and events go before the records, since the pointers to them are stored there.
    for (u32 i = 0; i < song->instrument_count; ++i) {
        if (song->instruments[i]->data) zq_mem_free(const_cast<s8*>(song->instruments[i]->data));
    }
    for (u32 t = 0; t < song->track_count; ++t) {
        const SongTrack* track = song->tracks[t];
        // Only channel 0 holds the start of its pattern's block; the other channels point inside
        // it and must not be freed.
        if (track->channel == 0 && track->events) zq_mem_free(const_cast<u8*>(track->events));
    }
    // The count matters: with no instruments, instruments[0] is the same place as the first track
    // or map pointer, and that block would be freed twice.
    if (song->instrument_count) zq_mem_free(song->instruments[0]);
    if (song->track_count) zq_mem_free(song->tracks[0]);
    // Goes last, because the pointer arrays used above are part of this block.
    zq_mem_free(song);
    zq_song_register(slot, nullptr);
}
