/*
 * Runs DirectSound output for the game around one process-wide state. Init reads the settings,
 * opens the device and settles the primary format, and the stream buffer and the ring's silence
 * then follow from that format; deinit saves the settings and takes things down again. A settings
 * change is normalised, stored, copied to the game's variable and, for music, passed to the song
 * player while a song sounds. An effect goes from WAV file to memory to its own sound buffer, and
 * a play-once effect is then held in a table that a timer polls under a lock. The message hook
 * turns keys and menu commands into calls of the setters and toggles.
 */
#include "engine/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/display.h"
#include "engine/io.h"
#include "engine/memory.h"
#include "engine/message_box.h"
#include "engine/music/s3m_loader.h"
#include "engine/music/song_player.h"
#include "engine/music_stream.h"
#include "engine/string_file.h"
#include "engine/wave_stream.h"
#include "menus.h"
#include "messages.h"
#include "mmtimer.h"

// A null config marks the module as not running: deinit, the menu update and the message hook
// return early on it, and the setters then skip the game's variables.
ZQ_SOUND_STATE zq_sound_state;

namespace {

// The module's alert texts, indexed by error code.
const char* const kMessages[] = {
    "Could not create DirectSound Object",         // ZQ_SOUND_ERR_CREATE_DEVICE
    "Could not set cooperate level",               // ZQ_SOUND_ERR_COOPERATIVE_LEVEL
    "Could not release DirectSound Object",        // ZQ_SOUND_ERR_RELEASE_DEVICE
    "Null sound",                                  // ZQ_SOUND_ERR_NULL_SOUND
    "Unable to set current position",              // ZQ_SOUND_ERR_SET_POSITION
    "Play error",                                  // ZQ_SOUND_ERR_PLAY
    "Stop error",                                  // ZQ_SOUND_ERR_STOP
    "No sound buffer",                             // ZQ_SOUND_ERR_NO_BUFFER
    "Could not release sound buffer",              // ZQ_SOUND_ERR_RELEASE_BUFFER
    "Could not set volume",                        // ZQ_SOUND_ERR_SET_VOLUME
    "Unable to allocate sound",                    // ZQ_SOUND_ERR_ALLOCATE
    "Unable to load wave",                         // ZQ_SOUND_ERR_LOAD_WAVE
    "Could not unlock sound buffer",               // ZQ_SOUND_ERR_UNLOCK
    "Sound not lock sound buffer",                 // ZQ_SOUND_ERR_LOCK
    "Could not create secondary buffer",           // ZQ_SOUND_ERR_CREATE_BUFFER
    "Could not create stream buffer",              // ZQ_SOUND_ERR_CREATE_STREAM
    "Null pointer to DirectSoundObj",              // ZQ_SOUND_ERR_NO_DEVICE
    "Sound stack overflow",                        // ZQ_SOUND_ERR_STACK_OVERFLOW
    "Sound stack underflow",                       // ZQ_SOUND_ERR_STACK_UNDERFLOW
    "Could not open wave file",                    // ZQ_SOUND_ERR_OPEN_WAVE
    "This file is not in RIFF format",             // ZQ_SOUND_ERR_NOT_RIFF
    "This file is not on WAVE format",             // ZQ_SOUND_ERR_NOT_WAVE
    "This file is not in MicroSoft PCM format",    // ZQ_SOUND_ERR_NOT_PCM
    "This file contains an invalid data chunk",    // ZQ_SOUND_ERR_BAD_DATA
};
// This proves only the number of texts. Their order has to follow the enum by hand, so a new code
// needs its text at the same index.
static_assert(sizeof kMessages / sizeof kMessages[0] == ZQ_SOUND_ERR_COUNT, "one text per code");

constexpr const char* kSection = "Sound";
constexpr const char* kTerminating = "Terminating";

ZQ_SOUND_STATE& state() { return zq_sound_state; }

// The fixed 0 lets a caller report and fail in one return statement. Callers that return a pointer
// or a bool use the comma operator to give their own value instead.
s32 report(s32 code) {
    zq_error_report(state().module_id, reinterpret_cast<const ZQ_CONFIG*>(state().config), code);
    return 0;
}

s32 clamp_percent(s32 percent) { return percent < 0 ? 0 : percent > 100 ? 100 : percent; }

// The game may leave a variable's pointer null; the setting then lives only in the module's state.
void write_game(s32* variable, s32 value) {
    if (variable) *variable = value;
}

HWND main_window() { return zq_display_state.config ? zq_display_state.config->main_window : nullptr; }

// The volume and quality setters ask this before they touch the song player. When it is false they
// only store the value.
bool music_audible() { return state().settings.digital_music && state().playing; }

void check(HMENU menu, u32 command, bool on) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Failures of device set-up end init: the box, then no device for the run.
s32 device_failure(const char* text) {
    zq_message_box(text, kTerminating, 0);
    ZQ_SOUND_STATE& s = state();
    if (s.primary) s.primary->Release();
    if (s.device) s.device->Release();
    // Null pointers are what later calls test: effect loading reports the missing device, and
    // deinit skips the device part instead of releasing these twice.
    s.primary = nullptr;
    s.device = nullptr;
    return 0;
}

// PCM in the device's channels and bits at `rate`.
WAVEFORMATEX primary_format(u32 rate) {
    const ZQ_SOUND_STATE& s = state();
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = (WORD)s.channels;
    format.wBitsPerSample = (WORD)s.bits;
    // For 16 bits and 2 channels this is 16 / 8 * 2 = 4 bytes a frame, so 44100 Hz gives 176400
    // bytes a second.
    format.nBlockAlign = (WORD)(s.bits / 8 * s.channels);
    format.nSamplesPerSec = rate;
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Keeps the lowest and highest of 44100, 22050 and 11025 Hz that the
// primary buffer accepts, then settles on the highest.
void probe_primary_format() {
    ZQ_SOUND_STATE& s = state();
    // Both start values lie outside the probed rates, so the first accepted rate replaces both. If
    // 44100 and 22050 are accepted and 11025 is not, the result is low 22050 and high 44100.
    s.rate_low = 100000;
    s.rate_high = 100;
    // Halving gives 44100, 22050 and 11025; the next value, 5512, ends the loop.
    for (u32 rate = 44100; rate >= 11025; rate /= 2) {
        WAVEFORMATEX format = primary_format(rate);
        if (s.primary->SetFormat(&format) != DS_OK) continue;
        if (rate < s.rate_low) s.rate_low = rate;
        if (rate > s.rate_high) s.rate_high = rate;
    }
    // The loop leaves the buffer at the last rate it accepted, which is the lowest one, so the
    // highest has to be set again.
    WAVEFORMATEX format = primary_format(s.rate_high);
    s.primary->SetFormat(&format);
    // A primary buffer that plays all the time keeps the mixer running, which avoids stopping and
    // restarting it between short sounds.
    s.primary->Play(0, 0, DSBPLAY_LOOPING);
}

void set_up_song_player() {
    zq_s3m_install();
    zq_song_init(16, 1, 1, 0, 0, 8, 360);
}

// The ring holds silence of the device's encoding until music is rendered.
void allocate_ring() {
    ZQ_SOUND_STATE& s = state();
    s.ring = static_cast<u8*>(zq_mem_malloc(ZQ_SOUND_RING_BYTES));
    // Init does not fail over this: the ring stays null, and deinit tests it before freeing.
    if (!s.ring) return;
    zq_mem_set_name(s.ring, "DAM output buffer");
    // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed with its middle at
    // 0.
    zq_mem_set(s.ring, s.bits == 8 ? 0x80 : 0, ZQ_SOUND_RING_BYTES);
}

// Effect operations on a record that must hold a buffer: 0 and the code
// when it does not.
bool usable(ZQ_SOUND* sound) {
    if (!sound) return report(ZQ_SOUND_ERR_NULL_SOUND), false;
    if (!sound->buffer) return report(ZQ_SOUND_ERR_NO_BUFFER), false;
    return true;
}

// Empties the record without freeing it. zq_sound_load calls this on failure, and the record still
// belongs to its caller; zq_sound_create frees it there.
void release_effect_data(ZQ_SOUND* sound) {
    if (sound->buffer) sound->buffer->Release();
    sound->buffer = nullptr;
    if (sound->pcm) zq_mem_free(sound->pcm);
    sound->pcm = nullptr;
}

// ---- effects played once

constexpr u32 kOnceMax = 32;       // effects of zq_sound_play_once sounding at once
constexpr UINT kOncePollMs = 200;  // how often they are looked at

// The effects started by zq_sound_play_once and not yet released, and the
// one poll timer that looks at them all while any is held (0: none); set by
// play_once, emptied by the poll and by deinit.
ZQ_SOUND* once_sounds[kOnceMax];
UINT once_timer = 0;
std::mutex once_lock;  // guards both against the timer thread

// Releases the effects that have stopped playing; the timer ends with the
// last of them.
void poll_once(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    std::lock_guard<std::mutex> hold(once_lock);
    bool any = false;
    for (ZQ_SOUND*& sound : once_sounds) {
        // A buffer whose status cannot be read also counts as not playing, so it is released here
        // rather than held for ever.
        if (sound && !zq_sound_is_playing(sound)) {
            zq_sound_destroy(sound);
            sound = nullptr;
        }
        // Tested after the release above has cleared the slot, so only effects still sounding keep
        // the timer alive.
        any = any || sound;
    }
    // Zeroing the id makes the next zq_sound_play_once start a new timer. The test on the id
    // covers a poll that runs after deinit has already taken the timer.
    if (!any && once_timer) {
        timeKillEvent(once_timer);
        once_timer = 0;
    }
}

// Stops the poll, then releases what is left: before the device goes.
void release_once_sounds() {
    ZQ_SOUND* left[kOnceMax];
    UINT timer = 0;
    {
        // Slots and timer id are taken over under the lock, but the timer is killed and the
        // effects destroyed after it is dropped. A poll waiting for the lock can then finish: it
        // finds empty slots and a zero id and does nothing.
        std::lock_guard<std::mutex> hold(once_lock);
        std::copy(std::begin(once_sounds), std::end(once_sounds), left);
        std::fill(std::begin(once_sounds), std::end(once_sounds), nullptr);
        std::swap(timer, once_timer);
    }
    if (timer) timeKillEvent(timer);
    for (ZQ_SOUND* sound : left) {
        if (sound) zq_sound_destroy(sound);
    }
}

// ---- WAV reader

s32 wave_failure(ZQ_FILE* file, const char* name, s32 code) {
    // Shared exit for a rejected file: it closes the file, and names it before the report that the
    // detail belongs to.
    zq_io_file_close(file);
    zq_error_set_detail(name);
    return report(code);
}

// The file's length, leaving the position where it was.
u32 file_length(ZQ_FILE* file) {
    const s32 here = zq_io_file_tell(file);
    zq_io_file_seek(file, 0, SEEK_END);
    const s32 end = zq_io_file_tell(file);
    zq_io_file_seek(file, here, SEEK_SET);
    // A failed position query gives length 0. The reader's bounds check then refuses the file,
    // since no data header fits into 0 bytes.
    return end < 0 ? 0 : (u32)end;
}

}  // namespace

// Takes the fields one at a time at their little-endian file offsets, so struct padding plays no
// part. The caller must supply at least 16 bytes.
void zq_sound_read_format(const u8* bytes, WAVEFORMATEX& fmt) {
    fmt.wFormatTag = zq_read_le16(bytes);
    fmt.nChannels = zq_read_le16(bytes + 2);
    fmt.nSamplesPerSec = zq_read_le32(bytes + 4);
    fmt.nAvgBytesPerSec = zq_read_le32(bytes + 8);
    fmt.nBlockAlign = zq_read_le16(bytes + 12);
    fmt.wBitsPerSample = zq_read_le16(bytes + 14);
    fmt.cbSize = 0;
}

s32 create_buffer(DirectSoundBuffer** out) {
    ZQ_SOUND_STATE& s = state();
    *out = nullptr;
    if (!s.device) {
        zq_message_box("m_pDirectSoundObj is NULL in create_buffer()", kTerminating, 0);
        return 0;
    }
    WAVEFORMATEX format = primary_format(s.rate_high);
    // The size is one second in bytes, taken from nAvgBytesPerSec: 176400 for 44100 Hz 16-bit
    // stereo, but 11025 for 11025 Hz 8-bit mono.
    DSBUFFERDESC desc{kDsBufferDescSize32, ZQ_SOUND_STREAM_FLAGS, format.nAvgBytesPerSec, 0, &format};
    if (s.device->CreateSoundBuffer(&desc, out, nullptr) != DS_OK) {
        *out = nullptr;
        zq_message_box("CreateSoundBuffer failed", kTerminating, 0);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- settings

void zq_sound_load_settings() {
    ZQ_SOUND_STATE& s = state();
    ZQ_SOUND_CONFIG* c = s.config;
    const char* ini = zq_io_ini_path();
    // A value in the ini file wins. When the key cannot be read, the game's current variable is
    // the default, or 0 if the game gave none.
    auto read = [&](const char* key, s32* game) {
        s32 value = 0;
        if (zq_io_strfile_get_int(kSection, key, &value, ini) == 0) value = game ? *game : 0;
        return value;
    };
    s.settings.digital_music = read("DigitalMusic", c->digital_music);
    write_game(c->digital_music, s.settings.digital_music);
    s.settings.sound_effects = read("SoundEffects", c->sound_effects);
    write_game(c->sound_effects, s.settings.sound_effects);
    // The last three settings go through their setters, which bring them into range and write them
    // back to the game. During init nothing reaches the song player, because the fresh state has
    // no song playing.
    zq_sound_set_music_volume(read("MusicVolume", c->music_volume));
    zq_sound_set_effects_volume(read("SoundVolume", c->sound_volume));
    zq_sound_set_quality(read("Interpolation", c->interpolation));
}

void zq_sound_save_settings() {
    const ZQ_SOUND_SETTINGS& v = state().settings;
    const char* ini = zq_io_ini_path();
    // The switches are held as loaded, so a nonzero value other than 1 is turned into 1 here.
    zq_io_strfile_put_int(kSection, "DigitalMusic", v.digital_music ? 1 : 0, ini);
    zq_io_strfile_put_int(kSection, "SoundEffects", v.sound_effects ? 1 : 0, ini);
    zq_io_strfile_put_int(kSection, "MusicVolume", v.music_volume, ini);
    zq_io_strfile_put_int(kSection, "SoundVolume", v.sound_volume, ini);
    zq_io_strfile_put_int(kSection, "Interpolation", v.interpolation, ini);
}

// The popups are looked up again every time, so a menu bar rebuilt for
// another language gets its marks too.
void zq_sound_update_menu() {
    ZQ_SOUND_STATE& s = state();
    // Position 0 stands for a game without a Sound menu, so a real one has to sit further along
    // the bar.
    if (!s.config || s.config->sound_menu_position == 0) return;
    const HMENU bar = GetMenu(main_window());
    // Recorded before the popup is looked up, so that a bar without a Sound popup is also
    // remembered. Otherwise the message hook would repeat the search on each message.
    s.marked_menu = bar;
    const HMENU sound_menu = bar ? GetSubMenu(bar, s.config->sound_menu_position) : nullptr;
    if (!sound_menu) return;
    check(sound_menu, ZQ_CMD_DIGITAL_MUSIC, s.settings.digital_music != 0);
    check(sound_menu, ZQ_CMD_SOUND_EFFECTS, s.settings.sound_effects != 0);
    if (s.config->quality_popup_position == 0) return;
    const HMENU quality = GetSubMenu(sound_menu, s.config->quality_popup_position);
    if (!quality) return;
    // zq_sound_set_quality stores nothing but 0, 4 or 8, so exactly one of these three marks is
    // on.
    check(quality, ZQ_CMD_QUALITY_0, s.settings.interpolation == 0);
    check(quality, ZQ_CMD_QUALITY_4, s.settings.interpolation == 4);
    check(quality, ZQ_CMD_QUALITY_8, s.settings.interpolation == 8);
}

void zq_sound_set_music_volume(s32 percent) {
    ZQ_SOUND_STATE& s = state();
    s.settings.music_volume = clamp_percent(percent);
    write_game(s.config ? s.config->music_volume : nullptr, s.settings.music_volume);
    // The player's scale puts 100 percent at 0x20000, so 50 percent becomes 0x10000. The
    // multiplication comes before the division to keep the fraction, and its largest product, 100
    // * 0x20000, fits in 32 bits.
    if (music_audible())
        zq_song_set_params((u32)s.settings.music_volume * 0x20000 / 100, ZQ_SONG_KEEP, ZQ_SONG_KEEP_FORMAT,
                           ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP, ZQ_SONG_KEEP);
}

// No sound buffer is touched here. An effect takes up the new volume when it is next loaded or
// played.
void zq_sound_set_effects_volume(s32 percent) {
    ZQ_SOUND_STATE& s = state();
    s.settings.sound_volume = clamp_percent(percent);
    write_game(s.config ? s.config->sound_volume : nullptr, s.settings.sound_volume);
}

void zq_sound_set_quality(s32 quality) {
    ZQ_SOUND_STATE& s = state();
    // Anything but 4 or 8 falls back to 0; a 6 from an edited ini file, for example, becomes 0.
    s.settings.interpolation = (quality == 4 || quality == 8) ? quality : 0;
    write_game(s.config ? s.config->interpolation : nullptr, s.settings.interpolation);
    // The player receives the quality as part of its format byte, so the setting must be stored
    // before zq_sound_format_byte reads it.
    if (music_audible())
        zq_song_set_params(ZQ_SONG_KEEP_VOLUME, ZQ_SONG_KEEP, zq_sound_format_byte(), ZQ_SONG_KEEP, ZQ_SONG_KEEP,
                           ZQ_SONG_KEEP, ZQ_SONG_KEEP);
    zq_sound_update_menu();
}

u8 zq_sound_format_byte() {
    const ZQ_SOUND_STATE& s = state();
    // The parts are added, not ORed, so the quality values 4 and 8 must not share a bit with the
    // format flags.
    return (u8)(ZQ_FORMAT_SIGNED + (s.channels == 2 ? ZQ_FORMAT_STEREO : 0) + (s.bits == 16 ? ZQ_FORMAT_16BIT : 0) +
                s.settings.interpolation);
}

s32 zq_sound_toggle_music() {
    ZQ_SOUND_STATE& s = state();
    s.settings.digital_music = !s.settings.digital_music;
    write_game(s.config ? s.config->digital_music : nullptr, s.settings.digital_music);
    if (s.settings.digital_music)
        zq_music_start(s.song);
    else
        zq_music_stop(s.song);
    zq_sound_update_menu();
    return s.settings.digital_music;
}

// Switching effects off does not silence those already sounding; zq_sound_play checks the setting
// only when an effect starts.
s32 zq_sound_toggle_effects() {
    ZQ_SOUND_STATE& s = state();
    s.settings.sound_effects = !s.settings.sound_effects;
    write_game(s.config ? s.config->sound_effects : nullptr, s.settings.sound_effects);
    zq_sound_update_menu();
    return s.settings.sound_effects;
}

// Gives 0 at 100, -2500 at 50 and -5000 at 0, so the lowest setting is 50 dB down rather than
// silent. The integer halving makes steps of 1 dB: 98 and 99 both give -100.
s32 zq_sound_effect_volume(s32 sound_volume) { return -(50 - sound_volume / 2) * 100; }

// ---------------------------------------------------------------- life cycle

s32 zq_sound_init(ZQ_SOUND_CONFIG* config) {
    ZQ_SOUND_STATE& s = state();
    // Overwrites the old state without releasing what it held, so a second init needs a deinit
    // before it.
    s = ZQ_SOUND_STATE{};
    s.module_id = zq_error_register("Sound", zq_error_table(kMessages));
    s.config = config;
    write_game(config->active, s.active);
    // Settings and menu come before the device, so they work, and deinit saves them, even when the
    // set-up below fails.
    zq_sound_load_settings();
    zq_sound_update_menu();

    if (DirectSoundCreate(nullptr, &s.device, nullptr) != DS_OK) {
        s.device = nullptr;
        return device_failure("DirectSoundCreate failed");
    }
    DSCAPS caps{};
    caps.dwSize = sizeof(caps);
    if (s.device->GetCaps(&caps) != DS_OK) return device_failure("Get Sound Device description failed");
    s.bits = (caps.dwFlags & DSCAPS_PRIMARY16BIT) ? 16 : 8;
    s.channels = (caps.dwFlags & DSCAPS_PRIMARYSTEREO) ? 2 : 1;
    // Priority level is what allows SetFormat on the primary buffer, so this has to precede the
    // probing.
    if (s.device->SetCooperativeLevel(main_window(), DSSCL_PRIORITY) != DS_OK)
        return device_failure("SetCooperativeLevel failed");
    // DirectSound requires a size of 0 and no format for a primary buffer; its format is set
    // afterwards.
    DSBUFFERDESC primary{kDsBufferDescSize32, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    if (s.device->CreateSoundBuffer(&primary, &s.primary, nullptr) != DS_OK) {
        s.primary = nullptr;
        return device_failure("CreatePrimarySoundBuffer failed");
    }
    // Must run before create_buffer, which builds its format from the highest rate found here.
    probe_primary_format();
    // A failure leaves the stream null and init still returns 1, so effects work without music
    // output. Later users test the pointer.
    create_buffer(&s.stream);
    set_up_song_player();
    allocate_ring();
    return 1;
}

s32 zq_sound_deinit() {
    ZQ_SOUND_STATE& s = state();
    // Covers a call before init and a second deinit, which would otherwise save zeroed settings
    // over the real ones.
    if (!s.config) return 0;
    zq_sound_save_settings();
    const bool had_device = s.device != nullptr;
    release_once_sounds();
    zq_wave_stream_stop();
    if (had_device) {
        if (s.song) zq_s3m_unload(0);
        zq_song_free_pools();
        zq_song_shutdown();
        if (s.ring) zq_mem_free(s.ring);
        if (s.stream) {
            s.stream->Stop();
            s.stream->Release();
        }
        // Needs no null test: device_failure drops device and primary together, so a device that
        // outlived init has its primary.
        s.primary->Release();
        s.device->Release();
    }
    s = ZQ_SOUND_STATE{};
    return had_device ? 1 : 0;
}

// ---------------------------------------------------------------- effects

ZQ_SOUND* zq_sound_create(const char* wav_name) {
    if (!wav_name) return report(ZQ_SOUND_ERR_NULL_SOUND), nullptr;
    // A cut name would load another file.
    if (strlen(wav_name) >= sizeof(ZQ_SOUND::name)) {
        zq_error_set_detail(wav_name);
        return report(ZQ_SOUND_ERR_OPEN_WAVE), nullptr;
    }
    // Zeroed memory matters: when loading fails early, release_effect_data relies on null pointers
    // for what was not made yet.
    auto* sound = static_cast<ZQ_SOUND*>(zq_mem_calloc(1, sizeof(ZQ_SOUND)));
    if (!sound) return report(ZQ_SOUND_ERR_ALLOCATE), nullptr;
    strcpy(sound->name, wav_name);
    if (!zq_sound_load(sound)) {
        zq_mem_free(sound);
        return nullptr;
    }
    return sound;
}

// Expects "fmt " as the first chunk and "data" directly after it. The record is filled in only at
// the end, so a failure leaves it as it was.
s32 zq_sound_load_wave(ZQ_SOUND* sound) {
    ZQ_FILE* file = zq_io_file_open(sound->name, "rb");
    if (!file) {
        zq_error_set_detail(sound->name);
        return report(ZQ_SOUND_ERR_OPEN_WAVE);
    }
    const u32 length = file_length(file);
    u8 head[20];
    if (zq_io_file_read(file, head, 20, 1) != 1 || memcmp(head, "RIFF", 4) != 0)
        return wave_failure(file, sound->name, ZQ_SOUND_ERR_NOT_RIFF);
    if (memcmp(head + 8, "WAVE", 4) != 0 || memcmp(head + 12, "fmt ", 4) != 0)
        return wave_failure(file, sound->name, ZQ_SOUND_ERR_NOT_WAVE);
    // Offset of the chunk after "fmt ": a 16-byte format chunk ends at 36, an 18-byte one at 38.
    // The sum is 64-bit because a size near 4 GB would wrap in 32 bits and pass the bounds check.
    const uint64_t format_end = 20 + (uint64_t)zq_read_le32(head + 16);
    u8 format[16];
    if (zq_io_file_read(file, format, 16, 1) != 1) return wave_failure(file, sound->name, ZQ_SOUND_ERR_NOT_PCM);
    WAVEFORMATEX fmt{};
    zq_sound_read_format(format, fmt);
    if (fmt.wFormatTag != WAVE_FORMAT_PCM) return wave_failure(file, sound->name, ZQ_SOUND_ERR_NOT_PCM);

    u8 data_head[8];
    if (format_end + 8 > length || zq_io_file_seek(file, (s32)format_end, SEEK_SET) != 0 ||
        zq_io_file_read(file, data_head, 8, 1) != 1 || memcmp(data_head, "data", 4) != 0)
        return wave_failure(file, sound->name, ZQ_SOUND_ERR_BAD_DATA);
    // The data is held to what the file holds, in whole frames, so that the
    // buffer never plays bytes that were not read.
    u32 size = zq_read_le32(data_head + 4);
    // Cannot go below zero, because the check above made sure that the data header ends within the
    // file.
    const u32 left = length - (u32)(format_end + 8);
    if (size > left) size = left;
    // With 4-byte frames, 1003 bytes become 1000. A block size of 0 in the file is skipped to
    // avoid a division by zero.
    if (fmt.nBlockAlign) size -= size % fmt.nBlockAlign;

    // At least one byte is requested, so a null result means failure and not merely an empty
    // sample.
    u8* pcm = static_cast<u8*>(zq_mem_malloc(size ? size : 1));
    if (!pcm) {
        zq_io_file_close(file);
        return 0;
    }
    const u32 got = size ? zq_io_file_read(file, pcm, 1, size) : 0;
    // A short read leaves a tail of unset memory, which is filled with silence in the file's own
    // encoding.
    zq_mem_set(pcm + got, fmt.wBitsPerSample == 8 ? 0x80 : 0, size - got);
    zq_io_file_close(file);
    sound->fmt = fmt;
    // Points into the record itself, so a ZQ_SOUND must not be copied or moved by value once
    // loaded.
    sound->format = &sound->fmt;
    sound->pcm = pcm;
    sound->pcm_size = size;
    return 1;
}

s32 zq_sound_load(ZQ_SOUND* sound) {
    if (!sound) return report(ZQ_SOUND_ERR_NULL_SOUND);
    // The reader has normally reported its own reason already, so a bad file gives two reports,
    // the cause and then this one.
    if (!zq_sound_load_wave(sound)) return report(ZQ_SOUND_ERR_LOAD_WAVE);
    sound->desc = DSBUFFERDESC{kDsBufferDescSize32, ZQ_SOUND_EFFECT_FLAGS, sound->pcm_size, 0, sound->format};
    DirectSound* device = state().device;
    // 0 can mean no failure here because code 0 is not among those this function raises.
    s32 code = 0;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (!device)
        code = ZQ_SOUND_ERR_NO_DEVICE;
    else if (device->CreateSoundBuffer(&sound->desc, &sound->buffer, nullptr) != DS_OK)
        sound->buffer = nullptr, code = ZQ_SOUND_ERR_CREATE_BUFFER;
    else if (sound->buffer->Lock(0, sound->pcm_size, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK)
        code = ZQ_SOUND_ERR_LOCK;
    if (code == 0) {
        memcpy(part1, sound->pcm, bytes1);
        // A lock may come back in two pieces when it wraps round the buffer's end; the second
        // continues where the first stopped.
        if (part2) memcpy(part2, sound->pcm + bytes1, bytes2);
        if (sound->buffer->Unlock(part1, bytes1, part2, bytes2) != DS_OK) code = ZQ_SOUND_ERR_UNLOCK;
    }
    if (code) {
        release_effect_data(sound);
        return report(code);
    }
    sound->buffer->SetVolume(zq_sound_effect_volume(state().settings.sound_volume));
    return 1;
}

s32 zq_sound_play(ZQ_SOUND* sound, s32, s32 loop) {
    if (!state().settings.sound_effects) return 0;
    if (!usable(sound)) return 0;
    // An effect has a single buffer, so playing it while it still sounds restarts it instead of
    // overlapping.
    if (sound->buffer->SetCurrentPosition(0) != DS_OK) return report(ZQ_SOUND_ERR_SET_POSITION);
    // Applies the current setting at each start, which also replaces a volume given earlier
    // through zq_sound_set_volume.
    sound->buffer->SetVolume(zq_sound_effect_volume(state().settings.sound_volume));
    if (sound->buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0) != DS_OK) return report(ZQ_SOUND_ERR_PLAY);
    return 1;
}

s32 zq_sound_stop(ZQ_SOUND* sound) {
    if (!usable(sound)) return 0;
    if (sound->buffer->Stop() != DS_OK) return report(ZQ_SOUND_ERR_STOP);
    return 1;
}

s32 zq_sound_set_volume(ZQ_SOUND* sound, s32 hundredths_db) {
    if (!usable(sound)) return 0;
    if (sound->buffer->SetVolume(hundredths_db) != DS_OK) return report(ZQ_SOUND_ERR_SET_VOLUME);
    return 1;
}

s32 zq_sound_is_playing(ZQ_SOUND* sound) {
    if (!usable(sound)) return 0;
    DWORD status = 0;
    if (sound->buffer->GetStatus(&status) != DS_OK) return 0;
    return status == DSBSTATUS_PLAYING ? 1 : 0;
}

s32 zq_sound_destroy(ZQ_SOUND* sound) {
    if (!usable(sound)) return 0;
    if (sound->pcm) zq_mem_free(sound->pcm);
    // Release returns the references that remain. If some do, the call reports and returns 0, but
    // the record is freed either way and must not be used again.
    const DWORD left = sound->buffer->Release();
    zq_mem_free(sound);
    return left ? report(ZQ_SOUND_ERR_RELEASE_BUFFER) : 1;
}

s32 zq_sound_play_once(const char* wav_name) {
    std::lock_guard<std::mutex> hold(once_lock);
    // The slot is sought before loading, so a full table costs no file access. The lock is held to
    // the end, which keeps the slot free until it is filled.
    ZQ_SOUND** slot = std::find(std::begin(once_sounds), std::end(once_sounds), nullptr);
    if (slot == std::end(once_sounds)) return report(ZQ_SOUND_ERR_STACK_OVERFLOW), 1;
    ZQ_SOUND* sound = zq_sound_create(wav_name);
    if (!sound) return 1;
    if (zq_sound_play(sound, 0, 0) && !once_timer) {
        once_timer = timeSetEvent(kOncePollMs, 0, poll_once, 0, TIME_PERIODIC);
    }
    // Without a timer nothing would ever release the effect, so it is destroyed at once, as it is
    // when it did not start. A timer left with no effects ends itself at its next poll.
    if (!once_timer || !zq_sound_is_playing(sound)) {
        zq_sound_destroy(sound);
        return 1;
    }
    sound->timer_id = once_timer;
    *slot = sound;
    return 0;
}

// ---------------------------------------------------------------- messages

LRESULT zq_sound_wndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM) {
    ZQ_SOUND_STATE& s = state();
    if (!s.config) return 1;
    // A menu bar loaded since the last update (another language) gets its
    // check marks here.
    if (s.config->sound_menu_position && GetMenu(main_window()) != s.marked_menu) zq_sound_update_menu();
    switch (msg) {
    case WM_ACTIVATE:
        s.active = (s32)wparam;
        write_game(s.config->active, s.active);
        // Stop keeps the play position, so the stream continues from the same place when the
        // window becomes active again.
        if (s.stream) {
            if (s.active)
                s.stream->Play(0, 0, DSBPLAY_LOOPING);
            else
                s.stream->Stop();
        }
        break;
    case WM_KEYDOWN:
        // The keys post the menu's command instead of toggling directly, so key and menu take the
        // same path through WM_COMMAND below.
        if (wparam == VK_F2) PostMessage(hwnd, WM_COMMAND, ZQ_CMD_DIGITAL_MUSIC, 0);
        if (wparam == VK_F3) PostMessage(hwnd, WM_COMMAND, ZQ_CMD_SOUND_EFFECTS, 0);
        break;
    case WM_COMMAND:
        if (wparam == ZQ_CMD_DIGITAL_MUSIC) zq_sound_toggle_music();
        if (wparam == ZQ_CMD_SOUND_EFFECTS) zq_sound_toggle_effects();
        if (wparam == ZQ_CMD_QUALITY_0) zq_sound_set_quality(0);
        if (wparam == ZQ_CMD_QUALITY_4) zq_sound_set_quality(4);
        if (wparam == ZQ_CMD_QUALITY_8) zq_sound_set_quality(8);
        break;
    default:
        break;
    }
    return 1;
}
