// Any bytes as a sequence of song player calls on a small song whose one
// track is the input's tail: selects and deselects, parameters with their
// keep sentinels and any values, restarts, renders of any size, new
// initialisations, freed pools. Renders must keep to the bytes they were
// asked for, whatever state the calls left the player in.
//
// Input: byte 0 gives the number of call bytes that follow; the rest is the
// track's event stream.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/music/song_player.h"
#include "fuzz_engine.h"

namespace {

constexpr u32 kGuard = 64;

// The song: one looped instrument, one pattern whose channels 0 and 3 play
// the input's stream, an order list with a marker and an end, and a small
// effect memory of its own shape.
struct FuzzSong {
    std::vector<s8> sample;
    SongInstrument instrument{};
    SongInstrument* instruments[1] = {};
    std::vector<u8> stream;
    SongTrack tracks[2] = {};
    SongTrack* track_list[2] = {};
    MixNode node{ZQ_NODE_OUTPUT, 0, 0, 0, 0, nullptr};
    InstrumentMap map{0, 1, &node};
    InstrumentMap* maps[1] = {&map};
    u16 orders[4] = {0, ZQ_ORDER_MARKER, 0, ZQ_ORDER_END};
    u8 volumes[16], pans[16];
    u16 memory_lists[11] = {2, 0x24, 0x25, 1, 0x27, 3, 0x21, 0x24, 0x25, 1, 0x27};
    EffectMemoryTable memory{2, 11, memory_lists};
    SongInfo info{};
    SongHeader header{};

    FuzzSong(const u8* data, size_t size) : stream(data, data + size) {
        for (int i = 0; i < 96; ++i) sample.push_back(static_cast<s8>(i * 5 - 128));
        instrument.data = sample.data();
        instrument.length = 96;
        instrument.loop_start = 32;
        instrument.loop_end = 96;
        instrument.flags = 0x80 | ZQ_INSTRUMENT_LOOPED;
        instrument.volume = 128;
        instrument.base_rate = 8363;
        instrument.global_volume = 128;
        instruments[0] = &instrument;
        for (int c = 0; c < 2; ++c) {
            tracks[c] = SongTrack{0, static_cast<u8>(c * 3), stream.data(), static_cast<u32>(stream.size())};
            track_list[c] = &tracks[c];
        }
        memset(volumes, 128, sizeof volumes);
        for (int c = 0; c < 16; ++c) pans[c] = static_cast<u8>(c * 8);
        info.master_volume = 64;
        info.speed = 36;
        info.tick_period = 4800000;
        info.pan_depth = 0x80;
        info.channel_mode = 0x0C;
        info.order_count = 4;
        info.last_default_channel = 15;
        info.default_volumes = volumes;
        info.default_pans = pans;
        info.orders = orders;
        info.effect_memory = &memory;
        header.info = &info;
        header.instrument_count = 1;
        header.track_count = 2;
        header.map_count = 1;
        header.instruments = instruments;
        header.tracks = track_list;
        header.maps = maps;
    }
};

// The call bytes, read one value at a time (zeros once they run out).
struct Calls {
    const u8* at;
    const u8* end;
    u8 byte() { return at < end ? *at++ : 0; }
    u16 word() { return static_cast<u16>(byte() | byte() << 8); }
    u32 volume() {
        const u8 kind = byte();
        return kind < 64 ? ZQ_SONG_KEEP_VOLUME : static_cast<u32>(word()) << (kind & 3) * 2;
    }
    // A 16-bit value, or its keep sentinel.
    u16 kept_or(u16 value) { return byte() & 1 ? ZQ_SONG_KEEP : value; }
};

void render(u32 bytes) {
    static std::vector<u8> buffer;
    buffer.assign(bytes + kGuard, 0xA5);
    zq_song_render(buffer.data(), bytes);
    for (u32 i = bytes; i < buffer.size(); ++i) {
        if (buffer[i] != 0xA5) __builtin_trap();
    }
}

void run(Calls& calls, SongHeader* song) {
    while (calls.at < calls.end) {
        switch (calls.byte() % 9) {
            case 0: zq_song_select(calls.byte() % 2); break;
            case 1: zq_song_deselect(); break;
            case 2: zq_song_restart(); break;
            case 3: {
                const u32 volume = calls.volume();
                const u16 rate = calls.kept_or(calls.word());
                const u8 format = calls.byte();
                const u16 order = calls.kept_or(calls.byte() % 8);
                const u16 row = calls.kept_or(calls.byte() % 80);
                const u16 separation = calls.kept_or(calls.word());
                const u16 bias = calls.kept_or(calls.byte());
                zq_song_set_params(volume, rate, format, order, row, separation, bias);
                break;
            }
            case 4: {
                // At most two seconds of audio a call, whatever the rate.
                const u32 frames = calls.word() % (2 * static_cast<u32>(zq_song.rate) + 1);
                render(frames * 4 + calls.byte() % 4);
                break;
            }
            case 5: zq_song_register(calls.byte() % 2, calls.byte() & 1 ? song : nullptr); break;
            case 6:
                zq_song_init(calls.byte() % 40, calls.byte() % 3, calls.byte() % 3, 0, 0, calls.byte() % 60,
                             calls.word() % 1200);
                break;
            case 7: zq_song_free_pools(); break;
            default: zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT, ZQ_SONG_KEEP,
                                        ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t call_bytes = std::min<size_t>(data[0], size - 1);
    FuzzSong song(data + 1 + call_bytes, size - 1 - call_bytes);
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    const s32 before = zq_mem_total();
    static const SongCallbacks callbacks{[](u32 size, void** block, void** handle) { *block = *handle = zq_mem_malloc(size); },
                                         nullptr, [](void* handle) { zq_mem_free(handle); }, {}};
    zq_song_set_callbacks(&callbacks);
    zq_song_init(16, 1, 1, 0, 0, 8, 360);
    zq_song_register(0, &song.header);
    zq_song_select(0);
    zq_song_set_params(0x20000, 44100, 0x13, 0, 0, 0x100, 0x80);
    zq_song_restart();
    Calls calls{data + 1, data + 1 + call_bytes};
    run(calls, &song.header);
    render(17640);
    zq_song_deselect();
    zq_song_register(0, nullptr);
    zq_song_register(1, nullptr);
    zq_song_free_pools();
    zq_song_shutdown();
    if (zq_mem_total() != before) __builtin_trap();
    fuzz_engine_stop();
    return 0;
}
