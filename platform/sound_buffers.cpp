/*
 * Implements a DirectSound-style device in software: programs fill PCM buffers, and the host's
 * audio callback mixes the playing ones into its output. Device, buffers and PCM storage live in
 * fixed tables of one global state object, so the pointers handed out stay valid and no buffer
 * object is allocated. Play puts a buffer's voice on the playing list, mix_callback mixes that
 * list and then drops the voices that ended. Methods and callback take the same mutex, which is
 * why the host's audio is opened and closed only with the mutex released.
 */
#include "sound_buffers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "host.h"
#include "process_end.h"

namespace {

// PCM bytes shared by a buffer and its duplicates.
struct PcmBlock {
    // 0 marks the slot as free. Creating a buffer sets it to 1, each duplicate adds one, and the
    // Release that brings it back to 0 takes the bytes away.
    DWORD users = 0;
    std::unique_ptr<uint8_t[]> bytes;
};

constexpr WAVEFORMATEX kOutputFormat = {WAVE_FORMAT_PCM, host::kAudioChannels, host::kAudioRate,
                                        host::kAudioRate * host::kAudioChannels * 2,
                                        host::kAudioChannels * 2, 16, 0};

// How far the write cursor runs ahead of the play cursor.
constexpr DWORD kWriteAheadMs = 10;

// Tag, channels, bits and block align of a PCM format the mixer can play.
bool pcm_layout_ok(const WAVEFORMATEX& f) {
    // The block align must match exactly: 16-bit stereo needs 2 * 16 / 8 = 4, 8-bit mono 1. Later
    // divisions by nBlockAlign rely on it not being 0.
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

bool primary_rate_ok(DWORD rate) { return rate == 44100 || rate == 22050 || rate == 11025; }

bool secondary_rate_ok(DWORD rate) { return rate >= kSoundRateMin && rate <= kSoundRateMax; }

}  // namespace

// Everything the device and its buffers share, under one mutex. Constant-
// initialised, so it exists before and after any device object.
struct SoundBuffersState {
    std::mutex mutex;
    // Stays true while refs is already 0 during closing, so DirectSoundCreate keeps failing until
    // the old stream is closed.
    bool open = false;            // a device is alive (or being opened or closed)
    DWORD refs = 0;               // references to it; 0 while closing
    host::Host* host = nullptr;   // whose audio it opened
    DWORD level = 0;              // cooperative level
    WAVEFORMATEX primary_format = kOutputFormat;
    DirectSoundBuffer* primary = nullptr;
    DirectSound object;
    DirectSoundBuffer buffers[kMaxSoundBuffers];
    PcmBlock blocks[kMaxSoundBuffers];
    // The first playing_count entries are in use, in no particular order. They point into
    // `buffers`, so a voice has to leave the list before its buffer is reset.
    sound_mixer::Voice* playing[kMaxSoundBuffers] = {};
    int playing_count = 0;

    // Comparing with the one real object also turns away a DirectSound that a program constructed
    // itself.
    bool device_usable(const DirectSound* d) const { return d == &object && open && refs > 0; }

    static bool usable(const DirectSoundBuffer* b) { return b->in_use_ && b->attached_; }

    DirectSoundBuffer* take_buffer() {
        for (DirectSoundBuffer& b : buffers)
            if (!b.in_use_) return &b;
        return nullptr;
    }

    // There are as many blocks as buffers and a buffer holds at most one, so blocks cannot run out
    // before buffers do.
    int take_block() {
        for (int i = 0; i < kMaxSoundBuffers; ++i)
            if (blocks[i].users == 0) return i;
        return -1;
    }

    void start_voice(DirectSoundBuffer* b) {
        // Keeps a voice from entering the list twice, which would mix it twice and could overrun
        // the array.
        if (b->voice_.playing) return;
        b->voice_.playing = true;
        // The primary buffer has no PCM to mix; it only carries the playing flag for GetStatus.
        if (!b->primary_) playing[playing_count++] = &b->voice_;
    }

    void stop_voice(DirectSoundBuffer* b) {
        b->voice_.playing = false;
        drop_stopped_voices();
    }

