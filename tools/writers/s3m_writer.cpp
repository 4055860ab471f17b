/*
 * Builds a Scream Tracker 3 module. Patterns are packed first, then the header, orders, zeroed
 * pointer tables, pans, sample headers, patterns and sample data are laid out in a private buffer
 * while their positions are recorded. Pointers count 16-byte paragraphs, so each pointed-to block
 * is padded to such a boundary. Once the positions are known, the pointers are patched into a
 * copy, which is appended to the caller's buffer if every one fits its field.
 */
#include "s3m_writer.h"

#include <algorithm>

namespace {

constexpr size_t kParagraph = 16;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kModuleType = 16;
constexpr uint16_t kUnsignedSamples = 2;  // ffi
constexpr uint8_t kStereo = 0x80;
constexpr uint8_t kUltraClick = 16;
constexpr uint8_t kDefaultPanMarker = 0xFC;
constexpr uint16_t kLastVersionWithoutPans = 0x131F;
constexpr uint8_t kUnusedChannel = 0xFF;
constexpr uint8_t kSampleType = 1;
constexpr uint8_t kLoopFlag = 0x01;
constexpr uint8_t k16BitFlag = 0x04;
constexpr uint16_t kGusAddress = 1;  // any nonzero value marks a sample in use
constexpr size_t kMaxOrders = 255;
constexpr size_t kMaxParagraph = 0xFFFFFF;  // sample offsets have 24 bits
constexpr size_t kMaxPointer = 0xFFFF;      // header and pattern offsets have 16

// Fixed-width field: longer text is cut, shorter text is filled with zeros. Text that fills the
// field exactly gets no terminating NUL.
void text(ByteWriter& out, const std::string& value, size_t size) {
    const size_t used = std::min(value.size(), size);
    out.bytes(value.data(), used);
    out.zeros(size - used);
}

void pad_to_paragraph(ByteWriter& out) {
    // At size 35 this adds 13 zeros to reach 48; the outer remainder turns 16 into 0 when the size
    // is already aligned.
    out.zeros((kParagraph - out.size() % kParagraph) % kParagraph);
}

void patch_u16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// pack relies on these ranges: a channel below 32 leaves the three flag bits of the cell byte
// free, and a row outside the pattern would stall its walk over the sorted cells. A volume of -1
// means none.
bool cells_valid(const S3mPattern& pattern) {
    return std::all_of(pattern.cells.begin(), pattern.cells.end(), [](const S3mCell& cell) {
        return cell.row >= 0 && cell.row < S3M_ROWS && cell.channel >= 0 && cell.channel < S3M_CHANNELS &&
               cell.volume >= -1 && cell.volume <= 64;
    });
}

// The packed rows of a pattern: per row its cells, then a 0 byte.
std::vector<uint8_t> pack(const S3mPattern& pattern) {
    // Ready-made packed bytes take precedence over the cells and are passed through unchanged.
    if (!pattern.raw.empty()) return pattern.raw;
    std::vector<const S3mCell*> cells;
    for (const S3mCell& cell : pattern.cells) cells.push_back(&cell);
    // Cells may come in any order; the stable sort groups them by row and keeps the given order
    // within a row.
    std::stable_sort(cells.begin(), cells.end(), [](const S3mCell* a, const S3mCell* b) { return a->row < b->row; });
    ByteWriter out;
    size_t next = 0;
    for (int row = 0; row < S3M_ROWS; ++row) {
        for (; next < cells.size() && cells[next]->row == row; ++next) {
            const S3mCell& cell = *cells[next];
            // Note and instrument share one flag, so if either is set both bytes are written.
            const bool has_note = cell.note != S3M_NO_NOTE || cell.instrument != 0;
            // Volume 0 is a real value and is written; a test for nonzero would lose it.
            const bool has_volume = cell.volume >= 0;
            const bool has_command = cell.command != 0;
            // An empty cell has to be skipped: on channel 0 its byte would be 0, which ends the
            // row.
            if (!has_note && !has_volume && !has_command) continue;
            // Channel 3 with a note and a volume gives 0x03 | 0x20 | 0x40 = 0x63, followed by
            // note, instrument and volume.
            out.u8(static_cast<uint8_t>(cell.channel | (has_note ? 0x20 : 0) | (has_volume ? 0x40 : 0) |
                                        (has_command ? 0x80 : 0)));
            if (has_note) {
                out.u8(cell.note);
                out.u8(cell.instrument);
            }
            if (has_volume) out.u8(static_cast<uint8_t>(cell.volume));
            if (has_command) {
                out.u8(cell.command);
                out.u8(cell.info);
            }
        }
        out.u8(0);
    }
    return out.data();
}

// Counted in samples, not bytes: 1000 16-bit values give 1000 although they take 2000 bytes.
uint32_t sample_length(const S3mSample& sample) {
    return static_cast<uint32_t>(sample.pcm16.empty() ? sample.pcm.size() : sample.pcm16.size());
}

// Emits the fixed 96 bytes up to the order list. `orders` is the count after padding, which can be
// one more than the module holds.
void append_header(const S3mModule& module, size_t orders, ByteWriter& out) {
    text(out, module.name, 28);
    out.u8(kEndOfFile);
    out.u8(kModuleType);
    out.zeros(2);
    out.u16(static_cast<uint16_t>(orders));
    out.u16(static_cast<uint16_t>(module.samples.size()));
    out.u16(static_cast<uint16_t>(module.patterns.size()));
    out.u16(module.flags);
    out.u16(module.version);
    out.u16(kUnsignedSamples);
    out.fourcc("SCRM");
    out.u8(module.global_volume);
    out.u8(module.speed);
    out.u8(module.tempo);
    // The low seven bits hold the volume and the top bit means stereo: 0x30 becomes 0xB0 unless
    // the module is mono.
    out.u8(static_cast<uint8_t>((module.master_volume & 0x7F) | (module.mono ? 0 : kStereo)));
    out.u8(kUltraClick);
    out.u8(module.pan_table ? kDefaultPanMarker : 0);
    out.zeros(8);
    out.u16(0);  // no special block
    for (int c = 0; c < S3M_CHANNELS; ++c) {
        out.u8(c < static_cast<int>(module.channel_settings.size()) ? module.channel_settings[c] : kUnusedChannel);
    }
}

// Emits 80 bytes, exactly five paragraphs. An empty slot gets type 0 and length 0 but keeps its
// names, volume and loop fields.
void append_sample_header(const S3mSample& sample, ByteWriter& out) {
    const uint32_t length = sample_length(sample);
    const bool used = !sample.empty && length > 0;
    out.u8(sample.empty ? 0 : kSampleType);
    text(out, sample.file_name, 12);
    out.zeros(3);  // data offset, patched once known
    out.u32(sample.empty ? 0 : length);
    out.u32(sample.loop_start);
    out.u32(sample.loop_end);
    out.u8(sample.volume);
    out.u8(0);
    out.u8(0);  // not packed
    out.u8(static_cast<uint8_t>((sample.looped ? kLoopFlag : 0) | (sample.pcm16.empty() ? 0 : k16BitFlag)));
    out.u32(sample.c2_rate);
    out.zeros(4);
    out.u16(used ? kGusAddress : 0);
    out.u16(0);
    out.u32(0);
    text(out, sample.name, 28);
    out.fourcc(sample.empty ? "\0\0\0\0" : "SCRS");
}

// Unsigned, as the header's ffi says.
void append_sample_data(const S3mSample& sample, ByteWriter& out) {
    // Shifts -128..127 to 0..255, and the next line -32768..32767 to 0..65535; the sums are made
    // in int, so they don't overflow.
    for (int8_t value : sample.pcm) out.u8(static_cast<uint8_t>(value + 128));
    for (int16_t value : sample.pcm16) out.u16(static_cast<uint16_t>(value + 32768));
}

}  // namespace

