// Any bytes as an S3M module, loaded as the music stream loads it; a song
// the loader lets through is selected, started and rendered for 2 s in each
// interpolation mode, then unloaded. Each render must keep to the bytes it
// was asked for, and the engine's memory must come back to where it was.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/music/s3m_loader.h"
#include "engine/music/song_player.h"
#include "fuzz_engine.h"
#include "fuzz_file.h"

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kChunk = 17640;  // one refill segment
constexpr u32 kGuard = 64;
constexpr u8 kGamesFormat = ZQ_FORMAT_SIGNED | ZQ_FORMAT_16BIT | ZQ_FORMAT_STEREO;

void play_two_seconds(u8 mode) {
    zq_song_set_params(0x20000, kRate, static_cast<u8>(kGamesFormat | mode << ZQ_FORMAT_MODE_SHIFT), 0, 0, 0x100,
                       0x80);
    zq_song_restart();
    static std::vector<u8> buffer(kChunk + kGuard);
    for (u32 done = 0; done < 2 * kRate * 4; done += kChunk) {
        std::fill(buffer.begin() + kChunk, buffer.end(), 0xA5);
        zq_song_render(buffer.data(), kChunk);
        for (u32 i = kChunk; i < buffer.size(); ++i) {
            if (buffer[i] != 0xA5) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_write_input(data, size, ".s3m");
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    const s32 before = zq_mem_total();
    zq_s3m_install();
    if (zq_song_init(16, 1, 1, 0, 0, 8, 360) != 0) __builtin_trap();
    if (SongHeader* song = zq_s3m_load(path.c_str())) {
        zq_song_register(0, song);
        if (zq_song_select(0) != 0) __builtin_trap();
        for (u8 mode = 0; mode < 3; ++mode) play_two_seconds(mode);
        zq_song_deselect();
        zq_s3m_unload(0);
    }
    zq_song_free_pools();
    zq_song_shutdown();
    if (zq_mem_total() != before) __builtin_trap();
    fuzz_engine_stop();
    std::remove(path.c_str());
    return 0;
}
