#include "sound.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "display_context.h"
#include "graphics_kit.h"
#include "messages.h"
#include "mmio.h"
#include "mmtimer.h"
#include "options.h"
#include "sound_buffers.h"

namespace {

constexpr int kChannelCount = 16;
constexpr int kMusicChannel = 0;
constexpr int kFirstEffectChannel = 1;
// The largest buffer table (and sound map) SoundInit accepts: sounds are
// numbered 0-254.
constexpr int kSlotsMax = 255;
constexpr int kTopPriority = 65536;
constexpr int kMusicPriority = 2;
constexpr int kMusicVolumeUnderEffects = -700;
constexpr const char* kWindowClass = "dsoundWindow";
// 0xE2: static buffers with frequency, pan and volume control.
constexpr DWORD kBufferCaps = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
// SoundStartBuffer flags.
constexpr uint8_t kStartLooping = 1;
constexpr uint8_t kStartRewind = 2;
// "fmt " bytes read: the 18-byte record, of which a 16-byte chunk lacks cbSize.
constexpr LONG kFormatBytes = 18;
constexpr LONG kFormatBytesMin = 16;

struct SoundChannel {
    int32_t slot;      // buffer slot of this channel's own duplicate, -1 = none
    int32_t sound;     // sound number it holds, -1 = none (the channel is empty)
    int32_t priority;  // effective priority of what it plays
    int32_t pan;
    int32_t volume;
    uint8_t flags;     // SOUND_PLAYING, and the caller's flags
};

constexpr SoundChannel kEmptyChannel = {-1, -1, 0, 0, 0, 0};

DirectSound* g_device = nullptr;
HWND g_window = nullptr;
HINSTANCE g_instance = nullptr;
int g_slotCount = 0;
int g_nextFree = 0;  // the lowest slot that may be free
DirectSoundBuffer* g_buffers[kSlotsMax] = {};
int32_t g_soundMap[kSlotsMax] = {};  // sound number -> slot of its loaded master copy, -1 = not loaded

constexpr std::array<SoundChannel, kChannelCount> EmptyChannels() {
    std::array<SoundChannel, kChannelCount> channels{};
    for (SoundChannel& channel : channels) channel = kEmptyChannel;
    return channels;
}

std::array<SoundChannel, kChannelCount> g_channels = EmptyChannels();
int g_musicTrack = -1;  // the track MusicResume starts; -1 = none yet

// ---------------------------------------------------------------- buffer table

DirectSoundBuffer* SoundBufferAt(int slot) { return slot >= 0 && slot < g_slotCount ? g_buffers[slot] : nullptr; }

// Puts a new buffer at the next-free index and moves the index on to the
// next free slot.
int SoundBufferStore(DirectSoundBuffer* buffer) {
    const int slot = g_nextFree;
    g_buffers[slot] = buffer;
    while (g_nextFree < g_slotCount && g_buffers[g_nextFree]) ++g_nextFree;
    return slot;
}

int SoundBufferCreate(WAVEFORMATEX* format, DWORD bytes) {
    if (g_nextFree >= g_slotCount) return -1;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = kBufferCaps;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    DirectSoundBuffer* buffer = nullptr;
    if (g_device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return -1;
    return SoundBufferStore(buffer);
}

bool SoundReadExactly(HMMIO file, void* to, DWORD bytes) {
    return bytes == 0 || mmioRead(file, static_cast<char*>(to), static_cast<LONG>(bytes)) == static_cast<LONG>(bytes);
}

// Reads the whole buffer from the file position.
bool SoundBufferFill(int slot, HMMIO file) {
    DirectSoundBuffer* buffer = SoundBufferAt(slot);
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    if (!buffer || buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER) != DS_OK) return false;
    const bool read = SoundReadExactly(file, part1, bytes1) && SoundReadExactly(file, part2, bytes2);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    return read;
}

int SoundBufferDuplicate(int master) {
    DirectSoundBuffer* original = SoundBufferAt(master);
    if (!original || g_nextFree >= g_slotCount) return -1;
    DirectSoundBuffer* copy = nullptr;
    if (g_device->DuplicateSoundBuffer(original, &copy) != DS_OK) return -1;
    return SoundBufferStore(copy);
}

bool SoundBufferPlaying(int slot) {
    DirectSoundBuffer* buffer = SoundBufferAt(slot);
    DWORD status = 0;
    return buffer && buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

void SoundBufferRewind(int slot) {
    if (DirectSoundBuffer* buffer = SoundBufferAt(slot)) buffer->SetCurrentPosition(0);
}

void SoundBufferStop(int slot) {
    if (DirectSoundBuffer* buffer = SoundBufferAt(slot)) {
        buffer->Stop();
        buffer->SetCurrentPosition(0);
    }
}

void SoundBufferFree(int slot) {
    DirectSoundBuffer* buffer = SoundBufferAt(slot);
    if (!buffer) return;
    if (SoundBufferPlaying(slot)) buffer->Stop();
    buffer->Release();
    g_buffers[slot] = nullptr;
    if (slot < g_nextFree) g_nextFree = slot;
}

// A playing buffer goes on untouched, unless kStartRewind asks to restart it
// from the beginning with the new pan and volume; a stopped one takes them
// and plays once, or looping with kStartLooping.
void SoundStartBuffer(int slot, int pan, int volume, uint8_t flags) {
    DirectSoundBuffer* buffer = SoundBufferAt(slot);
    if (!buffer) return;
    if (SoundBufferPlaying(slot)) {
        if (!(flags & kStartRewind)) return;
        buffer->SetCurrentPosition(0);
        buffer->SetPan(pan);
        buffer->SetVolume(volume);
        return;
    }
    buffer->SetPan(pan);
    buffer->SetVolume(volume);
    buffer->Play(0, 0, (flags & kStartLooping) ? DSBPLAY_LOOPING : 0);
}

// ---------------------------------------------------------------- WAV files

uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(ReadLe16(p)) | static_cast<uint32_t>(ReadLe16(p + 2)) << 16;
}

// Only what the sound buffers play: plain PCM, mono or stereo, 8 or 16
// bits, a rate they accept and the block align that goes with it.
bool SoundFormatUsable(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= kSoundRateMin &&
           f.nSamplesPerSec <= kSoundRateMax && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

// Reads the "fmt " chunk of an open "WAVE" form and leaves the file at the
// start of its "data" chunk.
bool SoundReadWavHeader(HMMIO file, WAVEFORMATEX* format, MMCKINFO* data) {
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return false;
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
    uint8_t bytes[kFormatBytes] = {};
    const LONG wanted = static_cast<LONG>(std::min<DWORD>(chunk.cksize, kFormatBytes));
    if (wanted < kFormatBytesMin || mmioRead(file, reinterpret_cast<char*>(bytes), wanted) != wanted) return false;
    format->wFormatTag = ReadLe16(bytes);
    format->nChannels = ReadLe16(bytes + 2);
    format->nSamplesPerSec = ReadLe32(bytes + 4);
    format->nAvgBytesPerSec = ReadLe32(bytes + 8);
    format->nBlockAlign = ReadLe16(bytes + 12);
    format->wBitsPerSample = ReadLe16(bytes + 14);
    format->cbSize = 0;  // PCM has no extra bytes
    if (!SoundFormatUsable(*format)) return false;
    if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) return false;
    data->ckid = mmioFOURCC('d', 'a', 't', 'a');
    return mmioDescend(file, data, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------- channels

// The master copy of a sound, loaded on first use; -1 when it cannot be
// loaded (the next play tries again).
int SoundMasterSlot(int sound) {
    if (!g_device || sound < 0 || sound >= g_slotCount) return -1;
    if (g_soundMap[sound] < 0) {
        char path[32];
        std::snprintf(path, sizeof path, "sound\\snd%03d.wav", sound);
        g_soundMap[sound] = SoundLoadWav(path);
    }
    return g_soundMap[sound];
}

// Gives a channel its own new duplicate of `sound` in place of what it held.
// When no duplicate can be made the channel is left empty, so nothing later
// takes its missing buffer for the sound's.
bool SoundChannelLoad(SoundChannel& channel, int sound, int master) {
    SoundBufferFree(channel.slot);
    channel.sound = sound;
    channel.slot = SoundBufferDuplicate(master);
    if (channel.slot >= 0) return true;
    channel = kEmptyChannel;
    return false;
}

// The effect channel that takes a new sound of effective priority p: the
// first one that is empty or done, else the busy one of lowest priority that
// gives way (lowest number on a tie); -1 when none does.
int SoundChooseChannel(int sound, int p, uint8_t flags) {
    int chosen = -1;
    for (int c = kFirstEffectChannel; c < kChannelCount; ++c) {
        const SoundChannel& channel = g_channels[c];
        if (channel.sound < 0 || !SoundBufferPlaying(channel.slot)) return c;
        const bool givesWay =
            channel.priority < p || ((flags & SOUND_MAY_REPLACE_SAME) && channel.sound == sound);
        if (givesWay && (chosen < 0 || channel.priority < g_channels[chosen].priority)) chosen = c;
    }
    return chosen;
}

int SoundMusicVolume() { return OptionsSoundOn() ? kMusicVolumeUnderEffects : 0; }

}  // namespace

bool SoundInit(HINSTANCE instance, const char* title, int slots) {
    if (slots < 1 || slots > kSlotsMax) return false;
    WNDCLASS wc{};
    wc.lpfnWndProc = GameWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    if (!RegisterClass(&wc)) return false;
    HWND window =
        CreateWindowEx(0, kWindowClass, title, WS_POPUPWINDOW, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    DirectSound* device = nullptr;
    if (!window || DirectSoundCreate(nullptr, &device, nullptr) != DS_OK ||
        device->SetCooperativeLevel(window, DSSCL_NORMAL) != DS_OK) {
        if (device) device->Release();
        if (window) DestroyWindow(window);
        UnregisterClass(kWindowClass, instance);
        return false;
    }
    g_device = device;
    g_window = window;
    g_instance = instance;
    g_slotCount = slots;
    g_nextFree = 0;
    for (int i = 0; i < kSlotsMax; ++i) {
        g_buffers[i] = nullptr;
        g_soundMap[i] = -1;
    }
    kit_adopt_window(window);
    g_channels = EmptyChannels();
    return true;
}

void SoundShutdown() {
    if (!g_device) return;
    for (int slot = 0; slot < g_slotCount; ++slot) SoundBufferFree(slot);
    g_device->Release();
    g_device = nullptr;
    DestroyWindow(g_window);
    g_window = nullptr;
    // Unregistered too, so the sound system can be started again.
    UnregisterClass(kWindowClass, g_instance);
    g_slotCount = 0;
    g_nextFree = 0;
    g_channels = EmptyChannels();
}

int SoundLoadWav(const char* path) {
    if (!g_device) return -1;
    HMMIO file = mmioOpen(path, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (!file) return -1;
    WAVEFORMATEX format{};
    MMCKINFO data{};
    int slot = -1;
    if (SoundReadWavHeader(file, &format, &data)) {
        slot = SoundBufferCreate(&format, data.cksize);
        if (slot >= 0 && !SoundBufferFill(slot, file)) {
            SoundBufferFree(slot);
            slot = -1;
        }
    }
    mmioClose(file, 0);
    return slot;
}

void SoundPlayEffect(int sound, int pan, int volume, uint8_t flags, int priority) {
    const int master = SoundMasterSlot(sound);
    if (master < 0) return;
    const int p = (flags & SOUND_TOP_PRIORITY) ? kTopPriority : priority + volume;

    if (flags & SOUND_UPDATE) {
        for (int c = kFirstEffectChannel; c < kChannelCount; ++c) {
            SoundChannel& channel = g_channels[c];
            if (channel.sound != sound) continue;
            if (!(flags & SOUND_MAY_REPLACE_SAME) && SoundBufferPlaying(channel.slot)) return;
            channel.priority = p;
            channel.pan = pan;
            channel.volume = volume;
            channel.flags = flags | SOUND_PLAYING;
            SoundStartBuffer(channel.slot, pan, volume, kStartRewind);
            return;
        }
    }

    const int c = SoundChooseChannel(sound, p, flags);
    if (c < 0) return;
    SoundChannel& channel = g_channels[c];
    if (channel.sound != sound) {
        if (!SoundChannelLoad(channel, sound, master)) return;
    } else {
        SoundBufferRewind(channel.slot);
    }
    channel.priority = p;
    channel.pan = pan;
    channel.volume = volume;
    channel.flags = flags | SOUND_PLAYING;
    SoundStartBuffer(channel.slot, pan, volume, 0);
}

void SoundPlayMusic(int track, int volume) {
    const int master = SoundMasterSlot(track);
    if (master < 0) return;
    SoundChannel& music = g_channels[kMusicChannel];
    if ((music.sound != track || music.slot < 0) && !SoundChannelLoad(music, track, master)) return;
    music.priority = kMusicPriority;
    music.pan = 0;
    music.volume = volume;
    music.flags = SOUND_PLAYING;
    SoundStartBuffer(music.slot, 0, volume, 0);
}

void SoundStopMusic() {
    SoundChannel& music = g_channels[kMusicChannel];
    SoundBufferStop(music.slot);
    SoundBufferFree(music.slot);
    music.slot = -1;
}

void SoundSetMusicVolume(int volume) {
    if (DirectSoundBuffer* buffer = SoundBufferAt(g_channels[kMusicChannel].slot)) buffer->SetVolume(volume);
}

void SoundUpdate() {
    for (int c = kFirstEffectChannel; c < kChannelCount; ++c) {
        SoundChannel& channel = g_channels[c];
        if (channel.slot >= 0 && (channel.flags & SOUND_PLAYING) && !SoundBufferPlaying(channel.slot))
            channel.flags &= static_cast<uint8_t>(~SOUND_PLAYING);
    }
    // The music loops by starting again, at the volume it was started with.
    const SoundChannel& music = g_channels[kMusicChannel];
    if (music.slot >= 0 && !SoundBufferPlaying(music.slot)) {
        SoundBufferRewind(music.slot);
        SoundStartBuffer(music.slot, music.pan, music.volume, 0);
    }
}

void SfxPlay(int sound, int priority) {
    if (OptionsSoundOn()) SoundPlayEffect(sound, 0, 0, SOUND_MAY_REPLACE_SAME, priority);
}

void MusicPlay(int track) {
    g_musicTrack = track;
    if (OptionsMusicOn()) SoundPlayMusic(track, SoundMusicVolume());
}

void MusicStop() { SoundStopMusic(); }

void MusicResume() {
    if (OptionsMusicOn()) SoundPlayMusic(g_musicTrack, SoundMusicVolume());
}

void MusicSetVolume(bool soundOff) { SoundSetMusicVolume(soundOff ? 0 : kMusicVolumeUnderEffects); }

void RandomSeed() { kit_random_seed(timeGetTime()); }

int RandomInt(int n) { return kit_random16(static_cast<uint16_t>(n)) & 0xFFFF; }

int32_t RandomLong(int32_t n) { return static_cast<int32_t>(kit_random32(static_cast<uint32_t>(n))); }