std::vector<uint8_t> s3m_stereo_channels(int count) {
    std::vector<uint8_t> settings;
    // Even channels take the left settings from 0 and odd ones the right settings from 8: a count
    // of 4 gives 0, 8, 1, 9. Counts above 16 stop at 16.
    for (int c = 0; c < count && c < 16; ++c) settings.push_back(static_cast<uint8_t>(c % 2 ? 8 + c / 2 : c / 2));
    return settings;
}

bool build_s3m(const S3mModule& module, ByteWriter& out, S3mLayout* layout) {
    if (module.orders.size() > kMaxOrders) return false;
    if (!std::all_of(module.patterns.begin(), module.patterns.end(), cells_valid)) return false;
    std::vector<std::vector<uint8_t>> packed;
    for (const S3mPattern& pattern : module.patterns) {
        packed.push_back(pack(pattern));
        // The stored u16 length includes its own two bytes, hence the 2 here and where the pattern
        // is written.
        if (packed.back().size() + 2 > 0xFFFF) return false;
    }
    // The tracker keeps an even number of orders; an end entry pads.
    std::vector<uint8_t> orders = module.orders;
    // Comes after the limit check, so 255 orders are accepted and become 256.
    if (orders.size() % 2) orders.push_back(S3M_ORDER_END);

    ByteWriter file;
    S3mLayout where;
    append_header(module, orders.size(), file);
    file.bytes(orders.data(), orders.size());
    where.instrument_pointers = file.size();
    // Reserves the table, as the headers it points to have no position yet; the pattern table
    // below works the same way.
    file.zeros(2 * module.samples.size());
    where.pattern_pointers = file.size();
    file.zeros(2 * module.patterns.size());
    // Readers that go by the version take these 32 bytes as pans whatever
    // the marker says, so a module of that version always has them.
    if (module.pan_table || module.version > kLastVersionWithoutPans) {
        std::vector<uint8_t> pans = module.pan_table.value_or(std::vector<uint8_t>{});
        // Forces exactly 32 bytes: a missing table becomes zeros, a short one is filled and a long
        // one cut.
        pans.resize(S3M_CHANNELS, 0);
        file.bytes(pans.data(), pans.size());
    }
    for (const S3mSample& sample : module.samples) {
        pad_to_paragraph(file);
        where.sample_headers.push_back(file.size());
        append_sample_header(sample, file);
    }
    for (const std::vector<uint8_t>& bytes : packed) {
        pad_to_paragraph(file);
        where.patterns.push_back(file.size());
        file.u16(static_cast<uint16_t>(bytes.size() + 2));
        file.bytes(bytes.data(), bytes.size());
    }
    for (const S3mSample& sample : module.samples) {
        pad_to_paragraph(file);
        where.sample_data.push_back(file.size());
        // An empty sample still has a position recorded above, which keeps where.sample_data
        // parallel to module.samples for the patching loop.
        if (!sample.empty) append_sample_data(sample, file);
    }
    pad_to_paragraph(file);
    // Every sample starts within the file, so this one check keeps all data offsets within 24
    // bits.
    if (file.size() / kParagraph > kMaxParagraph) return false;

    std::vector<uint8_t> bytes = file.data();
    for (size_t i = 0; i < module.samples.size(); ++i) {
        // Sixteen bits of paragraphs reach just under 1 MiB, so headers beyond that can't be
        // addressed. Returning here still leaves `out` and `layout` untouched.
        if (where.sample_headers[i] / kParagraph > kMaxPointer) return false;
        patch_u16(bytes, where.instrument_pointers + 2 * i, static_cast<uint16_t>(where.sample_headers[i] / kParagraph));
        const size_t data = where.sample_data[i] / kParagraph;
        // The high byte comes first, then the low word in little-endian order: data at 0x123450 is
        // paragraph 0x12345, stored as 01 45 23.
        bytes[where.sample_headers[i] + 0x0D] = static_cast<uint8_t>(data >> 16);
        patch_u16(bytes, where.sample_headers[i] + 0x0E, static_cast<uint16_t>(data));
    }
    for (size_t i = 0; i < module.patterns.size(); ++i) {
        if (where.patterns[i] / kParagraph > kMaxPointer) return false;
        patch_u16(bytes, where.pattern_pointers + 2 * i, static_cast<uint16_t>(where.patterns[i] / kParagraph));
    }
    out.bytes(bytes.data(), bytes.size());
    // These positions count from the start of the module, not from the start of whatever `out`
    // already held.
    if (layout) *layout = where;
    return true;
}

bool save_s3m(const std::string& path, const S3mModule& module) {
    ByteWriter out;
    return build_s3m(module, out) && out.save(path);
}
