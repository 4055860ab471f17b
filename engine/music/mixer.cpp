// The software mixer. See mixer.h.
//
// A block is mixed voice by voice into 32-bit stereo accumulators: the first
// voice that reaches a buffer in a block stores into it, later ones add, so
// no buffer is cleared that a voice is about to fill. The inner loops are
// templates over the sample format, the interpolation mode and store/add,
// gathered in two tables indexed as the voice's interpolation class and
// sample format select.
#include "engine/music/mixer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr u32 kWholeStep = 0x10000;      // a step of one source sample per frame
constexpr u32 kNoMap = 0xFFFFFFFF;       // a map id no map has
constexpr s32 kRampStep = 2560;          // a releasing voice moves this far towards 0 per frame
constexpr s32 kPeriodClock = 14317056;   // period x frequency
constexpr u8 kOpVibrato = ZQ_OP_COMMAND + 8;      // H
constexpr u8 kOpFineVibrato = ZQ_OP_COMMAND + 21; // U

// What one run of an inner loop works on: the voice's place in its sample,
// its gains for the block and its history, written back when the run ends.
struct MixRun {
    const s8* data;
    u32 position;
    u32 fraction;
    u32 step;
    s32 gain[2];      // left, right
    s32 prev1[2];     // the source sample before the current one, per side
    s32 prev2[2];     // and the one before that
    s32 last[2];      // what the last frame added
};

using MixLoop = void (*)(MixRun& run, s32* acc, u32 frames);

// Sample formats: 8-bit mono, 16-bit mono, 8-bit stereo, 16-bit stereo
// (little-endian, left first). `kShift` brings a 16-bit product to the
// scale of an 8-bit one.
template <bool kSixteen, bool kStereo>
struct Source {
    static constexpr int kShift = kSixteen ? 8 : 0;
    static constexpr bool kTwoSides = kStereo;
    static int64_t read(const s8* data, uint64_t index, int side) {
        const uint64_t item = (kStereo ? index * 2 + side : index) * (kSixteen ? 2 : 1);
        if constexpr (kSixteen)
            return static_cast<s16>(static_cast<u8>(data[item]) | static_cast<u16>(data[item + 1]) << 8);
        else
            return data[item];
    }
};

// The value between the previous source sample p1 and the current one s0 at
// fraction t, times 65536: the line through them (mode 1), or the parabola
// through p2, p1 and s0 (mode 2), so the value lands on each source sample.
template <int kMode>
inline int64_t interpolate(int64_t s0, int64_t p1, int64_t p2, int64_t t) {
    if constexpr (kMode == 1) return p1 * 65536 + (s0 - p1) * t;
    return p1 * 65536 + (p1 - p2) * t + (((s0 - 2 * p1 + p2) * (t * (t + 65536))) >> 17);
}

inline void put(s32* acc, int64_t value, bool store) {
    *acc = store ? static_cast<s32>(value) : static_cast<s32>(static_cast<u32>(*acc) + static_cast<u32>(value));
}

