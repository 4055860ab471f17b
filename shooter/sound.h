// The shooter's sound: WAV effects "sound\snd%03d.wav" loaded on first use
// into static sound buffers and played on sixteen channels (0 the looping
// music track, 1-15 effects with priority stealing), the game-level
// wrappers that obey the sound and music settings, and the random numbers
// over the kit's generator.
#pragma once

#include <cstdint>

#include "win_defs.h"

// SoundPlayEffect flags (masks).
enum : uint8_t {
    SOUND_MAY_REPLACE_SAME = 1,  // also: play looping in SoundStartBuffer
    SOUND_TOP_PRIORITY = 2,      // also: rewind a playing buffer in SoundStartBuffer
    SOUND_UPDATE = 4,
    SOUND_PLAYING = 8,           // channel flag
};

bool SoundInit(HINSTANCE instance, const char* title, int slots);
void SoundShutdown();
int SoundLoadWav(const char* path);
void SoundPlayEffect(int sound, int pan, int volume, uint8_t flags, int priority);
void SoundPlayMusic(int track, int volume);
void SoundStopMusic();
void SoundSetMusicVolume(int volume);
void SoundUpdate();

void SfxPlay(int sound, int priority);
void MusicPlay(int track);
void MusicStop();
void MusicResume();
void MusicSetVolume(bool soundOff);

void RandomSeed();
int RandomInt(int n);
int32_t RandomLong(int32_t n);
