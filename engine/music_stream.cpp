/*
 * Feeds a looping DirectSound buffer from the song player by way of a memory ring of the same
 * size. Start renders the full ring, copies it and sets the buffer looping; each refill then
 * renders only segments already played, so they hold new sound when the play position comes round
 * again. The playing flag, the ring and the last-segment index are shared by start, stop and
 * refill, which change them under the music lock.
 */
#include "engine/music_stream.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/error.h"
#include "engine/io.h"
#include "engine/memory.h"
#include "engine/message_box.h"
#include "engine/music/s3m_loader.h"
#include "engine/music/song_player.h"
#include "engine/sound.h"

s32 zq_music_last_segment = 0;

namespace {

using MusicLock = std::lock_guard<std::recursive_mutex>;

ZQ_SOUND_STATE& state() { return zq_sound_state; }

// The flags the timer thread reads while the main thread changes them.
std::atomic_ref<s32> playing() { return std::atomic_ref<s32>(state().playing); }
std::atomic_ref<SongHeader*> loaded_song() { return std::atomic_ref<SongHeader*>(state().song); }

// Start writes the whole ring at offset 0, so the stream buffer must hold
// exactly one ring: one second of 44100 Hz 16-bit stereo.
bool stream_fits_ring() {
    const ZQ_SOUND_STATE& s = state();
    if (!s.stream || !s.ring) return false;
    WAVEFORMATEX format{};
    if (s.stream->GetFormat(&format, sizeof format, nullptr) != DS_OK) return false;
    return format.nAvgBytesPerSec == ZQ_SOUND_RING_BYTES;
}

// Writes the whole ring at offset 0 and plays it looping from there.
void play_ring_from_start() {
    DirectSoundBuffer* stream = state().stream;
    stream->Stop();
    zq_sound_stream_write(0, ZQ_SOUND_RING_BYTES, state().ring);
    zq_music_last_segment = 0;
    stream->SetCurrentPosition(0);
    stream->Play(0, 0, DSBPLAY_LOOPING);
}

void box_with_name(const char* format, const char* name) {
    char text[300];
    snprintf(text, sizeof text, format, name);
    zq_message_box(text, nullptr, 0);
}

}  // namespace

u32 zq_sound_stream_write(u32 offset, u32 bytes, const u8* src) {
    DirectSoundBuffer* stream = state().stream;
    if (!stream) return offset;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0, size2 = 0;
    HRESULT result = stream->Lock(offset, bytes, &part1, &size1, &part2, &size2, 0);
    if (result == DSERR_BUFFERLOST) {
        stream->Restore();
        result = stream->Lock(offset, bytes, &part1, &size1, &part2, &size2, 0);
    }
    if (result != DS_OK) return offset;
    // Lock splits a range that runs past the buffer's end in two. With 176400 bytes, a write of
    // 35280 at offset 158760 gives 17640 bytes at the end and 17640 at the start; part2 is null
    // when nothing wraps.
    memcpy(part1, src, size1);
    if (part2) memcpy(part2, src + size1, size2);
    stream->Unlock(part1, size1, part2, size2);
    return offset + size1 + size2;
}

SongHeader* zq_music_load(const char* s3m_name) {
    zq_error_show_pending();
    ZQ_FILE* file = zq_io_file_open(s3m_name, "rb");
    if (!file) {
        box_with_name("Could not open file %s", s3m_name);
        return nullptr;
    }
    // The open only tells a missing file from one that will not load; the loader gets the name,
    // not this handle.
    zq_io_file_close(file);
    SongHeader* song = zq_s3m_load(s3m_name);
    loaded_song().store(song);
    if (!song) {
        box_with_name("Could not load %s", s3m_name);
        return nullptr;
    }
    zq_song_register(0, song);
    return song;
}

s32 zq_music_free(SongHeader* song) {
    if (!song) return 0;
    MusicLock hold(zq_song_lock());
    playing().store(0);
    loaded_song().store(nullptr);
    zq_s3m_unload(0);
    return 1;
}

s32 zq_music_start(SongHeader* song) {
    zq_error_show_pending();
    ZQ_SOUND_STATE& s = state();
    if (!s.settings.digital_music || !song || playing().load() || !stream_fits_ring()) return 0;
    MusicLock hold(zq_song_lock());
    zq_song_select(0);
    // The volume percentage is scaled to the player's 0..0x20000, so 50 gives 65536. The
    // parameters must be set before the render because they fix the encoding of the bytes it
    // writes.
    zq_song_set_params((u32)s.settings.music_volume * 0x20000 / 100, (u16)s.rate_high, zq_sound_format_byte(), 0, 0,
                       0x100, 0x80);
    zq_song_restart();
    zq_song_render(s.ring, ZQ_SOUND_RING_BYTES);
    play_ring_from_start();
    playing().store(1);
    if (s.config && s.config->active) *s.config->active = s.active;
    return 1;
}

s32 zq_music_stop(SongHeader* song) {
    zq_error_show_pending();
    ZQ_SOUND_STATE& s = state();
    if (!song || !playing().load() || !s.stream || !s.ring) return 0;
    MusicLock hold(zq_song_lock());
    playing().store(0);
    // Silence is the middle of the sample range: 0x80 for unsigned 8-bit samples, 0 for signed
    // 16-bit ones.
    zq_mem_set(s.ring, s.bits == 8 ? 0x80 : 0, ZQ_SOUND_RING_BYTES);
    play_ring_from_start();
    zq_song_deselect();
    return 1;
}

s32 zq_music_refill(SongHeader* song) {
    if (!song) return 0;
    // The flag is tested under the lock, so a stop cannot clear it and blank the ring between this
    // test and the write below.
    MusicLock hold(zq_song_lock());
    if (!playing().load()) return 0;
    DWORD position = 0;
    state().stream->GetCurrentPosition(&position, nullptr);
    const s32 current = (s32)(position / ZQ_MUSIC_SEGMENT_BYTES);
    if (current == zq_music_last_segment) return 1;
    // With last 3 and current 5, segments 3 and 4 are rendered and 5 comes next. With last 8 and
    // current 1 the difference is -7, so segments 8 and 9 are filled, the index returns to 0 and
    // the next refill starts there.
    s32 count = current - zq_music_last_segment;
    // The play position has wrapped: this refill goes to the ring's end only.
    if (count < 0) count = (s32)ZQ_MUSIC_SEGMENTS - zq_music_last_segment;
    const u32 offset = (u32)zq_music_last_segment * ZQ_MUSIC_SEGMENT_BYTES;
    const u32 bytes = (u32)count * ZQ_MUSIC_SEGMENT_BYTES;
    zq_song_render(state().ring + offset, bytes);
    zq_sound_stream_write(offset, bytes, state().ring + offset);
    zq_music_last_segment += count;
    if (zq_music_last_segment > (s32)ZQ_MUSIC_SEGMENTS - 1) zq_music_last_segment = 0;
    return 1;
}