// Mode 0 takes the source sample under the position; modes 1 and 2 (only
// for steps below one sample) interpolate, one source sample behind. The
// per-frame work stays in 64-bit registers: no widening inside the loop.
//
// An interpolating run starts from the voice's history: until the position
// has moved on by kMode source samples, the samples behind it are the ones
// carried over (the last of a previous run, or of the sound before a loop
// went round). From then on, with steps below one sample, they are simply
// the samples before the position's, so the rest of the run reads them from
// the sample and carries nothing from frame to frame.
template <class Src, int kMode, bool kStore>
void mix_loop(MixRun& run, s32* acc, u32 frames) {
    constexpr int kSides = Src::kTwoSides ? 2 : 1;
    const s8* data = run.data;
    uint64_t pos = static_cast<uint64_t>(run.position) << 16 | run.fraction;
    const uint64_t step = run.step;
    const int64_t gain_l = run.gain[0], gain_r = run.gain[1];
    int64_t p1[2] = {run.prev1[0], run.prev1[1]};
    int64_t p2[2] = {run.prev2[0], run.prev2[1]};
    int64_t s0[2] = {0, 0};
    int64_t out_l = 0, out_r = 0;
    const uint64_t settled = (pos >> 16) + kMode;  // from here the history is the sample's own
    s32* frame = acc;
    s32* const frames_end = acc + 2 * static_cast<size_t>(frames);
    for (; frame != frames_end; frame += 2) {
        const uint64_t index = pos >> 16;
        if (kMode != 0 && index >= settled) break;
        for (int side = 0; side < kSides; ++side) s0[side] = Src::read(data, index, side);
        if constexpr (kMode == 0) {
            out_l = (gain_l * s0[0]) >> Src::kShift;
            out_r = (gain_r * s0[kSides - 1]) >> Src::kShift;
        } else {
            const int64_t t = static_cast<int64_t>(pos & 0xFFFF);
            const int64_t value_l = interpolate<kMode>(s0[0], p1[0], p2[0], t);
            const int64_t value_r = kSides == 2 ? interpolate<kMode>(s0[1], p1[1], p2[1], t) : value_l;
            out_l = (gain_l * value_l) >> (16 + Src::kShift);
            out_r = (gain_r * value_r) >> (16 + Src::kShift);
        }
        put(frame, out_l, kStore);
        put(frame + 1, out_r, kStore);
        pos += step;
        if constexpr (kMode != 0) {
            // Steps below one sample move on by 0 or 1; masks rather than a
            // branch, which would guess wrong at every irregular carry.
            const int64_t moved = -static_cast<int64_t>((pos >> 16) - index);
            for (int side = 0; side < kSides; ++side) {
                if constexpr (kMode == 2) p2[side] ^= (p2[side] ^ p1[side]) & moved;
                p1[side] ^= (p1[side] ^ s0[side]) & moved;
            }
        }
    }
    if constexpr (kMode != 0) {
        if (frame != frames_end) {
            for (; frame != frames_end; frame += 2) {
                const uint64_t index = pos >> 16;
                const int64_t t = static_cast<int64_t>(pos & 0xFFFF);
                int64_t value[2];
                for (int side = 0; side < kSides; ++side) {
                    const int64_t before2 = kMode == 2 ? Src::read(data, index - 2, side) : 0;
                    value[side] = interpolate<kMode>(Src::read(data, index, side), Src::read(data, index - 1, side),
                                                     before2, t);
                }
                out_l = (gain_l * value[0]) >> (16 + Src::kShift);
                out_r = (gain_r * value[kSides - 1]) >> (16 + Src::kShift);
                put(frame, out_l, kStore);
                put(frame + 1, out_r, kStore);
                pos += step;
            }
            const uint64_t index = pos >> 16;
            for (int side = 0; side < kSides; ++side) {
                p1[side] = Src::read(data, index - 1, side);
                if constexpr (kMode == 2) p2[side] = Src::read(data, index - 2, side);
            }
        }
    }
    if constexpr (kSides == 1) s0[1] = s0[0];
    if constexpr (kMode == 0) {
        // An interpolating block that follows starts from the last sample taken.
        if (frames > 0) {
            p1[0] = p2[0] = s0[0];
            p1[1] = p2[1] = s0[1];
        }
    } else {
        if constexpr (kMode == 1) std::copy_n(p1, 2, p2);  // the line keeps no second sample
        if constexpr (kSides == 1) {
            p1[1] = p1[0];
            p2[1] = p2[0];
        }
    }
    run.position = static_cast<u32>(pos >> 16);
    run.fraction = static_cast<u32>(pos) & 0xFFFF;
    for (int side = 0; side < 2; ++side) {
        run.prev1[side] = static_cast<s32>(p1[side]);
        run.prev2[side] = static_cast<s32>(p2[side]);
    }
    if (frames > 0) {
        run.last[0] = static_cast<s32>(out_l);
        run.last[1] = static_cast<s32>(out_r);
    }
}

// The loops of one mode for the four sample formats, indexed by format.
template <int kMode, bool kStore>
constexpr MixLoop kLoopsOfMode[4] = {
    mix_loop<Source<false, false>, kMode, kStore>,
    mix_loop<Source<true, false>, kMode, kStore>,
    mix_loop<Source<false, true>, kMode, kStore>,
    mix_loop<Source<true, true>, kMode, kStore>,
};

