// The building blocks of the shooter's synthesised sounds: oscillators, a
// one-pole filter, envelopes and the conversion of a mix to a 16-bit WAV
// file. Everything runs at 22050 frames a second, mono.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shooter_noise.h"

constexpr int kSynthRate = 22050;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// "sine", "square", "saw", "triangle" or "noise"; false for anything else.
bool parse_wave(std::string_view name, Wave& wave);

// One oscillator: call next() once per frame with the frequency wanted then.
class Oscillator {
public:
    Oscillator(Wave wave, float duty, uint32_t noise_seed);
    float next(float frequency);

private:
    Wave wave_;
    float duty_;
    double phase_ = 0;  // cycles
    ArtRandom noise_;
    float held_noise_ = 0;
};

// A one-pole low-pass filter; a cutoff at or above the Nyquist rate passes all.
class LowPass {
public:
    float next(float input, float cutoff_hz);

private:
    float state_ = 0;
    float cutoff_ = -1;  // the cutoff k_ was worked out for
    float k_ = 1;
};

// One layer of a synthesised sound, as content files describe it:
// "NAME WAVE field=value ..." (the fields are listed in sounds.txt).
struct SoundLayer {
    Wave wave = Wave::Sine;
    float at = 0, length = 0;  // seconds
    float freq_from = 440, freq_to = 440;
    float duty = 0.5f, volume = 1, attack = 0.003f, fade = 1;
    float vibrato = 0, vibrato_rate = 6;  // semitones, Hz
    std::vector<float> arpeggio;          // semitones, cycled
    float arpeggio_rate = 20;
    float cutoff_from = kSynthRate, cutoff_to = kSynthRate;
    int repeat = 1;
    float every = 0;
};

// The layer of a line's words (words[0] names the sound, words[1] is the
// wave); false with `what` went wrong.
bool parse_sound_layer(const std::vector<std::string>& words, SoundLayer& layer, std::string& what);
// Seconds until the last of the layers ends.
float sound_layers_seconds(std::span<const SoundLayer> layers);
// Adds the layer, times `gain`, to the mix from frame `offset` on (cut at the mix's end).
void render_sound_layer(const SoundLayer& layer, uint32_t seed, std::vector<float>& mix, size_t offset, float gain);

// The layers mixed into one sound of their full length (two frames to
// spare); layer i draws its noise from seed + 7 i.
std::vector<float> mix_sound_layers(std::span<const SoundLayer> layers, uint32_t seed);

// Frequency of a note given as a name and octave ("C4", "F#3", "Bb5"; A4 =
// 440 Hz); false when the name is not a note.
bool parse_note(std::string_view name, float& frequency);

// Scales the mix so its loudest frame reaches `peak` (of full scale) and
// writes it as a 16-bit mono WAV file.
bool save_mix(const std::string& path, std::span<const float> mix, float peak);
