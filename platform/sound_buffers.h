// The sound device and its sound buffers, as the programs drive them: one
// device, a primary buffer that stands for the output, and secondary
// buffers of PCM that the program locks, fills and plays, mixed in software
// into the host's 44100 Hz 16-bit stereo stream.
//
// Behaviour the programs rely on:
// - A one-shot buffer that plays to its end stops by itself (GetStatus drops
//   DSBSTATUS_PLAYING) and its play cursor goes back to 0, so the next Play
//   starts from the beginning: the shooter restarts its music by playing the
//   finished buffer again.
// - Stop keeps the position; Play resumes from it. SetCurrentPosition on a
//   playing buffer continues from the new place.
// - A duplicate shares the PCM bytes of its original (writes through one are
//   heard through the other) but has its own cursor, volume, pan, frequency
//   and play state; it starts stopped at 0 with the original's volume, pan
//   and frequency.
// - The play cursor is the byte offset of what the mixer has consumed. The
//   write cursor of a playing buffer is 10 ms of data further on (wrapping),
//   of a stopped one the play cursor.
//
// Every method may be called from any thread; one mutex guards all device
// and buffer state and the mixer holds it while it mixes one chunk. Lock
// does not hold it: like on the original system, writing bytes that are
// being played at that moment is the caller's race (a glitch, not a crash).
//
// There is one device per process (the host has one audio stream): a second
// DirectSoundCreate while one is alive fails with DSERR_ALLOCATED. Releasing
// the device closes the host audio and detaches every buffer still held:
// such buffers are silent and each of their methods returns
// DSERR_UNINITIALIZED, except Release, which frees them as usual. Methods of
// a released device return DSERR_UNINITIALIZED as well.
#pragma once

#include <cstdint>

#include "sound_mixer.h"
#include "win_defs.h"

// ---------------------------------------------------------------- results
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);

// ---------------------------------------------------------------- flags
// Plain constants rather than enumerators, so that `cond ? FLAG : 0` and
// mixes with DWORD variables stay free of enum conversions.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x4;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x4000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBPLAY_LOOPING = 1;
constexpr DWORD DSBSTATUS_PLAYING = 1;
constexpr DWORD DSBSTATUS_BUFFERLOST = 2;
constexpr DWORD DSBSTATUS_LOOPING = 4;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 2;
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;
constexpr DWORD DSCAPS_PRIMARYMONO = 1;
constexpr DWORD DSCAPS_PRIMARYSTEREO = 2;
constexpr DWORD DSCAPS_PRIMARY8BIT = 4;
constexpr DWORD DSCAPS_PRIMARY16BIT = 8;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr WORD WAVE_FORMAT_PCM = 1;

// Rates a secondary buffer may be created with or set to.
constexpr DWORD kSoundRateMin = 1000;
constexpr DWORD kSoundRateMax = 100000;
// Largest secondary buffer, in bytes.
constexpr DWORD kSoundBufferBytesMax = 0x0FFFFFFF;
// Buffers (primary, secondary and duplicates) alive at once.
constexpr int kMaxSoundBuffers = 1024;

// ---------------------------------------------------------------- records
// The fields up to cbSize sit at the offsets of the 18-byte record in
// files; sizeof adds two bytes of tail padding.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct DSBUFFERDESC {
    DWORD dwSize;  // kDsBufferDescSize32 or sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
};
// The record's size with 32-bit pointers, which the programs may write.
constexpr DWORD kDsBufferDescSize32 = 20;

struct DSCAPS {
    DWORD dwSize;  // must be sizeof(DSCAPS)
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwPrimaryBuffers;
    DWORD dwOther[19];  // hardware counts and sizes: all 0 (software mixing only)
};
static_assert(sizeof(DSCAPS) == 96, "the programs size DSCAPS as 96 bytes");

// ---------------------------------------------------------------- objects
struct SoundBuffersState;