template <bool kStore>
constexpr const MixLoop* kLoopsByMode[3] = {kLoopsOfMode<0, kStore>, kLoopsOfMode<1, kStore>, kLoopsOfMode<2, kStore>};

// Per-voice history, sized for the most voices the player takes. Cleared by
// restart and a new sound on the voice; the interpolation part also by a
// format change.
struct VoiceHistory {
    s32 last[2];   // what the voice added to its last frame: a release ramp starts there
    s32 prev1[2];  // the source samples before the current one, for interpolation
    s32 prev2[2];
};
VoiceHistory g_history[ZQ_SONG_MAX_VOICES];

// The loops of the table entry `entry` (interpolation class x 4 + sample
// format, then 12-15 for steps of one sample or more) in interpolation mode
// `mode`: a voice of class c takes mode min(c, mode).
template <bool kStore>
MixLoop loop_for(u32 entry, u32 mode) {
    const u32 voice_class = entry >> 2;
    const u32 loop_mode = voice_class == 3 ? 0 : std::min(voice_class, mode);
    return kLoopsByMode<kStore>[loop_mode][entry & 3];
}

template <bool kStore>
std::array<MixLoop, 16> loops_of_mode(u32 mode) {
    std::array<MixLoop, 16> loops;
    for (u32 entry = 0; entry < 16; ++entry) loops[entry] = loop_for<kStore>(entry, mode);
    return loops;
}

// The inner loops for each table entry, filled by zq_mix_select_loops from
// the output format's interpolation mode (nearest sample until then).
std::array<MixLoop, 16> g_add_loops = loops_of_mode<false>(0);
std::array<MixLoop, 16> g_store_loops = loops_of_mode<true>(0);

// An accumulation buffer of the mix graph and whether a voice wrote it in
// the current block.
struct MixBuffer {
    s32* samples;  // stereo pairs
    bool written;
};

// A node of the mix graph: what it does at the end of a block, and where
// its voices are mixed.
struct GraphNode {
    u16 type;   // ZQ_NODE_OUTPUT converts its buffer; other types do nothing
    u32 buffer;  // index into the graph's buffers
};

// The mix graph of the selected song, built by zq_mix_build_graph from the
// song's maps, all in one tracked block. block == 0: no graph.
struct MixGraph {
    void* memory;          // the tracked block holding everything below
    u32 block;             // frames per mix block
    u32 map_table_size;    // highest map id + 1
    u32* map_first_node;   // per map id: its first node, or kNoMap
    u32 node_count;
    GraphNode* nodes;
    u32 buffer_count;
    MixBuffer* buffers;    // node buffers, then the route buffers
    MixBuffer premix;      // a voice sent along several routes, mixed once
};
MixGraph g_graph;

u32 frame_bytes() {
    return 1u << ((zq_song.format & ZQ_FORMAT_16BIT ? 1 : 0) + (zq_song.format & ZQ_FORMAT_STEREO ? 1 : 0));
}

// The buffer a route to map `map` mixes into, or null.
MixBuffer* route_buffer(u32 map) {
    if (map >= g_graph.map_table_size || g_graph.map_first_node[map] == kNoMap) return nullptr;
    return &g_graph.buffers[g_graph.nodes[g_graph.map_first_node[map]].buffer];
}

void stop_voice(SongVoice& voice) { voice.flags |= ZQ_VOICE_RELEASING; }

// Whether the voice goes round a loop at its end: a loop of length 0 or
// longer than the sample could never be left, so it is no loop.
bool has_loop(const SongVoice& voice) {
    return voice.flags & ZQ_VOICE_LOOPED && voice.loop_length > 0 && voice.loop_length <= voice.end;
}

// A whole position at or past the end of a voice with a loop, taken round
// the loop as many times as it went past.
u32 into_loop(const SongVoice& voice, uint64_t whole) {
    const u32 loop_start = voice.end - voice.loop_length;
    return loop_start + static_cast<u32>((whole - loop_start) % voice.loop_length);
}

void clear_frames(s32* acc, u32 frames) { std::memset(acc, 0, frames * 2 * sizeof(s32)); }

