// Makes the platform layer's text font from an X11 bitmap font in PCF form
// (gzip-compressed as fonts are installed), at build time:
//     gen_ui_font FONT.pcf.gz OUTPUT.inc WIDTH HEIGHT ASCENT
// The font must be a character-cell font of WIDTH x HEIGHT cells with
// ASCENT rows above the baseline, encoded in ISO 8859-1. The output is the
// body of a C++ array: one row of HEIGHT bytes per character 32..255, each
// byte a glyph row with bit 7 as its leftmost pixel. Characters the font
// lacks are left blank.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 255;

// Table types as they stand in the file's table of contents.
enum : uint32_t { kMetrics = 4, kBitmaps = 8, kEncodings = 32 };
// Bits of a table's format word. The byte order bit also governs how that table's own numbers are
// read; the bit order bit matters to bitmap data alone.
enum : uint32_t { kMsbByte = 4, kMsbBit = 8, kCompressedMetrics = 0x100 };

// `left` and `right` are the bitmap's edges measured from the character's origin, `ascent` and
// `descent` its rows above and below the baseline. `width` is the advance to the next character,
// which may differ from right - left.
struct Glyph {
    int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

// Returns false so that a caller can report and give up in one expression, as in `ok_ ||
// fail(...)`.
bool fail(const std::string& why) {
    std::fprintf(stderr, "gen_ui_font: %s\n", why.c_str());
    return false;
}

// gzread returns 0 at the end of the data and a negative number on an error, so the last `n` tells
// the two apart after the loop.
bool read_gzip(const char* path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return fail(std::string("cannot open ") + path);
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    gzclose(f);
    return n == 0 || fail(std::string("cannot read ") + path);
}

// Reads the font's tables; every offset is checked against the file.
class Pcf {
public:
    explicit Pcf(std::vector<uint8_t> bytes) : d_(std::move(bytes)) {}

    bool load() {
        if (d_.size() < 8 || d_[0] != 1 || d_[1] != 'f' || d_[2] != 'c' || d_[3] != 'p')
            return fail("not a PCF font");
        size_t count = le32(4);
        // The count comes from the file, so the loop also ends when an entry lies past the end and
        // le32 clears ok_.
        for (size_t i = 0; i < count && ok_; ++i) {
            // Entries of 16 bytes follow the 8-byte header, with the type first and the offset in
            // the last four bytes. Entry 2 starts at byte 40 and its offset is at 52.
            const size_t entry = 8 + 16 * i;
            const uint32_t type = le32(entry), offset = le32(entry + 12);
            if (type == kMetrics) metrics_at_ = offset;
            if (type == kBitmaps) bitmaps_at_ = offset;
            if (type == kEncodings) encodings_at_ = offset;
        }
        // Zero can stand for a table not found, because offset 0 is the file header.
        if (!ok_ || !metrics_at_ || !bitmaps_at_ || !encodings_at_) return fail("missing PCF tables");
        // The metrics must come first: they set the number of glyphs, against which the encodings
        // and the bitmap count are checked.
        return read_metrics() && read_encodings() && read_bitmaps();
    }

