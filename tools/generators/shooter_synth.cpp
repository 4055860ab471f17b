/*
 * Builds sounds from text recipes: a line is parsed into a layer, each layer runs an oscillator
 * through a low-pass filter and an envelope, and the results are added into one float buffer. That
 * buffer is then scaled to a chosen peak and stored as 16-bit samples. Oscillator and filter carry
 * state from frame to frame, so each is called once a frame, in order, and every repeat of a layer
 * starts with new ones.
 */
#include "shooter_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shooter_content.h"
#include "wav_writer.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMaxLayerSeconds = 10;

// "A>B" or "A" into the two ends of a glide.
bool parse_glide(const std::string& text, float& from, float& to) {
    // Missing text is no error: the layer keeps the values it came with.
    if (text.empty()) return true;
    char* end = nullptr;
    from = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    // A single number makes a glide that stays put; "800>200" then replaces the end.
    to = from;
    if (*end == '>') {
        const char* second = end + 1;
        to = std::strtof(second, &end);
        if (end == second) return false;
    }
    // Both ends must be above 0, because rendering divides one by the other and takes a root of
    // the ratio.
    return *end == '\0' && from > 0 && to > 0;
}

// Reads a comma-separated list such as "0,4,7". Empty text gives no steps, and a comma at the end
// is accepted.
bool parse_steps(const std::string& text, std::vector<float>& steps) {
    size_t at = 0;
    while (at < text.size()) {
        char* end = nullptr;
        steps.push_back(std::strtof(text.c_str() + at, &end));
        if (end == text.c_str() + at) return false;
        at = static_cast<size_t>(end - text.c_str());
        if (at < text.size() && text[at] != ',') return false;
        ++at;
    }
    return true;
}

}  // namespace

bool parse_sound_layer(const std::vector<std::string>& words, SoundLayer& layer, std::string& what) {
    // The first word belongs to the caller and is not looked at here.
    if (words.size() < 2 || !parse_wave(words[1], layer.wave)) {
        what = words.size() < 2 ? "expected: name wave fields" : "unknown wave \"" + words[1] + "\"";
        return false;
    }
    float repeat = 1;
    const bool numbers = number_field(words, "at", layer.at) && number_field(words, "len", layer.length) &&
                         number_field(words, "duty", layer.duty) && number_field(words, "vol", layer.volume) &&
                         number_field(words, "attack", layer.attack) && number_field(words, "fade", layer.fade) &&
                         number_field(words, "vib", layer.vibrato) &&
                         number_field(words, "vibrate", layer.vibrato_rate) &&
                         number_field(words, "arprate", layer.arpeggio_rate) && number_field(words, "repeat", repeat) &&
                         number_field(words, "every", layer.every);
    if (!numbers || !parse_glide(text_field(words, "freq", ""), layer.freq_from, layer.freq_to) ||
        !parse_glide(text_field(words, "cutoff", ""), layer.cutoff_from, layer.cutoff_to) ||
        !parse_steps(text_field(words, "arp", ""), layer.arpeggio)) {
        what = "a field is not a number";
        return false;
    }
    // The fraction is dropped, so 2.7 repeats become 2; anything below 1 is refused next.
    layer.repeat = static_cast<int>(repeat);
    if (layer.length <= 0 || layer.at < 0 || layer.repeat < 1 || layer.every < 0 ||
        sound_layers_seconds(std::span<const SoundLayer>(&layer, 1)) > kMaxLayerSeconds) {
        what = "len must be above 0 and the layer must end within 10 seconds";
        return false;
    }
    return true;
}

float sound_layers_seconds(std::span<const SoundLayer> layers) {
    float seconds = 0;
    for (const SoundLayer& layer : layers)
        seconds = std::max(seconds, layer.at + static_cast<float>(layer.repeat - 1) * layer.every + layer.length);
    return seconds;
}

// Adds to what the mix already holds, so layers can overlap; frames past the end of the mix are
// dropped.
void render_sound_layer(const SoundLayer& layer, uint32_t seed, std::vector<float>& mix, size_t offset, float gain) {
    const int frames = static_cast<int>(layer.length * kSynthRate);
    // The glides are exponential: a fixed ratio a frame.
    const float freq_step = std::pow(layer.freq_to / layer.freq_from, 1.0f / static_cast<float>(std::max(frames, 1)));
    const float cutoff_step =
        std::pow(layer.cutoff_to / layer.cutoff_from, 1.0f / static_cast<float>(std::max(frames, 1)));
    for (int copy = 0; copy < layer.repeat; ++copy) {
        // The seed moves on with each copy, so repeated noise does not sound identical.
        Oscillator oscillator(layer.wave, layer.duty, seed + static_cast<uint32_t>(copy));
        LowPass filter;
        float frequency = layer.freq_from, cutoff = layer.cutoff_from;
        const size_t start =
            offset + static_cast<size_t>((layer.at + static_cast<float>(copy) * layer.every) * kSynthRate);
        for (int i = 0; i < frames && start + static_cast<size_t>(i) < mix.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            const float seconds = static_cast<float>(i) / kSynthRate;
            // Vibrato and arpeggio are both counted in semitones and added up. They bend only this
            // frame's pitch, while the glide goes on underneath.
            float semitones = layer.vibrato * static_cast<float>(std::sin(kTwoPi * layer.vibrato_rate * seconds));
            // With steps 0, 4, 7 at rate 10, the time 0.25 s gives index 2 and so 7 semitones; the
            // list then starts over. An empty list is skipped, as its size is the divisor.
            if (!layer.arpeggio.empty())
                semitones += layer.arpeggio[static_cast<size_t>(seconds * layer.arpeggio_rate) % layer.arpeggio.size()];
            const float bent = semitones == 0 ? frequency : frequency * std::pow(2.0f, semitones / 12);
            // A straight rise over the attack time, then a fall to silence shaped by fade: 0 holds
            // the level, 1 falls in a straight line, more drops faster at first. The small floor
            // avoids dividing by 0 when there is no attack.
            const float envelope =
                std::min(1.0f, seconds / std::max(layer.attack, 1e-4f)) * std::pow(1 - t, layer.fade);
            mix[start + static_cast<size_t>(i)] +=
                filter.next(oscillator.next(bent), cutoff) * layer.volume * envelope * gain;
            frequency *= freq_step;
            cutoff *= cutoff_step;
        }
    }
}