// A voice with nothing to mix moves on as if it had been heard; it leaves no
// level behind for a later release ramp.
void zq_mix_advance(u32 v, u32 frames) {
    SongVoice& voice = zq_song.voices[v];
    VoiceHistory& history = g_history[v];
    history = VoiceHistory{};
    const uint64_t pos = (static_cast<uint64_t>(voice.position) << 16 | voice.fraction) +
                         static_cast<uint64_t>(frames) * voice.step;
    voice.fraction = static_cast<u16>(pos & 0xFFFF);
    const uint64_t whole = pos >> 16;
    if (whole < voice.end) {
        voice.position = static_cast<u32>(whole);
        return;
    }
    if (has_loop(voice)) {
        voice.position = into_loop(voice, whole);
    } else {
        voice.position = voice.end;
        stop_voice(voice);
    }
}

s32 toward_zero(s32 value) {
    if (value > kRampStep) return value - kRampStep;
    if (value < -kRampStep) return value + kRampStep;
    return 0;
}

// A releasing voice: from its last output down to silence, then freed.
void mix_release(u32 v, MixBuffer& target, u32 frames) {
    VoiceHistory& history = g_history[v];
    s32 left = history.last[0], right = history.last[1];
    u32 i = 0;
    for (; i < frames && (left != 0 || right != 0); ++i) {
        put(target.samples + 2 * i, left, !target.written);
        put(target.samples + 2 * i + 1, right, !target.written);
        left = toward_zero(left);
        right = toward_zero(right);
    }
    if (i > 0 && !target.written) {
        clear_frames(target.samples + 2 * i, frames - i);
        target.written = true;
    }
    history.last[0] = left;
    history.last[1] = right;
    if (left == 0 && right == 0) zq_song_free_voice(v);
}

// The step of this block: the stored one, or the one the voice's vibrato
// slots give by moving its period.
u32 zq_mix_voice_step(u32 v) {
    const SongVoice& voice = zq_song.voices[v];
    const EffectSlot* slots = zq_song_voice_slots(v);
    u32 frequency = voice.frequency;
    bool modulated = false;
    for (u32 s = 0; s < zq_song.slots_per_voice; ++s) {
        if (slots[s].opcode != kOpVibrato && slots[s].opcode != kOpFineVibrato) continue;
        if (frequency == 0) continue;
        const int64_t period = std::clamp<int64_t>(kPeriodClock / frequency + int64_t{slots[s].work}, 1, 65535);
        frequency = static_cast<u32>(kPeriodClock / period);
        modulated = true;
    }
    return modulated ? zq_mix_step(frequency) : voice.step;
}

// Mixes `frames` frames of a sounding voice into `target` with the gains.
void mix_sounding(u32 v, MixBuffer& target, s32 left, s32 right, u32 frames) {
    SongVoice& voice = zq_song.voices[v];
    VoiceHistory& history = g_history[v];
    const bool was_empty = !target.written;
    const u32 step = zq_mix_voice_step(v);
    const u32 index = (step >= kWholeStep ? 12 : voice.flags & ZQ_VOICE_CLASS) + (voice.flags & ZQ_VOICE_FORMAT);
    MixRun run{voice.data, voice.position, voice.fraction, step, {left, right},
               {history.prev1[0], history.prev1[1]}, {history.prev2[0], history.prev2[1]},
               {history.last[0], history.last[1]}};
    u32 done = 0;
    bool sounding = true;
    while (done < frames) {
        // Frames before the position reaches the end; none when it is there.
        int64_t ahead = 0;
        if (run.position < voice.end)
            ahead = step == 0 ? frames - done
                              : ((int64_t{voice.end} - run.position) * 65536 - run.fraction + step - 1) / step;
        if (ahead <= 0) {
            if (!has_loop(voice)) {
                sounding = false;
                break;
            }
            run.position = into_loop(voice, run.position);
            continue;
        }
        const u32 count = static_cast<u32>(std::min<int64_t>(ahead, frames - done));
        // A voice that found the buffer empty stores over every run it mixes.
        (was_empty ? g_store_loops : g_add_loops)[index](run, target.samples + 2 * done, count);
        done += count;
    }
    voice.position = run.position;
    voice.fraction = static_cast<u16>(run.fraction);
    std::copy_n(run.prev1, 2, history.prev1);
    std::copy_n(run.prev2, 2, history.prev2);
    std::copy_n(run.last, 2, history.last);
    if (!sounding) stop_voice(voice);
    if (was_empty && done > 0) {
        clear_frames(target.samples + 2 * done, frames - done);
        target.written = true;
    }
}

