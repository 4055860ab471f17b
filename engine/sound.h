// The sound module: the sound device of the 3D games, their [Sound]
// settings and the Sound menu's check marks, the effect samples (one static
// sound buffer each, read from PCM WAV files through the file layer) and the
// stream buffer and ring that the music stream plays through.
//
// After a failed init (no device) every call stays harmless: effect loads
// fail with code 16, the hook touches no buffer, deinit returns 0.
#pragma once

#include "engine/error.h"
#include "engine/types.h"
#include "sound_buffers.h"

struct SongHeader;

// Menu commands of the Sound menu and its music-quality popup.
constexpr u32 ZQ_CMD_DIGITAL_MUSIC = 0xC739;
constexpr u32 ZQ_CMD_SOUND_EFFECTS = 0xC73A;
constexpr u32 ZQ_CMD_QUALITY_0 = 0xC73B;
constexpr u32 ZQ_CMD_QUALITY_4 = 0xC73C;
constexpr u32 ZQ_CMD_QUALITY_8 = 0xC73D;

// "Sound" codes (index into its message table).
enum : s32 {
    ZQ_SOUND_ERR_CREATE_DEVICE = 0,     // raised by no operation
    ZQ_SOUND_ERR_COOPERATIVE_LEVEL = 1, // raised by no operation
    ZQ_SOUND_ERR_RELEASE_DEVICE = 2,    // raised by no operation
    ZQ_SOUND_ERR_NULL_SOUND = 3,
    ZQ_SOUND_ERR_SET_POSITION = 4,
    ZQ_SOUND_ERR_PLAY = 5,
    ZQ_SOUND_ERR_STOP = 6,
    ZQ_SOUND_ERR_NO_BUFFER = 7,
    ZQ_SOUND_ERR_RELEASE_BUFFER = 8,
    ZQ_SOUND_ERR_SET_VOLUME = 9,
    ZQ_SOUND_ERR_ALLOCATE = 10,
    ZQ_SOUND_ERR_LOAD_WAVE = 11,
    ZQ_SOUND_ERR_UNLOCK = 12,
    ZQ_SOUND_ERR_LOCK = 13,
    ZQ_SOUND_ERR_CREATE_BUFFER = 14,
    ZQ_SOUND_ERR_CREATE_STREAM = 15,    // raised by no operation
    ZQ_SOUND_ERR_NO_DEVICE = 16,
    ZQ_SOUND_ERR_STACK_OVERFLOW = 17,
    ZQ_SOUND_ERR_STACK_UNDERFLOW = 18,  // raised by no operation
    ZQ_SOUND_ERR_OPEN_WAVE = 19,
    ZQ_SOUND_ERR_NOT_RIFF = 20,
    ZQ_SOUND_ERR_NOT_WAVE = 21,
    ZQ_SOUND_ERR_NOT_PCM = 22,
    ZQ_SOUND_ERR_BAD_DATA = 23,
    ZQ_SOUND_ERR_COUNT
};

// The music ring and its size: one second of 44100 Hz 16-bit stereo.
constexpr u32 ZQ_SOUND_RING_BYTES = 176400;

// The five [Sound] settings, in the order they are loaded.
struct ZQ_SOUND_SETTINGS {
    s32 digital_music;  // 0 off, 1 on
    s32 sound_effects;  // 0 off, 1 on
    s32 music_volume;   // 0..100 percent
    s32 sound_volume;   // 0..100 percent
    s32 interpolation;  // music quality 0, 4 or 8
};

// The module's process-wide state, set by init and the setters, cleared by
// deinit. The music stream reads and writes `playing` and `song`, atomically
// (the timer thread reads them).
struct ZQ_SOUND_STATE {
    ZQ_SOUND_CONFIG* config;      // the game's record, kept by init
    s32 module_id;                // "Sound" in the error registry
    ZQ_SOUND_SETTINGS settings;
    s32 active;                   // wParam of the last WM_ACTIVATE
    s32 playing;                  // the music stream plays a song
    SongHeader* song;             // the last song loaded, or null
    HMENU marked_menu;            // the menu bar whose check marks were last set
    DirectSound* device;          // null without a device
    DirectSoundBuffer* primary;
    DirectSoundBuffer* stream;    // the music stream buffer, or null
    u8* ring;                     // the "DAM output buffer", ZQ_SOUND_RING_BYTES
    s32 bits, channels;           // the device's primary format
    u32 rate_low, rate_high;      // lowest and highest primary rate accepted
};

extern ZQ_SOUND_STATE zq_sound_state;

// One effect sample.
struct ZQ_SOUND {
    char name[128];             // the WAV file name
    DSBUFFERDESC desc;          // static buffer of pcm_size bytes in `fmt`
    DirectSoundBuffer* buffer;  // null until loaded
    WAVEFORMATEX* format;       // points at fmt
    WAVEFORMATEX fmt;           // the file's format, cbSize 0
    u8* pcm;                    // the sample data as read, kept until destroy
    u32 pcm_size;
    u32 timer_id;
};

constexpr u32 ZQ_SOUND_EFFECT_FLAGS = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
constexpr u32 ZQ_SOUND_STREAM_FLAGS = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// The music stream buffer: one second of the device's primary format,
// looping, with volume, pan and frequency control, in `*out`. 0 (and null)
// after a "Terminating" box without a device or when it cannot be made.
s32 create_buffer(DirectSoundBuffer** out);

// 1, or 0 after a "Terminating" box when the device cannot be set up.
s32 zq_sound_init(ZQ_SOUND_CONFIG* config);
// Saves the settings and releases the song player, ring, buffers and device.
// 1, or 0 without a device.
s32 zq_sound_deinit();

void zq_sound_load_settings();
void zq_sound_save_settings();
void zq_sound_update_menu();
void zq_sound_set_music_volume(s32 percent);
void zq_sound_set_effects_volume(s32 percent);
void zq_sound_set_quality(s32 quality);
// The song player's format byte for the device and the Interpolation setting.
u8 zq_sound_format_byte();
// Flips DigitalMusic and stops the loaded song, or starts it from its beginning.
s32 zq_sound_toggle_music();
s32 zq_sound_toggle_effects();

// The effect volume in hundredths of a decibel for a SoundVolume.
s32 zq_sound_effect_volume(s32 sound_volume);

// The PCM format held in the first 16 bytes of a WAV file's "fmt " chunk.
void zq_sound_read_format(const u8* bytes, WAVEFORMATEX& fmt);

ZQ_SOUND* zq_sound_create(const char* wav_name);
s32 zq_sound_load(ZQ_SOUND* sound);
s32 zq_sound_load_wave(ZQ_SOUND* sound);
s32 zq_sound_play(ZQ_SOUND* sound, s32 reserved, s32 loop);
s32 zq_sound_stop(ZQ_SOUND* sound);
s32 zq_sound_set_volume(ZQ_SOUND* sound, s32 hundredths_db);
s32 zq_sound_is_playing(ZQ_SOUND* sound);
s32 zq_sound_destroy(ZQ_SOUND* sound);
// Creates and plays the effect once, and releases it after it has finished
// (one 200 ms timer looks at all such effects while any is held). 0 when it
// started; 1 when it did not: effects off, a file that does not load, or 32
// such effects already sounding (ZQ_SOUND_ERR_STACK_OVERFLOW). Deinit
// releases any still sounding.
s32 zq_sound_play_once(const char* wav_name);

// The message hook: activation, F2/F3 and the Sound menu's commands. 1.
LRESULT zq_sound_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