    // Takes voices that stopped (by Stop or by reaching their end) out of
    // the playing list.
    void drop_stopped_voices() {
        // The last entry fills the gap, and the index stays put because that entry is still
        // unchecked: with A stopped in A, B, C the list becomes C, B and C is looked at next.
        for (int i = 0; i < playing_count;) {
            if (playing[i]->playing)
                ++i;
            else
                playing[i] = playing[--playing_count];
        }
    }

    // Must run after each change of volume or pan, since the mixer sees only the two gains. Volume
    // -600 with pan 1000 gives -1600 on the left and -600 on the right; pan -1000 swaps the two.
    static void update_gains(DirectSoundBuffer* b) {
        // Pan attenuates only the side opposite to it, on top of the volume.
        b->voice_.gain_left = sound_mixer::gain_for_attenuation(b->volume_ - std::max<LONG>(b->pan_, 0));
        b->voice_.gain_right = sound_mixer::gain_for_attenuation(b->volume_ + std::min<LONG>(b->pan_, 0));
    }

    static DWORD play_cursor(const DirectSoundBuffer* b) {
        // The upper 32 bits of the position count whole frames and the lower ones the fraction, so
        // frame 5.5 of a 4-byte format gives byte 20.
        return static_cast<DWORD>(b->voice_.position >> 32) * b->format_.nBlockAlign;
    }

    static DWORD write_cursor(const DirectSoundBuffer* b) {
        const DWORD play = play_cursor(b);
        if (!b->voice_.playing) return play;
        const DWORD block = b->format_.nBlockAlign;
        // At 22050 Hz and 4 bytes a frame this is 220 frames, 880 bytes.
        const DWORD ahead = std::max<DWORD>(1, b->frequency_ * kWriteAheadMs / 1000) * block;
        // Wraps at the end of the last whole frame, not at bytes_, as the play cursor never enters
        // a trailing part frame. With 1000 frames of 4 bytes, play at 3600 and 880 ahead give 4480
        // % 4000 = 480. The frame count is not 0 here because both callers refuse the primary
        // buffer first.
        return static_cast<DWORD>((static_cast<uint64_t>(play) + ahead) % (b->voice_.frames * block));
    }

    // Detaches every buffer when the device goes away: they fall silent and
    // refuse further work until released.
    void detach_all() {
        // in_use_, the references and the PCM are left alone: the program still holds these
        // buffers, and its later Release calls free them.
        for (DirectSoundBuffer& b : buffers) {
            b.attached_ = false;
            b.voice_.playing = false;
        }
        playing_count = 0;
        primary = nullptr;
    }

    // The host's audio callback.
    static void mix_callback(int16_t* out, int frames, void* user);
};

namespace {
constinit SoundBuffersState g;
}

void SoundBuffersState::mix_callback(int16_t* out, int frames, void*) {
    // Held through the mix and the clean-up, so no other thread can free PCM that is being read or
    // change the list in between.
    std::lock_guard<std::mutex> lock(g.mutex);
    sound_mixer::mix(g.playing, g.playing_count, out, frames);
    g.drop_stopped_voices();
}

// ---------------------------------------------------------------- device

HRESULT DirectSoundCreate(const void* guid, DirectSound** out, void* outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_INVALIDPARAM;
    if (guid) return DSERR_NODRIVER;  // only the default device exists
    host::Host* h = &host::get();
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        // The device is claimed before the stream is opened, so a second caller arriving during
        // the open gets DSERR_ALLOCATED rather than a second stream.
        if (g.open) return DSERR_ALLOCATED;
        g.open = true;
        g.refs = 1;
        g.host = h;
        g.level = 0;
        g.primary_format = kOutputFormat;
    }
    end_threads_at_exit();
    // Outside the lock: a host may pull audio as soon as the stream opens.
    if (h->open_audio(&SoundBuffersState::mix_callback, nullptr) == host::AudioOpen::Failed) {
        // Takes the claim back so that a later DirectSoundCreate can try again.
        std::lock_guard<std::mutex> lock(g.mutex);
        g.open = false;
        g.refs = 0;
        g.host = nullptr;
        return DSERR_NODRIVER;
    }
    *out = &g.object;
    return DS_OK;
}