// One voice into `target` (null: the voice has no route).
void zq_mix_voice(u32 v, MixBuffer* target, s32 left, s32 right, u32 frames) {
    SongVoice& voice = zq_song.voices[v];
    if (voice.flags & ZQ_VOICE_RELEASING) {
        if (target)
            mix_release(v, *target, frames);
        else
            zq_song_free_voice(v);
    } else if (!target || (left == 0 && right == 0) || !voice.data) {
        zq_mix_advance(v, frames);
    } else {
        mix_sounding(v, *target, left, right, frames);
    }
}

void apply_bias(s32* left, s32* right) {
    const int64_t bias = zq_song.bias;
    if (bias == 0x80) return;
    *right = static_cast<s32>(*right * bias / 128);
    *left = static_cast<s32>(*left * (256 - bias) / 128);
}

// The premix added (or stored) into a route's buffer at gain / 128.
void distribute(const MixBuffer& premix, MixBuffer& target, u32 gain, u32 frames) {
    for (u32 i = 0; i < 2 * frames; ++i) {
        const s32 value = static_cast<s32>(int64_t{premix.samples[i]} * gain >> 7);
        put(target.samples + i, value, !target.written);
    }
    target.written = true;
}

// A song voice along its channel's routes.
void mix_song_voice(u32 v, u32 frames) {
    const SongVoice& voice = zq_song.voices[v];
    const SongRoute* routes = nullptr;
    u32 sending = 0, last_route = 0;
    if (voice.owner < zq_song.channel_count) {
        routes = zq_song.channel_routes + static_cast<size_t>(voice.owner) * zq_song.routes_per_channel;
        for (u32 r = 0; r < zq_song.routes_per_channel; ++r) {
            if (routes[r].gain == 0 || !route_buffer(routes[r].map)) continue;
            ++sending;
            last_route = r;
        }
    }
    s32 left, right;
    if (sending <= 1) {
        const u32 route_gain = sending ? routes[last_route].gain : 0x80;
        zq_mix_voice_gains(voice, route_gain, &left, &right);
        zq_mix_voice(v, sending ? route_buffer(routes[last_route].map) : nullptr, left, right, frames);
        return;
    }
    zq_mix_voice_gains(voice, 0x80, &left, &right);
    MixBuffer& premix = g_graph.premix;
    premix.written = false;
    zq_mix_voice(v, &premix, left, right, frames);
    if (!premix.written) return;
    for (u32 r = 0; r < zq_song.routes_per_channel; ++r) {
        MixBuffer* target = routes[r].gain ? route_buffer(routes[r].map) : nullptr;
        if (target) distribute(premix, *target, routes[r].gain, frames);
    }
}

// A directly played sample, into the first node's buffer.
void mix_direct_voice(u32 v, u32 frames) {
    const SongVoice& voice = zq_song.voices[v];
    const s32 gain = voice.volume * 256;
    s32 right = gain * std::min<s32>(voice.pan, 128) / 128;
    s32 left = gain - right;
    apply_bias(&left, &right);
    zq_mix_voice(v, g_graph.node_count ? &g_graph.buffers[g_graph.nodes[0].buffer] : nullptr, left, right, frames);
}

// One block of at most g_graph.block frames.
void zq_mix_chunk(u8* out, u32 frames) {
    for (u32 b = 0; b < g_graph.buffer_count; ++b) g_graph.buffers[b].written = false;
    const u32 voice_count = std::min(zq_song.voice_count, ZQ_SONG_MAX_VOICES);
    for (u32 v = voice_count; v-- > 0;) {
        const u16 flags = zq_song.voices[v].flags;
        if (flags & ZQ_VOICE_FREE) continue;
        if (flags & ZQ_VOICE_DIRECT)
            mix_direct_voice(v, frames);
        else
            mix_song_voice(v, frames);
    }
    bool converted = false;
    for (u32 n = 0; n < g_graph.node_count; ++n) {
        if (g_graph.nodes[n].type != ZQ_NODE_OUTPUT) continue;
        const MixBuffer& buffer = g_graph.buffers[g_graph.nodes[n].buffer];
        if (buffer.written)
            zq_mix_output(buffer.samples, out, frames);
        else
            zq_mix_silence(out, frames);
        converted = true;
    }
    if (!converted) zq_mix_silence(out, frames);
}

