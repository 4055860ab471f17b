#include "engine/wave_stream.h"

#include <cstring>
#include <mutex>

#include "engine/sound.h"
#include "mmio.h"
#include "mmtimer.h"

namespace {

constexpr u32 kSegments = 6;
constexpr u32 kSegmentsPerSecond = 5;  // six segments of a fifth of a second: 1.2 s
constexpr UINT kRefillMs = 50;
constexpr LONG kFormatBytes = 16;       // the PCM part of the "fmt " chunk

// The stream playing, or none (buffer null). Set by start, moved on by the
// refill, emptied by stop; guarded by stream_lock.
struct WaveStream {
    HMMIO file;
    DirectSoundBuffer* buffer;
    UINT timer;
    u32 segment_bytes;
    u32 next_segment;     // the segment the next refill writes first
    u32 data_left;        // bytes of the data chunk not yet read
    u32 silent_segments;  // segments written since the data ran out
    u8 silence;           // the zero level: 0x80 for 8-bit data
};
WaveStream stream{};
std::mutex stream_lock;

// Descends into the file's RIFF WAVE, reads its PCM format and leaves the
// file at the start of the "data" chunk, whose size goes to `data_bytes`.
bool read_header(HMMIO file, WAVEFORMATEX& format, u32& data_bytes) {
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return false;
    MMCKINFO fmt{};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &fmt, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
    u8 bytes[kFormatBytes];
    if (fmt.cksize < (DWORD)kFormatBytes ||
        mmioRead(file, reinterpret_cast<char*>(bytes), kFormatBytes) != kFormatBytes)
        return false;
    zq_sound_read_format(bytes, format);
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.nBlockAlign == 0) return false;
    if (mmioAscend(file, &fmt, 0) != MMSYSERR_NOERROR) return false;
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
    data_bytes = data.cksize;
    return true;
}

// Fills `bytes` at `to` with the file's next data, silence after its end.
void read_data(u8* to, u32 bytes) {
    const u32 wanted = bytes < stream.data_left ? bytes : stream.data_left;
    const LONG got = wanted ? mmioRead(stream.file, reinterpret_cast<char*>(to), (LONG)wanted) : 0;
    const u32 read = got > 0 ? (u32)got : 0;
    stream.data_left = read < wanted ? 0 : stream.data_left - read;
    memset(to + read, stream.silence, bytes - read);
    if (read == 0) ++stream.silent_segments;
}

// Writes the next segment of the file into the buffer.
void write_segment() {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0, size2 = 0;
    const u32 offset = stream.next_segment * stream.segment_bytes;
    if (stream.buffer->Lock(offset, stream.segment_bytes, &part1, &size1, &part2, &size2, 0) == DS_OK) {
        read_data(static_cast<u8*>(part1), size1);
        stream.buffer->Unlock(part1, size1, part2, size2);
    }
    stream.next_segment = (stream.next_segment + 1) % kSegments;
}

void release() {
    if (stream.buffer) {
        stream.buffer->Stop();
        stream.buffer->Release();
    }
    if (stream.file) mmioClose(stream.file, 0);
    stream = WaveStream{};
}

// The 50 ms refill: the segments the play position has left behind get the
// file's next bytes; a buffer's worth of silence ends the stream.
void refill(UINT timer, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    std::lock_guard<std::mutex> hold(stream_lock);
    if (!stream.buffer || stream.timer != timer) return;
    DWORD position = 0;
    if (stream.buffer->GetCurrentPosition(&position, nullptr) != DS_OK) return;
    const u32 playing = position / stream.segment_bytes % kSegments;
    while (stream.next_segment != playing) write_segment();
    if (stream.silent_segments > kSegments) {
        timeKillEvent(stream.timer);
        release();
    }
}

}  // namespace

void zq_wave_stream_start(const char* wav_name) {
    zq_wave_stream_stop();
    std::lock_guard<std::mutex> hold(stream_lock);
    DirectSound* device = zq_sound_state.device;
    if (!device || !wav_name) return;
    stream.file = mmioOpen(wav_name, nullptr, MMIO_READ | MMIO_ALLOCBUF);
    WAVEFORMATEX format{};
    u32 data_bytes = 0;
    if (!stream.file || !read_header(stream.file, format, data_bytes)) {
        release();
        return;
    }
    // A fifth of a second per segment, in whole frames.
    stream.segment_bytes = format.nSamplesPerSec / kSegmentsPerSecond * format.nBlockAlign;
    stream.data_left = data_bytes;
    stream.silence = format.wBitsPerSample == 8 ? 0x80 : 0;
    DSBUFFERDESC desc{kDsBufferDescSize32, ZQ_SOUND_STREAM_FLAGS, stream.segment_bytes * kSegments, 0, &format};
    if (stream.segment_bytes == 0 || device->CreateSoundBuffer(&desc, &stream.buffer, nullptr) != DS_OK) {
        stream.buffer = nullptr;
        release();
        return;
    }
    for (u32 s = 0; s < kSegments; ++s) write_segment();
    stream.buffer->SetVolume(zq_sound_effect_volume(zq_sound_state.settings.sound_volume));
    stream.buffer->Play(0, 0, DSBPLAY_LOOPING);
    stream.timer = timeSetEvent(kRefillMs, 0, refill, 0, TIME_PERIODIC);
    if (stream.timer == 0) release();
}

void zq_wave_stream_stop() {
    UINT timer = 0;
    {
        std::lock_guard<std::mutex> hold(stream_lock);
        timer = stream.timer;
        stream.timer = 0;  // a refill already waiting for the lock then does nothing
    }
    if (timer) timeKillEvent(timer);
    std::lock_guard<std::mutex> hold(stream_lock);
    release();
}

bool zq_wave_stream_playing() {
    std::lock_guard<std::mutex> hold(stream_lock);
    return stream.buffer != nullptr;
}