DWORD DirectSound::Release() {
    host::Host* h;
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        if (!g.device_usable(this)) return 0;
        // At 0 the device's methods start to fail, though its buffers stay attached until the
        // audio is closed.
        if (--g.refs > 0) return g.refs;
        h = g.host;
    }
    // Outside the lock: closing waits for a running callback, which takes it.
    h->close_audio();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.detach_all();
    g.host = nullptr;
    g.open = false;
    return 0;
}

// Leaves `open` and the references as they are, so buffers still answer calls and a new
// DirectSoundCreate is still refused until the device is released.
void DirectSoundStopOutput() {
    host::Host* h;
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        h = g.open ? g.host : nullptr;
    }
    // Outside the lock: closing waits for a running callback, which takes it.
    if (h) h->close_audio();
}

HRESULT DirectSound::SetCooperativeLevel(HWND window, DWORD level) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.device_usable(this)) return DSERR_UNINITIALIZED;
    // The window only has to be non-null and is not kept. The level is stored for SetFormat, which
    // reads it.
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    if (level == DSSCL_WRITEPRIMARY) return DSERR_UNSUPPORTED;
    g.level = level;
    return DS_OK;
}

HRESULT DirectSound::GetCaps(DSCAPS* caps) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.device_usable(this)) return DSERR_UNINITIALIZED;
    if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    *caps = DSCAPS{};
    caps->dwSize = sizeof(DSCAPS);
    caps->dwFlags = DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT;
    caps->dwMinSecondarySampleRate = kSoundRateMin;
    caps->dwMaxSecondarySampleRate = kSoundRateMax;
    caps->dwPrimaryBuffers = 1;
    return DS_OK;
}

HRESULT DirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer** out, void* outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (!desc || outer) return DSERR_INVALIDPARAM;
    // The size is only compared; the fields are read through this build's own struct layout in
    // either case.
    if (desc->dwSize != kDsBufferDescSize32 && desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;

    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(g.mutex);
        if (!g.device_usable(this)) return DSERR_UNINITIALIZED;
        // The reset buffer starts with 0 references and the shared increment below makes it 1, so
        // first and repeated creation take the same path.
        if (!g.primary) {
            DirectSoundBuffer* b = g.take_buffer();
            if (!b) return DSERR_OUTOFMEMORY;
            *b = DirectSoundBuffer();
            b->in_use_ = true;
            b->attached_ = true;
            b->primary_ = true;
            b->flags_ = desc->dwFlags;
            g.primary = b;
        }
        ++g.primary->refs_;
        *out = g.primary;
        return DS_OK;
    }

    if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    WAVEFORMATEX format = *desc->lpwfxFormat;
    format.cbSize = 0;
    if (!pcm_layout_ok(format) || !secondary_rate_ok(format.nSamplesPerSec)) return DSERR_BADFORMAT;
    const DWORD bytes = desc->dwBufferBytes;
    // At least one whole frame, so voice_.frames is never 0 for a secondary buffer. 10 bytes of a
    // 4-byte format make 2 frames and leave 2 bytes unplayed.
    if (bytes < format.nBlockAlign || bytes > kSoundBufferBytesMax) return DSERR_INVALIDPARAM;

    // Allocated and cleared outside the lock: the mixer must not wait on it.
    std::unique_ptr<uint8_t[]> pcm(new (std::nothrow) uint8_t[bytes]);
    if (!pcm) return DSERR_OUTOFMEMORY;
    // 8-bit PCM is unsigned with its middle at 0x80, 16-bit PCM is signed around 0.
    std::memset(pcm.get(), format.wBitsPerSample == 8 ? 0x80 : 0, bytes);

    std::lock_guard<std::mutex> lock(g.mutex);
    // Checked only now, under the lock that also fills the slot: the device could have been
    // released while the memory was being prepared. The early returns free it through `pcm`.
    if (!g.device_usable(this)) return DSERR_UNINITIALIZED;
    DirectSoundBuffer* b = g.take_buffer();
    const int block = g.take_block();
    // Nothing is marked as used until both slots are found, so there is nothing to undo here.
    if (!b || block < 0) return DSERR_OUTOFMEMORY;
    *b = DirectSoundBuffer();
    b->in_use_ = true;
    b->attached_ = true;
    b->refs_ = 1;
    b->flags_ = desc->dwFlags;
    b->bytes_ = bytes;
    b->pcm_block_ = block;
    // The raw pointer stays good after the move below, which hands over ownership without moving
    // the bytes.
    b->pcm_ = pcm.get();
    b->format_ = format;
    b->frequency_ = format.nSamplesPerSec;
    b->voice_.pcm = pcm.get();
    b->voice_.frames = bytes / format.nBlockAlign;
    b->voice_.channels = format.nChannels;
    b->voice_.bits = format.wBitsPerSample;
    b->voice_.step = sound_mixer::step_for_rate(format.nSamplesPerSec);
    g.blocks[block].users = 1;
    g.blocks[block].bytes = std::move(pcm);
    *out = b;
    return DS_OK;
}