s32 clip(s32 value, s32 low, s32 high) { return std::clamp(value, low, high); }

// The format bits that choose the encoding (the rest choose interpolation).
constexpr u8 kEncodingMask = ZQ_FORMAT_16BIT | ZQ_FORMAT_STEREO | ZQ_FORMAT_SIGNED | ZQ_FORMAT_HIGH_FIRST |
                             ZQ_FORMAT_RIGHT_FIRST;

// One converted value as the output stores it: its width's bits in its
// encoding, the bytes of a 16-bit value in the order asked for once the
// word is stored in the machine's order.
template <u8 kFormat>
inline auto encode(s32 value) {
    if constexpr (kFormat & ZQ_FORMAT_16BIT) {
        const u16 bits = static_cast<u16>(static_cast<u16>(value) ^ (kFormat & ZQ_FORMAT_SIGNED ? 0 : 0x8000));
        constexpr bool kHighFirst = kFormat & ZQ_FORMAT_HIGH_FIRST;
        return kHighFirst == (std::endian::native == std::endian::big) ? bits
                                                                         : static_cast<u16>(bits << 8 | bits >> 8);
    } else {
        return static_cast<u8>(static_cast<u8>(value) ^ (kFormat & ZQ_FORMAT_SIGNED ? 0 : 0x80));
    }
}

// Signed 16-bit stereo, left first, in the machine's byte order: the games'
// encoding. Shifting by 8 and holding to 16 bits is what the vector unit's
// shift and saturating pack do, eight values at a time.
template <u8 kFormat>
constexpr bool kNativeSigned16Stereo =
    (kFormat & kEncodingMask) == (ZQ_FORMAT_16BIT | ZQ_FORMAT_STEREO | ZQ_FORMAT_SIGNED |
                                  (std::endian::native == std::endian::big ? ZQ_FORMAT_HIGH_FIRST : 0));

// Converts the first values of the games' encoding that make whole groups
// of eight; the number of values done.
u32 convert_groups(const s32* acc, u8* out, u32 values) {
#if defined(__SSE2__)
    u32 i = 0;
    for (; i + 8 <= values; i += 8) {
        const __m128i low = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i)), 8);
        const __m128i high = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * static_cast<size_t>(i)), _mm_packs_epi32(low, high));
    }
    return i;
#else
    (void)acc;
    (void)out;
    (void)values;
    return 0;
#endif
}

// The output conversion of one encoding, through a word array of the
// output's width so that the loop can run on several frames at once.
template <u8 kFormat>
void convert(const s32* acc, u8* out, u32 frames) {
    constexpr bool kSixteen = kFormat & ZQ_FORMAT_16BIT;
    constexpr bool kStereo = kFormat & ZQ_FORMAT_STEREO;
    constexpr bool kRightFirst = kFormat & ZQ_FORMAT_RIGHT_FIRST;
    if constexpr (kNativeSigned16Stereo<kFormat>) {
        const u32 done = convert_groups(acc, out, 2 * frames) / 2;  // whole frames: groups hold four
        acc += 2 * static_cast<size_t>(done);
        out += 4 * static_cast<size_t>(done);
        frames -= done;
    }
    constexpr u32 kPiece = 256;  // frames converted per pass
    decltype(encode<kFormat>(0)) words[kPiece * (kStereo ? 2 : 1)];
    for (u32 first = 0; first < frames; first += kPiece) {
        const u32 count = std::min(kPiece, frames - first);
        const s32* from = acc + 2 * static_cast<size_t>(first);
        for (u32 i = 0; i < count; ++i) {
            const s32 left = from[2 * i], right = from[2 * i + 1];
            if constexpr (kStereo) {
                // Clipping to +-0x800000 and shifting is the shift held to 16 bits.
                const s32 l = kSixteen ? clip(left >> 8, -32768, 32767) : clip(left >> 16, -128, 127);
                const s32 r = kSixteen ? clip(right >> 8, -32768, 32767) : clip(right >> 16, -128, 127);
                words[2 * i] = encode<kFormat>(kRightFirst ? r : l);
                words[2 * i + 1] = encode<kFormat>(kRightFirst ? l : r);
            } else {
                const s32 mono = static_cast<s32>(std::clamp<int64_t>((int64_t{left} + right) >> 9, -32768, 32767));
                words[i] = encode<kFormat>(kSixteen ? mono : mono >> 8);
            }
        }
        const size_t bytes = count * (kStereo ? 2 : 1) * sizeof(words[0]);
        std::memcpy(out, words, bytes);
        out += bytes;
    }
}