class DirectSoundBuffer {
public:
    // Two parts when the region wraps past the end: p2 is then the start of
    // the buffer. With p2 == nullptr only the part up to the end is given.
    // DSBLOCK_ENTIREBUFFER locks the buffer's size from `offset` (bytes is
    // ignored); DSBLOCK_FROMWRITECURSOR starts at the write cursor.
    HRESULT Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2, DWORD flags);
    // Checks that the parts lie inside the buffer; the bytes are already in place.
    HRESULT Unlock(void* p1, DWORD n1, void* p2, DWORD n2);
    // reserved and priority must be 0. The primary buffer must be played looping.
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT Stop();
    // Byte offset below the size; rounded down to a whole frame.
    HRESULT SetCurrentPosition(DWORD position);
    // Either pointer may be null.
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
    // Hundredths of a decibel, DSBVOLUME_MIN..DSBVOLUME_MAX (DSBCAPS_CTRLVOLUME).
    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    // DSBPAN_LEFT..DSBPAN_RIGHT: the opposite side is attenuated by |pan|
    // hundredths of a decibel (DSBCAPS_CTRLPAN).
    HRESULT SetPan(LONG pan);
    HRESULT GetPan(LONG* pan);
    // kSoundRateMin..kSoundRateMax, or 0 for the buffer's own rate
    // (DSBCAPS_CTRLFREQUENCY).
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(DWORD* frequency);
    HRESULT GetStatus(DWORD* status);
    // Primary buffer only, at DSSCL_PRIORITY or above: PCM at 44100, 22050
    // or 11025 Hz, 8 or 16 bits, mono or stereo, with consistent block align
    // and byte rate. The host output stays 44100 Hz 16-bit stereo; the
    // format is only reported back.
    HRESULT SetFormat(const WAVEFORMATEX* format);
    // With format == nullptr only *written (the record's size) is set.
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written);
    // Buffers are never lost here.
    HRESULT Restore();
    // Returns the references left; at 0 the buffer is gone.
    DWORD Release();

    // Buffers come from the device; one made otherwise is inert (every
    // method fails).
    DirectSoundBuffer() = default;

private:
    friend struct SoundBuffersState;
    friend class DirectSound;

    bool in_use_ = false;
    bool attached_ = false;     // false once the device is released
    bool primary_ = false;
    DWORD refs_ = 0;
    DWORD flags_ = 0;
    DWORD bytes_ = 0;
    int pcm_block_ = -1;        // shared PCM storage, -1 for the primary
    uint8_t* pcm_ = nullptr;
    WAVEFORMATEX format_{};
    LONG volume_ = 0;
    LONG pan_ = 0;
    DWORD frequency_ = 0;       // as played
    sound_mixer::Voice voice_{};
};

class DirectSound {
public:
    // level: DSSCL_NORMAL, DSSCL_PRIORITY or DSSCL_EXCLUSIVE (DSSCL_WRITEPRIMARY
    // is refused with DSERR_UNSUPPORTED: the output is never written directly).
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    // 16-bit stereo primary; caps->dwSize must be sizeof(DSCAPS).
    HRESULT GetCaps(DSCAPS* caps);
    // The primary buffer (DSBCAPS_PRIMARYBUFFER, no size, no format) is one
    // object: creating it again adds a reference. Secondary buffers: PCM 8
    // or 16 bits, 1 or 2 channels, kSoundRateMin..kSoundRateMax, the block
    // align channels * bits / 8 (nAvgBytesPerSec is not checked), and at
    // least one frame of bytes up to kSoundBufferBytesMax. A size that is
    // not a whole number of frames is kept for Lock, and the trailing part
    // frame is never played. New buffers are silent (0x80 for 8 bits).
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer** out, void* outer);
    HRESULT DuplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** out);
    // At 0 references the host audio is closed and remaining buffers detached.
    DWORD Release();

    // The device comes from DirectSoundCreate; one made otherwise is inert.
    DirectSound() = default;
};

// guid must be null (the default device) and outer null. Fails with
// DSERR_NODRIVER and *out = nullptr when the host's audio system fails; a
// host without an output device still gives a working, silent device.
HRESULT DirectSoundCreate(const void* guid, DirectSound** out, void* outer);

// Not a DirectSound call: the host stops pulling the device's output for
// good (its audio thread has ended when this returns), for the end of the
// process (process_end.h). The device and its buffers stay usable, silent.
void DirectSoundStopOutput();