// Copies the whole buffer record, which brings along format, flags, volume, pan, gains, frequency
// and the pointer to the shared PCM, then resets what must be its own: references, position and
// play state.
HRESULT DirectSound::DuplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (!original) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.device_usable(this)) return DSERR_UNINITIALIZED;
    if (!SoundBuffersState::usable(original)) return DSERR_INVALIDPARAM;
    if (original->primary_) return DSERR_INVALIDCALL;
    DirectSoundBuffer* b = g.take_buffer();
    if (!b) return DSERR_OUTOFMEMORY;
    *b = *original;
    b->refs_ = 1;
    b->voice_.position = 0;
    b->voice_.playing = false;
    b->voice_.looping = false;
    // Keeps the PCM alive when the original is released before its duplicate.
    ++g.blocks[b->pcm_block_].users;
    *out = b;
    return DS_OK;
}

// ---------------------------------------------------------------- buffers

DWORD DirectSoundBuffer::Release() {
    // Declared before the lock because locals are destroyed in reverse order: the mutex opens
    // first, and the mixer does not wait for the memory to be freed.
    std::unique_ptr<uint8_t[]> freed;  // freed after the lock is let go
    std::lock_guard<std::mutex> lock(g.mutex);
    // Tests in_use_ rather than usable(), so buffers that outlive their device can still be freed.
    if (!in_use_ || refs_ == 0) return 0;
    if (--refs_ > 0) return refs_;
    // The voice has to leave the playing list before its PCM goes and its record is reset, or the
    // mixer would read freed memory.
    if (voice_.playing) g.stop_voice(this);
    if (g.primary == this) g.primary = nullptr;
    if (pcm_block_ >= 0 && --g.blocks[pcm_block_].users == 0) freed = std::move(g.blocks[pcm_block_].bytes);
    *this = DirectSoundBuffer();
    return 0;
}

// Hands out pointers straight into the PCM the mixer reads; nothing is reserved or copied. The
// outputs are cleared first, so a later failure leaves null parts of length 0.
HRESULT DirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2,
                                DWORD flags) {
    if (!p1 || !n1 || (p2 && !n2)) return DSERR_INVALIDPARAM;
    *p1 = nullptr;
    *n1 = 0;
    if (p2) {
        *p2 = nullptr;
        *n2 = 0;
    }
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_) return DSERR_INVALIDCALL;
    // Replaces the caller's offset. Combined with DSBLOCK_ENTIREBUFFER it gives the whole buffer,
    // starting at the write cursor.
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = SoundBuffersState::write_cursor(this);
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = bytes_;
    if (offset >= bytes_ || bytes == 0 || bytes > bytes_) return DSERR_INVALIDPARAM;
    // In a 1000-byte buffer, 300 bytes from offset 900 split into 100 up to the end and 200 from
    // the start.
    const DWORD first = std::min(bytes, bytes_ - offset);
    *p1 = pcm_ + offset;
    *n1 = first;
    if (p2 && bytes > first) {
        *p2 = pcm_;
        *n2 = bytes - first;
    }
    return DS_OK;
}

HRESULT DirectSoundBuffer::Unlock(void* p1, DWORD n1, void* p2, DWORD n2) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_) return DSERR_INVALIDCALL;
    // Compared as addresses: the pointers may come from anywhere.
    const uintptr_t start = reinterpret_cast<uintptr_t>(pcm_);
    const uintptr_t a1 = reinterpret_cast<uintptr_t>(p1);
    // Subtracts instead of adding, so a huge n1 cannot wrap past the check: in a 1000-byte buffer
    // a part starting at 900 may be at most 100 long.
    if (!p1 || a1 < start || a1 - start >= bytes_ || n1 > bytes_ - (a1 - start)) return DSERR_INVALIDPARAM;
    // p2 is looked at only when n2 is above 0, so an unwrapped lock may pass null. A second part
    // can only begin at the buffer's start.
    if (n2 > 0 && (p2 != pcm_ || n2 > bytes_)) return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    if (reserved != 0 || priority != 0) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_ && !(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
    // Set even when the buffer is already playing, where start_voice does nothing more: playing
    // again changes the looping mode and leaves the position alone.
    voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
    g.start_voice(this);
    return DS_OK;
}

