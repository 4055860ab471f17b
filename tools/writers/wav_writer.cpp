/*
 * Wraps raw PCM bytes in a WAV header. build_wav settles every size and check before its first
 * write, and save_wav saves only a completed build.
 */
#include "wav_writer.h"

namespace {

constexpr uint32_t kFormatChunkBytes = 16;
constexpr uint16_t kFormatPcm = 1;
constexpr uint64_t kMaxDataBytes = 0x7FFF0000;

}  // namespace

bool build_wav(const WavSound& sound, ByteWriter& out) {
    if ((sound.channels != 1 && sound.channels != 2) || (sound.bits != 8 && sound.bits != 16) || sound.rate == 0)
        return false;
    const uint32_t block_align = static_cast<uint32_t>(sound.channels * sound.bits / 8);
    // Computed in 64 bits so that a product too large for the u32 field is rejected below instead
    // of wrapping.
    const uint64_t byte_rate = static_cast<uint64_t>(sound.rate) * block_align;
    const size_t data_bytes = sound.samples.size();
    if (data_bytes % block_align != 0 || data_bytes > kMaxDataBytes || byte_rate > UINT32_MAX) return false;
    const uint32_t pad = static_cast<uint32_t>(data_bytes & 1);

    out.fourcc("RIFF");
    // Counts all that follows this field, pad included: 5 data bytes give 4 + 24 + (8 + 5 + 1) =
    // 42.
    out.u32(static_cast<uint32_t>(4 + (8 + kFormatChunkBytes) + (8 + data_bytes + pad)));
    out.fourcc("WAVE");

    out.fourcc("fmt ");
    out.u32(kFormatChunkBytes);
    out.u16(kFormatPcm);
    out.u16(static_cast<uint16_t>(sound.channels));
    out.u32(sound.rate);
    out.u32(static_cast<uint32_t>(byte_rate));
    out.u16(static_cast<uint16_t>(block_align));
    out.u16(static_cast<uint16_t>(sound.bits));

    out.fourcc("data");
    // The chunk's own size leaves the pad byte out, unlike the RIFF size above.
    out.u32(static_cast<uint32_t>(data_bytes));
    out.bytes(sound.samples.data(), data_bytes);
    out.zeros(pad);
    return true;
}

bool save_wav(const std::string& path, const WavSound& sound) {
    ByteWriter out;
    return build_wav(sound, out) && out.save(path);
}