// The conversions of the 32 encodings (format bits 0, 1, 4, 5 and 6),
// indexed by encoding_index.
using Converter = void (*)(const s32* acc, u8* out, u32 frames);

constexpr size_t encoding_index(u8 format) { return (format & 3) | (format >> 2 & 0x1C); }
constexpr u8 encoding_format(size_t index) { return static_cast<u8>((index & 3) | (index & 0x1C) << 2); }

template <size_t... kIndex>
constexpr std::array<Converter, 32> make_converters(std::index_sequence<kIndex...>) {
    return {convert<encoding_format(kIndex)>...};
}
constexpr std::array<Converter, 32> kConverters = make_converters(std::make_index_sequence<32>{});
static_assert(encoding_format(encoding_index(kEncodingMask)) == kEncodingMask);

}  // namespace

void zq_mix_output(const s32* accumulators, void* out, u32 frames) {
    kConverters[encoding_index(zq_song.format)](accumulators, static_cast<u8*>(out), frames);
}

// One frame of silence, converted, then repeated.
void zq_mix_silence(void* out, u32 frames) {
    static constexpr s32 kZero[2] = {0, 0};
    u8 frame[4];
    zq_mix_output(kZero, frame, 1);
    const u32 size = frame_bytes();
    u8* bytes = static_cast<u8*>(out);
    for (u32 i = 0; i < frames; ++i) std::memcpy(bytes + static_cast<size_t>(i) * size, frame, size);
}

void zq_mix_frames(void* out, u32 frames) {
    u8* bytes = static_cast<u8*>(out);
    if (g_graph.block == 0) {
        zq_mix_silence(bytes, frames);
        return;
    }
    const u32 bytes_per_frame = frame_bytes();
    while (frames > 0) {
        const u32 count = std::min(frames, g_graph.block);
        zq_mix_chunk(bytes, count);
        bytes += static_cast<size_t>(count) * bytes_per_frame;
        frames -= count;
    }
}

void zq_mix_voice_gains(const SongVoice& voice, u32 route_gain, s32* left, s32* right) {
    const u32 channel_volume = voice.owner < zq_song.channel_count ? zq_song.channels[voice.owner].volume : 0;
    uint64_t gain = (uint64_t{voice.volume} * voice.global_volume * zq_song.song_master_volume * channel_volume) >> 13;
    gain = (gain * route_gain) >> 7;
    gain = (gain * zq_song.master_volume) >> 16;
    const int64_t pan = std::min<int64_t>(voice.pan, 128);
    const int64_t spread = (pan - 64) * zq_song.pan_depth * zq_song.separation + 0x200000;
    *right = static_cast<s32>((static_cast<int64_t>(gain) * spread) >> 22);
    *left = static_cast<s32>(gain) - *right;
    apply_bias(left, right);
}

u32 zq_mix_step(u32 frequency) {
    if (zq_song.rate == 0) return 0;
    return static_cast<u32>(std::min<uint64_t>((uint64_t{frequency} << 16) / zq_song.rate, 0xFFFFFFFF));
}

void zq_mix_select_loops() {
    const u32 mode = std::min<u32>((zq_song.format & ZQ_FORMAT_MODE_MASK) >> ZQ_FORMAT_MODE_SHIFT, 2);
    g_add_loops = loops_of_mode<false>(mode);
    g_store_loops = loops_of_mode<true>(mode);
    for (VoiceHistory& history : g_history) {
        std::fill_n(history.prev1, 2, 0);
        std::fill_n(history.prev2, 2, 0);
    }
}