HRESULT DirectSoundBuffer::Stop() {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    g.stop_voice(this);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetCurrentPosition(DWORD position) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_) return DSERR_INVALIDCALL;
    if (position >= bytes_) return DSERR_INVALIDPARAM;
    // Byte 10 of a 4-byte format becomes frame 2.
    DWORD frame = position / format_.nBlockAlign;
    // A 10-byte buffer of 4-byte frames has frames 0 and 1; byte 9 would give frame 2, which does
    // not exist.
    if (frame >= voice_.frames) frame = 0;  // inside the trailing part frame
    voice_.position = static_cast<uint64_t>(frame) << 32;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_) return DSERR_INVALIDCALL;
    // Both cursors are read under one lock, so no mixing can come between them.
    if (play) *play = SoundBuffersState::play_cursor(this);
    if (write) *write = SoundBuffersState::write_cursor(this);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetVolume(LONG volume) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    // The control flag must have been asked for at creation (a duplicate inherits it), and its
    // absence is reported before a bad value is.
    if (primary_ || !(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    volume_ = volume;
    SoundBuffersState::update_gains(this);
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetVolume(LONG* volume) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_ || !(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (!volume) return DSERR_INVALIDPARAM;
    *volume = volume_;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetPan(LONG pan) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_ || !(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    pan_ = pan;
    SoundBuffersState::update_gains(this);
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetPan(LONG* pan) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_ || !(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (!pan) return DSERR_INVALIDPARAM;
    *pan = pan_;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetFrequency(DWORD frequency) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_ || !(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    // Back to the rate the buffer was created with, which SetFrequency itself never changes in
    // format_.
    if (frequency == 0) frequency = format_.nSamplesPerSec;
    if (!secondary_rate_ok(frequency)) return DSERR_INVALIDPARAM;
    frequency_ = frequency;
    // Only the step changes; a playing buffer goes on from its position at the new speed.
    voice_.step = sound_mixer::step_for_rate(frequency);
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetFrequency(DWORD* frequency) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (primary_ || !(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (!frequency) return DSERR_INVALIDPARAM;
    *frequency = frequency_;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetStatus(DWORD* status) {
    if (!status) return DSERR_INVALIDPARAM;
    *status = 0;
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (voice_.playing) *status = DSBSTATUS_PLAYING | (voice_.looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    if (!primary_) return DSERR_INVALIDCALL;
    if (!format) return DSERR_INVALIDPARAM;
    // The level is 0 after DirectSoundCreate, so this fails until SetCooperativeLevel has been
    // called with DSSCL_PRIORITY or higher.
    if (g.level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    // The byte rate must agree too: 22050 Hz in 16-bit stereo needs 22050 * 4 = 88200.
    if (!pcm_layout_ok(*format) || !primary_rate_ok(format->nSamplesPerSec) ||
        format->nAvgBytesPerSec != format->nSamplesPerSec * format->nBlockAlign)
        return DSERR_BADFORMAT;
    // Kept with the device, not in the buffer, so it outlasts the primary buffer's release until
    // the next DirectSoundCreate resets it.
    g.primary_format = *format;
    g.primary_format.cbSize = 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!SoundBuffersState::usable(this)) return DSERR_UNINITIALIZED;
    // A null format is a query for the size alone and then needs `written`; otherwise `written`
    // may be null.
    if (format) {
        if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        *format = primary_ ? g.primary_format : format_;
    } else if (!written) {
        return DSERR_INVALIDPARAM;
    }
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT DirectSoundBuffer::Restore() {
    std::lock_guard<std::mutex> lock(g.mutex);
    return SoundBuffersState::usable(this) ? DS_OK : DSERR_UNINITIALIZED;
}
