/*
 * Packs sprite frames into one file of run-length coded images. build_spk first encodes every
 * frame into its own buffer through encode_sprite_rle, so an unusable frame is found before
 * anything is written and the data sizes are known for the headers that come ahead of the data.
 * save_spk builds the pack in memory and saves it only if the build succeeded.
 */
#include "spk_writer.h"

namespace {

constexpr int kMaxSide = 1024;  // the pack reader refuses anything larger
constexpr int kMaxRun = 127;
constexpr uint8_t kTransparentRun = 0x80;
constexpr size_t kMaxImages = 65535;

// The unchecked indexing and the narrowing casts further down rely on these tests: one pixel and
// one mask byte per position, sizes that fit u16 and hot spots that fit s16.
bool frame_is_usable(const SpriteFrame& frame) {
    if (frame.width < 1 || frame.width > kMaxSide || frame.height < 1 || frame.height > kMaxSide) return false;
    if (frame.hotspot_x < INT16_MIN || frame.hotspot_x > INT16_MAX) return false;
    if (frame.hotspot_y < INT16_MIN || frame.hotspot_y > INT16_MAX) return false;
    const size_t area = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (frame.pixels.size() != area) return false;
    if (!frame.opaque.empty() && frame.opaque.size() != area) return false;
    return frame.transparent_key >= -1 && frame.transparent_key <= 255;
}

// A mask overrides the key. The key is compared as an int, so -1 matches no pixel byte.
bool pixel_is_drawn(const SpriteFrame& frame, size_t index) {
    if (!frame.opaque.empty()) return frame.opaque[index] != 0;
    return static_cast<int>(frame.pixels[index]) != frame.transparent_key;
}

}  // namespace

bool encode_sprite_rle(const SpriteFrame& frame, std::vector<uint8_t>& out) {
    if (!frame_is_usable(frame)) return false;
    for (int row = 0; row < frame.height; ++row) {
        const size_t row_start = static_cast<size_t>(row) * static_cast<size_t>(frame.width);
        int x = 0;
        while (x < frame.width) {
            const bool drawn = pixel_is_drawn(frame, row_start + x);
            // The count must fit the low seven bits of the control byte, so a drawn row of 300
            // pixels becomes runs of 127, 127 and 46.
            int run = 1;
            while (x + run < frame.width && run < kMaxRun && pixel_is_drawn(frame, row_start + x + run) == drawn) ++run;
            if (drawn) {
                out.push_back(static_cast<uint8_t>(run));
                out.insert(out.end(), frame.pixels.begin() + row_start + x, frame.pixels.begin() + row_start + x + run);
            } else {
                // Five holes become the single byte 0x85, with no pixel bytes after it.
                out.push_back(static_cast<uint8_t>(kTransparentRun | run));
            }
            x += run;
        }
    }
    return true;
}

bool build_spk(std::span<const SpriteFrame> frames, ByteWriter& out) {
    if (frames.empty() || frames.size() > kMaxImages) return false;
    std::vector<std::vector<uint8_t>> encoded(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!encode_sprite_rle(frames[i], encoded[i])) return false;
        if (encoded[i].size() > UINT32_MAX) return false;
    }
    out.u16(static_cast<uint16_t>(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        out.u16(static_cast<uint16_t>(frames[i].width));
        out.u16(static_cast<uint16_t>(frames[i].height));
        out.i16(static_cast<int16_t>(frames[i].hotspot_x));
        out.i16(static_cast<int16_t>(frames[i].hotspot_y));
        out.u32(static_cast<uint32_t>(encoded[i].size()));
        out.zeros(4);
    }
    // The headers store sizes but no offsets, so the data must follow in header order.
    for (const std::vector<uint8_t>& data : encoded) out.bytes(data.data(), data.size());
    return true;
}

bool save_spk(const std::string& path, std::span<const SpriteFrame> frames) {
    ByteWriter out;
    return build_spk(frames, out) && out.save(path);
}