    // Gives -1 for a character without a glyph. `ch` must not be negative.
    int glyph_of(int ch) const { return ch < (int)char_to_glyph_.size() ? char_to_glyph_[ch] : -1; }
    const Glyph& metrics(int g) const { return glyphs_[g]; }
    // `x` and `y` count from the top left corner of the glyph's own bitmap, not of the cell; `g`
    // must be an index that glyph_of returned.
    bool pixel(int g, int x, int y) const {
        const Glyph& m = glyphs_[g];
        // Rows are padded to a multiple of pad_ bytes. A glyph 9 pixels wide with pad_ 4 takes (9
        // + 31) / 32 * 4 = 4 bytes a row.
        const size_t row_bytes = ((size_t)(m.right - m.left) + 8 * pad_ - 1) / (8 * pad_) * pad_;
        size_t byte = (size_t)x / 8;
        // When byte order and bit order differ, the bytes within each scan unit are stored
        // reversed. With unit_ 4, byte 1 is found at 0 + (3 - 1) = 2.
        if (unit_ > 1 && ((bitmap_format_ & kMsbByte) != 0) != ((bitmap_format_ & kMsbBit) != 0))
            byte = byte / unit_ * unit_ + (unit_ - 1 - byte % unit_);
        const size_t at = bitmap_data_ + offsets_[g] + (size_t)y * row_bytes + byte;
        if (at >= d_.size()) return false;
        const int bit = (bitmap_format_ & kMsbBit) ? 7 - x % 8 : x % 8;
        return (d_[at] >> bit) & 1;
    }
    bool ok() const { return ok_; }

private:
    // A read past the end yields 0 and clears ok_, which is never set again. Callers can therefore
    // read several fields and test ok_ once afterwards.
    uint32_t le32(size_t at) {
        if (at + 4 > d_.size()) return ok_ = false, 0;
        return d_[at] | d_[at + 1] << 8 | d_[at + 2] << 16 | (uint32_t)d_[at + 3] << 24;
    }
    // Reads in the byte order `format` asks for. The format word itself is always little-endian,
    // which is why the tables fetch it with le32.
    uint32_t u32(size_t at, uint32_t format) {
        if (!(format & kMsbByte)) return le32(at);
        if (at + 4 > d_.size()) return ok_ = false, 0;
        return (uint32_t)d_[at] << 24 | d_[at + 1] << 16 | d_[at + 2] << 8 | d_[at + 3];
    }
    int u16(size_t at, uint32_t format) {
        if (at + 2 > d_.size()) return ok_ = false, 0;
        return (format & kMsbByte) ? d_[at] << 8 | d_[at + 1] : d_[at] | d_[at + 1] << 8;
    }
    // The cast restores the sign: 0xFFFE becomes -2.
    int s16(size_t at, uint32_t format) { return (int16_t)u16(at, format); }
    int u8(size_t at) {
        if (at >= d_.size()) return ok_ = false, 0;
        return d_[at];
    }

    bool read_metrics() {
        const uint32_t format = le32(metrics_at_);
        size_t at = metrics_at_ + 4;
        const bool compressed = format & kCompressedMetrics;
        const size_t count = compressed ? (size_t)u16(at, format) : u32(at, format);
        at += compressed ? 2 : 4;
        // The limit keeps a damaged count from asking for a huge allocation in the resize below.
        if (!ok_ || count > 65536) return fail("bad metrics table");
        glyphs_.resize(count);
        for (Glyph& g : glyphs_) {
            if (compressed) {
                // Compressed metrics are single bytes offset by 0x80, so 0x86 means 6 and 0x7F
                // means -1.
                g = {u8(at) - 0x80, u8(at + 1) - 0x80, u8(at + 2) - 0x80, u8(at + 3) - 0x80, u8(at + 4) - 0x80};
                at += 5;
            } else {
                g = {s16(at, format), s16(at + 2, format), s16(at + 4, format), s16(at + 6, format),
                     s16(at + 8, format)};
                // The record has a sixth 16-bit field, the attributes, which is skipped: five
                // fields are read but the step is 12 bytes.
                at += 12;
            }
        }
        return ok_ || fail("truncated metrics");
    }

    bool read_encodings() {
        const uint32_t format = le32(encodings_at_);
        const size_t at = encodings_at_ + 4;
        const int min2 = u16(at, format), max2 = u16(at + 2, format);
        const int min1 = u16(at + 4, format), max1 = u16(at + 6, format);
        // `min1` and `max1` bound the high byte of two-byte codes; both must be 0 for a character
        // code to be a single byte.
        if (!ok_ || min1 != 0 || max1 != 0 || max2 < min2) return fail("not a single-byte font");
        char_to_glyph_.assign(256, -1);
        for (int ch = min2; ch <= max2 && ch < 256; ++ch) {
            // The index list begins 10 bytes in, after the four bounds and the default character.
            // With min2 at 32, character 65 is read at `at` + 10 + 66.
            const int g = u16(at + 10 + 2 * (size_t)(ch - min2), format);
            // 0xFFFF marks a character without a glyph. Indices beyond the metrics are dropped
            // too, so what glyph_of returns is either -1 or valid for glyphs_ and offsets_.
            if (g != 0xFFFF && g < (int)glyphs_.size()) char_to_glyph_[ch] = g;
        }
        return ok_ || fail("truncated encodings");
    }