std::vector<float> mix_sound_layers(std::span<const SoundLayer> layers, uint32_t seed) {
    // Sized from the latest end, with two spare frames for times that are rounded down.
    std::vector<float> mix(static_cast<size_t>(sound_layers_seconds(layers) * kSynthRate) + 2, 0.0f);
    for (size_t i = 0; i < layers.size(); ++i)
        render_sound_layer(layers[i], seed + static_cast<uint32_t>(i) * 7u, mix, 0, 1);
    return mix;
}

// Names are case-sensitive, and an unknown one leaves the wave as it was.
bool parse_wave(std::string_view name, Wave& wave) {
    const struct {
        const char* name;
        Wave wave;
    } waves[] = {{"sine", Wave::Sine},
                 {"square", Wave::Square},
                 {"saw", Wave::Saw},
                 {"triangle", Wave::Triangle},
                 {"noise", Wave::Noise}};
    for (const auto& entry : waves)
        if (name == entry.name) {
            wave = entry.wave;
            return true;
        }
    return false;
}

// The limits on duty keep the square wave from sticking at one level.
Oscillator::Oscillator(Wave wave, float duty, uint32_t noise_seed)
    : wave_(wave), duty_(std::clamp(duty, 0.02f, 0.98f)), noise_(noise_seed) {}

float Oscillator::next(float frequency) {
    const double step = std::max(0.0, static_cast<double>(frequency)) / kSynthRate;
    const double before = phase_;
    phase_ += step;
    // Has to be noted before the next line removes the whole cycles.
    const bool wrapped = phase_ >= 1.0;
    phase_ -= std::floor(phase_);
    const float p = static_cast<float>(phase_);
    switch (wave_) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase_));
        // Centred on zero whatever its duty, so it carries no constant offset.
        case Wave::Square:
            // At duty 0.25 the plain wave averages -0.5; taking that away gives levels 1.5 and
            // -0.5, which average 0.
            return (p < duty_ ? 1.0f : -1.0f) - (2 * duty_ - 1);
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Triangle:
            return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Noise:
            // A new random level every cycle, so the frequency colours the noise.
            if (wrapped || before == 0) held_noise_ = noise_.range(-1, 1);
            return held_noise_;
    }
    return 0;
}

float LowPass::next(float input, float cutoff_hz) {
    if (cutoff_hz >= kSynthRate / 2.0f) {
        // Above half the sample rate the filter passes the input through, but still remembers it,
        // so a cutoff gliding down takes over without a jump.
        state_ = input;
        return input;
    }
    // The exponential is worked out again only when the cutoff changes.
    if (cutoff_hz != cutoff_) {
        cutoff_ = cutoff_hz;
        k_ = 1 - std::exp(-static_cast<float>(kTwoPi) * std::max(cutoff_hz, 1.0f) / kSynthRate);
    }
    // Moves a fixed share of the way to the input: the lower the cutoff, the smaller the share and
    // the duller the sound.
    state_ += k_ * (input - state_);
    return state_;
}

bool parse_note(std::string_view name, float& frequency) {
    if (name.size() < 2) return false;
    // Octaves count from C, so A and B come at the end of theirs.
    const int semitones_from_c[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return false;
    int semitone = semitones_from_c[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must remain, which also turns away "A#" with no octave.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
    const int octave = name[at] - '0';
    // Distance from A4 in semitones: A4 gives 0 and 440 Hz, C4 gives -9 and about 261.6 Hz, and
    // Bb3 gives -12 + 10 - 9 = -11 and about 233 Hz.
    const int from_a4 = (octave - 4) * 12 + semitone - 9;
    frequency = 440.0f * std::pow(2.0f, static_cast<float>(from_a4) / 12);
    return true;
}

bool save_mix(const std::string& path, std::span<const float> mix, float peak) {
    float loudest = 0;
    for (float sample : mix) loudest = std::max(loudest, std::fabs(sample));
    // A loudest sample of 0.5 with peak 0.8 gives gain 1.6. Layer volumes therefore set only the
    // balance within a sound, not its final level. A silent mix gets gain 0 and stays silent.
    const float gain = loudest > 0 ? peak / loudest : 0;
    std::vector<uint8_t> bytes;
    bytes.reserve(mix.size() * 2);
    for (float sample : mix) {
        const int value = static_cast<int>(std::lround(std::clamp(sample * gain, -1.0f, 1.0f) * 32767));
        // Low byte first, as WAV stores its samples; -32767 becomes 0x01, 0x80.
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return save_wav(path, {1, 16, kSynthRate, bytes});
}