void zq_mix_clear_history() {
    for (VoiceHistory& history : g_history) history = VoiceHistory{};
}

void zq_mix_clear_voice(u32 voice) {
    if (voice < ZQ_SONG_MAX_VOICES) g_history[voice] = VoiceHistory{};
}

namespace {

size_t align_up(size_t size) { return (size + 15) & ~size_t{15}; }

}  // namespace

s32 zq_mix_build_graph() {
    zq_mix_free_graph();
    const SongHeader* song = zq_song.song;
    const u32 block = zq_song.max_block;
    if (!song || block == 0) return 1;

    // Sizes: the map table, the nodes, and per map its node buffers and the
    // nodes without a buffer of their own, which share the route buffers.
    u32 table_size = 0, node_count = 0, route_buffers = 0, own_buffers = 0;
    uint64_t own_frames = 0;
    for (u32 m = 0; m < song->map_count; ++m) {
        const InstrumentMap* map = song->maps[m];
        if (!map || map->node_count == 0 || !map->nodes) continue;
        table_size = std::max<u32>(table_size, map->id + 1u);
        node_count += map->node_count;
        u32 shared = 0;
        for (u32 n = 0; n < map->node_count; ++n) {
            if (n == 0 || map->nodes[n].flags & ZQ_NODE_OWNS_BUFFER) {
                ++own_buffers;
                own_frames += uint64_t{block} + map->nodes[n].delay;
            } else {
                ++shared;
            }
        }
        route_buffers = std::max(route_buffers, shared);
    }
    const u32 buffer_count = own_buffers + route_buffers;
    const size_t table_bytes = align_up(size_t{table_size} * sizeof(u32));
    const size_t node_bytes = align_up(size_t{node_count} * sizeof(GraphNode));
    const size_t buffer_bytes = align_up(size_t{buffer_count} * sizeof(MixBuffer));
    const uint64_t sample_frames = own_frames + uint64_t{route_buffers + 1} * block;  // + the premix
    const uint64_t total = table_bytes + node_bytes + buffer_bytes + sample_frames * 2 * sizeof(s32);
    if (total > 0x7FFFFFFF) return 1;
    u8* memory = static_cast<u8*>(zq_song_alloc_tracked(static_cast<u32>(total)));
    if (!memory) return 1;
    std::memset(memory, 0, total);

    MixGraph graph{};
    graph.memory = memory;
    graph.block = block;
    graph.map_table_size = table_size;
    graph.map_first_node = reinterpret_cast<u32*>(memory);
    graph.nodes = reinterpret_cast<GraphNode*>(memory + table_bytes);
    graph.buffers = reinterpret_cast<MixBuffer*>(memory + table_bytes + node_bytes);
    graph.buffer_count = buffer_count;
    s32* samples = reinterpret_cast<s32*>(memory + table_bytes + node_bytes + buffer_bytes);
    std::fill_n(graph.map_first_node, table_size, kNoMap);
    for (u32 r = 0; r < route_buffers; ++r) {
        graph.buffers[own_buffers + r].samples = samples;
        samples += 2 * size_t{block};
    }
    graph.premix.samples = samples;
    samples += 2 * size_t{block};

    u32 next_buffer = 0;
    for (u32 m = 0; m < song->map_count; ++m) {
        const InstrumentMap* map = song->maps[m];
        if (!map || map->node_count == 0 || !map->nodes) continue;
        if (graph.map_first_node[map->id] == kNoMap) graph.map_first_node[map->id] = graph.node_count;
        u32 shared = 0;
        for (u32 n = 0; n < map->node_count; ++n) {
            GraphNode& node = graph.nodes[graph.node_count++];
            node.type = map->nodes[n].type;
            if (n == 0 || map->nodes[n].flags & ZQ_NODE_OWNS_BUFFER) {
                node.buffer = next_buffer;
                graph.buffers[next_buffer++].samples = samples;
                samples += 2 * (size_t{block} + map->nodes[n].delay);
            } else {
                node.buffer = own_buffers + shared++;
            }
        }
    }
    g_graph = graph;
    return 0;
}

void zq_mix_free_graph() {
    if (g_graph.memory) zq_song_free_tracked(g_graph.memory);
    g_graph = MixGraph{};
}