    bool read_bitmaps() {
        bitmap_format_ = le32(bitmaps_at_);
        const size_t count = u32(bitmaps_at_ + 4, bitmap_format_);
        if (!ok_ || count != glyphs_.size()) return fail("bitmap count differs from the metrics");
        offsets_.resize(count);
        for (size_t i = 0; i < count; ++i) offsets_[i] = u32(bitmaps_at_ + 8 + 4 * i, bitmap_format_);
        // The format stores powers of two: 2 in the lowest two bits means rows padded to 4 bytes.
        // Bits 4 and 5 give the scan unit in the same way.
        pad_ = 1u << (bitmap_format_ & 3);
        unit_ = 1u << ((bitmap_format_ >> 4) & 3);
        // The pixels follow the format, the count, one offset per glyph and four 32-bit total
        // sizes, one for each possible padding; those are the 16 bytes.
        bitmap_data_ = bitmaps_at_ + 8 + 4 * count + 16;
        return ok_ || fail("truncated bitmaps");
    }

    std::vector<uint8_t> d_;
    // Cleared by the first read outside the file.
    bool ok_ = true;
    size_t metrics_at_ = 0, bitmaps_at_ = 0, encodings_at_ = 0;
    std::vector<Glyph> glyphs_;
    std::vector<int> char_to_glyph_;
    std::vector<uint32_t> offsets_;
    uint32_t bitmap_format_ = 0, pad_ = 1, unit_ = 1;
    size_t bitmap_data_ = 0;
};

// One character's cell rows; false when its glyph leaves the cell.
bool cell_rows(const Pcf& font, int ch, int width, int height, int ascent, std::vector<uint8_t>& rows) {
    rows.assign((size_t)height, 0);
    const int g = font.glyph_of(ch);
    if (g < 0) return true;
    const Glyph& m = font.metrics(g);
    if (m.width != width) return fail("character " + std::to_string(ch) + " is not " + std::to_string(width) + " wide");
    for (int y = 0; y < m.ascent + m.descent; ++y)
        for (int x = 0; x < m.right - m.left; ++x) {
            if (!font.pixel(g, x, y)) continue;
            // Lines the glyph's baseline up with the cell's. With `ascent` 12 and a glyph ascent
            // of 9, the glyph's top row lands in cell row 3.
            const int cx = m.left + x, cy = ascent - m.ascent + y;
            // Only set pixels are tested, so a blank margin may reach outside the cell. The limit
            // of 8 holds whatever `width` is, because a row is one byte.
            if (cx < 0 || cx >= width || cx >= 8 || cy < 0 || cy >= height)
                return fail("character " + std::to_string(ch) + " leaves its cell");
            rows[(size_t)cy] |= (uint8_t)(0x80 >> cx);
        }
    return font.ok();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: gen_ui_font FONT.pcf.gz OUTPUT.inc WIDTH HEIGHT ASCENT\n");
        return 1;
    }
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]), ascent = std::atoi(argv[5]);
    std::vector<uint8_t> bytes;
    if (!read_gzip(argv[1], bytes)) return 1;
    Pcf font(std::move(bytes));
    if (!font.load()) return 1;
    // The whole text is built before the output is opened, so a font that is refused leaves an
    // earlier output file as it was.
    std::string out = "// Made by gen_ui_font from " + std::string(argv[1]) + ".\n";
    std::vector<uint8_t> rows;
    for (int ch = kFirstChar; ch <= kLastChar; ++ch) {
        if (!cell_rows(font, ch, width, height, ascent, rows)) return 1;
        out += "{";
        for (const uint8_t r : rows) out += std::to_string(r) + ",";
        out += "},\n";
    }
    FILE* f = std::fopen(argv[2], "wb");
    // fclose is checked as well, since buffered data may fail to reach the disk only then.
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "gen_ui_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
