/*
 * Synthesizes the game's music from text scores and writes each track as a WAV file that loops
 * without a seam. The drum kit is read once and shared, because it both checks the drum letters in
 * a score and supplies the sounds. For each track read_tune builds a Tune and render_tune adds its
 * instruments, one after another, into a single buffer of floats. That buffer is longer than the
 * loop, so that notes ringing past the end can be folded back onto the start before save_mix
 * stores it. The first error stops the run; tracks already written remain.
 */
#include "shooter_music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "shooter_content.h"
#include "shooter_synth.h"
#include "tune_text.h"

namespace {

// Each number names both the score read (track100.txt) and the sound written (snd100.wav).
constexpr int kTracks[] = {100, 101, 102, 103, 104, 106};
constexpr float kMusicPeak = 0.8f;
// Room past the loop's end for releases and drums to ring; a sound lasting beyond it is cut off.
constexpr float kTailSeconds = 3;
constexpr float kMaxTrackSeconds = 120;

// A kit instrument uses only its name and volume, since its sounds come from the DrumKit; the
// oscillator and envelope fields serve melodic instruments.
struct Instrument {
    std::string name;
    bool kit = false;
    Wave wave = Wave::Square;
    float duty = 0.5f;
    float attack = 0.005f, decay = 0.15f, sustain = 0.6f, release = 0.08f;  // seconds, level
    float volume = 0.3f;
    float vibrato = 0, vibrato_rate = 5.5f, vibrato_delay = 0.15f;  // semitones, Hz, seconds
    float cutoff = kSynthRate;
    float detune = 0;  // semitones of a second, detuned oscillator; 0 none
};

struct Pattern {
    int steps = 0;
    PatternLines lines;
};

struct Tune {
    float tempo = 120;
    int steps_per_beat = 4;
    std::vector<Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> song;
};

using DrumKit = std::map<char, std::vector<SoundLayer>>;

// Lines that start with the same letter add up: each appends one layer to that drum, and the
// layers later sound together. The general message in what is reported as it stands when the
// letter is wrong, because parse_sound_layer is then not called.
bool read_drum_kit(const std::string& path, DrumKit& kit, std::string& error) {
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    for (const ContentLine& line : lines) {
        const std::vector<std::string> words = split_words(line.text);
        std::string what = "expected: letter wave fields";
        SoundLayer layer;
        if (words.empty() || words[0].size() != 1 || !parse_sound_layer(words, layer, what)) {
            error = content_error(path, line.number, what);
            return false;
        }
        kit[words[0][0]].push_back(layer);
    }
    return true;
}

bool parse_instrument(const std::vector<std::string>& words, Instrument& instrument) {
    if (words.size() < 3) return false;
    instrument.name = words[1];
    instrument.kit = words[2] == "kit";
    if (!instrument.kit && !parse_wave(words[2], instrument.wave)) return false;
    // Fields left out keep the defaults in Instrument. A field that is present but not a number
    // makes the whole line fail.
    return number_field(words, "duty", instrument.duty) && number_field(words, "attack", instrument.attack) &&
           number_field(words, "decay", instrument.decay) && number_field(words, "sustain", instrument.sustain) &&
           number_field(words, "release", instrument.release) && number_field(words, "vol", instrument.volume) &&
           number_field(words, "vib", instrument.vibrato) && number_field(words, "vibrate", instrument.vibrato_rate) &&
           number_field(words, "vibdelay", instrument.vibrato_delay) &&
           number_field(words, "cutoff", instrument.cutoff) && number_field(words, "detune", instrument.detune);
}

// One token can strike several drums at once, one for each letter, so every letter has to be in
// the kit. A dot strikes nothing.
bool is_drum_token(const std::string& token, const DrumKit& kit) {
    if (token == ".") return true;
    for (char c : token)
        if (!kit.count(c)) return false;
    return true;
}

bool is_note_token(const std::string& token) {
    float frequency;
    return token == "." || token == "-" || parse_note(token, frequency);
}

// Reads line by line with pattern as the state: null between patterns, else the one being filled.
// Order matters in a score, because a pattern is checked against the instruments declared so far
// and a song line against the patterns read so far.
bool read_tune(const std::string& path, const DrumKit& kit, Tune& tune, std::string& error) {
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    Pattern* pattern = nullptr;
    for (const ContentLine& line : lines) {
        std::vector<std::string> words = split_words(line.text);
        // Bar lines only help the eye. Removing them here means they never count as steps.
        std::erase(words, "|");
        if (words.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = content_error(path, line.number, what);
            return false;
        };
        if (pattern) {
            if (words[0] == "end") {
                pattern = nullptr;
                continue;
            }
            // An empty string means the token is fine. The instrument decides which rule applies,
            // as the same letters may be a drum in one line and a note in another.
            auto token_error = [&](const Instrument& instrument, const std::string& token) {
                if (instrument.kit ? is_drum_token(token, kit) : is_note_token(token)) return std::string();
                return "\"" + token + "\" is not a " + (instrument.kit ? "drum" : "note, - or .");
            };
            std::string what;
            if (!read_pattern_line(words, tune.instruments, token_error, {0, SIZE_MAX}, pattern->lines, what))
                return fail(what);
            // render_tune reads this many tokens from any line of the pattern it plays, so the
            // lines of one pattern have to be equally long.
            pattern->steps = static_cast<int>(pattern->lines.begin()->second.size());
        } else if (words[0] == "tempo" && words.size() == 2) {
            tune.tempo = std::strtof(words[1].c_str(), nullptr);
            // Text that is not a number parses as 0 and is refused here too, which also keeps zero
            // out of the division in render_tune. The steps check below works the same way.
            if (tune.tempo < 30 || tune.tempo > 300) return fail("tempo must be 30-300 beats a minute");
        } else if (words[0] == "steps" && words.size() == 2) {
            tune.steps_per_beat = std::atoi(words[1].c_str());
            if (tune.steps_per_beat < 1 || tune.steps_per_beat > 8) return fail("steps must be 1-8 a beat");
        } else if (words[0] == "instrument") {
            Instrument instrument;
            if (!parse_instrument(words, instrument)) return fail("expected: instrument NAME WAVE|kit fields");
            tune.instruments.push_back(instrument);
        } else if (words[0] == "pattern" && words.size() == 2) {
            // A pointer into a std::map stays valid when other entries are added. Repeating a name
            // reopens the existing pattern instead of starting an empty one.
            pattern = &tune.patterns[words[1]];
        } else if (words[0] == "song") {
            // A second song line replaces the first. Checking the names here is what lets
            // render_tune look patterns up with at().
            tune.song.assign(words.begin() + 1, words.end());
            for (const std::string& name : tune.song)
                if (!tune.patterns.count(name)) return fail("no pattern \"" + name + "\"");
        } else {
            return fail("expected tempo, steps, instrument, pattern or song");
        }
    }
    if (pattern) {
        error = path + ": the last pattern has no end";
        return false;
    }
    if (tune.song.empty()) {
        error = path + ": no song line";
        return false;
    }
    return true;
}

// One note of a melodic instrument: attack, decay to the sustain level while
// held, then the release.
void render_note(const Instrument& instrument, float frequency, size_t start, size_t held, uint32_t seed,
                 std::vector<float>& mix) {
    Oscillator main(instrument.wave, instrument.duty, seed);
    Oscillator detuned(instrument.wave, instrument.duty, seed + 1);
    LowPass filter;
    // Twelve semitones double the frequency, so a detune of 12 gives a ratio of 2 and 0 gives 1.
    const float detune_ratio = std::pow(2.0f, instrument.detune / 12);
    // The extra frame in both lengths keeps them from being 0, as they are divisors below.
    const size_t release = static_cast<size_t>(instrument.release * kSynthRate) + 1;
    const size_t attack = static_cast<size_t>(instrument.attack * kSynthRate) + 1;
    // After the attack the level falls toward the sustain level by a fixed
    // ratio a frame; the release then ramps the level reached down to 0.
    const float decay_ratio = std::exp(-1.0f / (std::max(instrument.decay, 1e-3f) * kSynthRate));
    // The part of the level above sustain, which starts so that the decay begins at full level.
    // With sustain 0.6 and decay 0.15 it starts at 0.4 and shrinks to 0.4 / e, about 0.15, after
    // 0.15 seconds, when the level is about 0.75.
    float above_sustain = 1 - instrument.sustain;
    float level = 0;
    float released_level = 0;
    for (size_t i = 0; i < held + release && start + i < mix.size(); ++i) {
        const float seconds = static_cast<float>(i) / kSynthRate;
        if (i < held) {
            if (i < attack) {
                level = static_cast<float>(i) / static_cast<float>(attack);
            } else {
                level = instrument.sustain + above_sustain;
                above_sustain *= decay_ratio;
            }
            // Remembered on every held frame, so a note let go during its attack fades from the
            // level it had reached and does not jump.
            released_level = level;
        } else {
            level = released_level * (1 - static_cast<float>(i - held) / static_cast<float>(release));
        }
        float f = frequency;
        // The sine is timed from the end of the delay and so starts at 0, which lets the pitch
        // drift away from the note without a step.
        if (instrument.vibrato != 0 && seconds > instrument.vibrato_delay) {
            const float semitones = instrument.vibrato * std::sin(2 * 3.14159265f * instrument.vibrato_rate *
                                                                  (seconds - instrument.vibrato_delay));
            f *= std::pow(2.0f, semitones / 12);
        }
        float sample = main.next(f);
        // Averaging the two oscillators keeps their sum within the range of a single one.
        if (instrument.detune != 0) sample = 0.5f * (sample + detuned.next(f * detune_ratio));
        mix[start + i] += filter.next(sample, instrument.cutoff) * level * instrument.volume;
    }
}

// False when the song is empty or longer than two minutes.
bool render_tune(const Tune& tune, const DrumKit& kit, std::vector<float>& mix) {
    // Kept as a fraction of a frame; frame_of rounds each position from the step count, so
    // rounding errors do not build up over a long song. At tempo 120 with 4 steps a beat a step
    // lasts 60 / 480 = 0.125 seconds.
    const double step_frames = 60.0 / (tune.tempo * tune.steps_per_beat) * kSynthRate;
    int total_steps = 0;
    for (const std::string& name : tune.song) total_steps += tune.patterns.at(name).steps;
    const size_t loop_frames = static_cast<size_t>(std::llround(total_steps * step_frames));
    if (loop_frames == 0 || loop_frames > static_cast<size_t>(kMaxTrackSeconds * kSynthRate)) return false;
    // The tail can be longer than the loop, hence the modulo in the folding below. With a loop of
    // 2 seconds the buffer holds 5: seconds 2 to 4 land on 0 to 2, and 4 to 5 on 0 to 1.
    mix.assign(loop_frames + static_cast<size_t>(kTailSeconds * kSynthRate), 0.0f);
    auto frame_of = [&](int step) { return static_cast<size_t>(std::llround(step * step_frames)); };
    // Every drum is rendered once and struck as a sample, like a tracker's kit.
    std::map<char, std::vector<float>> drum_samples;
    for (const auto& [letter, layers] : kit) {
        std::vector<float>& sample = drum_samples[letter];
        sample.assign(static_cast<size_t>(sound_layers_seconds(layers) * kSynthRate) + 1, 0.0f);
        for (size_t i = 0; i < layers.size(); ++i)
            render_sound_layer(layers[i], static_cast<uint32_t>(letter) * 31u + i, sample, 0, 1);
    }

    uint32_t seed = 1;
    for (const Instrument& instrument : tune.instruments) {
        // Counts steps across the whole song, not within a pattern, so a note can be held from one
        // pattern into the next.
        int step = 0;
        int note_start = -1;
        float note_frequency = 0;
        // Notes are rendered only when they end, because their held length is unknown before.
        // Without a note in progress this does nothing, so it can be called freely.
        auto end_note = [&](int at) {
            if (note_start >= 0)
                render_note(instrument, note_frequency, frame_of(note_start), frame_of(at) - frame_of(note_start),
                            seed++, mix);
            note_start = -1;
        };
        for (const std::string& name : tune.song) {
            const Pattern& pattern = tune.patterns.at(name);
            const auto line = pattern.lines.find(instrument.name);
            for (int i = 0; i < pattern.steps; ++i, ++step) {
                // An instrument with no line in this pattern rests throughout, which also ends a
                // note held over from the pattern before.
                const std::string token = line == pattern.lines.end() ? "." : line->second[static_cast<size_t>(i)];
                if (instrument.kit) {
                    // A rest does not cut off a drum already struck; its sample rings to its end.
                    if (token == ".") continue;
                    for (char drum : token) {
                        const std::vector<float>& sample = drum_samples.at(drum);
                        const size_t at = frame_of(step);
                        for (size_t i = 0; i < sample.size() && at + i < mix.size(); ++i)
                            mix[at + i] += sample[i] * instrument.volume;
                    }
                } else if (token != "-") {
                    // Anything but "-" ends the current note, so a note followed by "-", "-" and
                    // "." is held for 3 steps. This must come before parse_note, which overwrites
                    // the frequency that end_note still needs.
                    end_note(step);
                    if (token != "." && parse_note(token, note_frequency)) note_start = step;
                }
            }
        }
        // A note still held when the song ends stops here, and its release runs into the tail.
        end_note(step);
    }
    // What rings on past the end sounds again over the start, as it will when the track loops.
    for (size_t i = loop_frames; i < mix.size(); ++i) mix[(i - loop_frames) % loop_frames] += mix[i];
    mix.resize(loop_frames);
    return true;
}

}  // namespace

bool write_shooter_music(const std::string& content_folder, const std::string& sound_folder, std::string& error) {
    DrumKit kit;
    if (!read_drum_kit(content_folder + "/music/drums.txt", kit, error)) return false;
    for (int track : kTracks) {
        char name[32];
        std::snprintf(name, sizeof name, "/music/track%03d.txt", track);
        // Made anew for each track, so tempo, instruments and patterns do not carry over.
        Tune tune;
        if (!read_tune(content_folder + name, kit, tune, error)) return false;
        std::vector<float> mix;
        if (!render_tune(tune, kit, mix)) {
            error = content_folder + name + ": the song must last between a step and two minutes";
            return false;
        }
        // Reuses the buffer, so the score's name is gone from here on and later messages can name
        // only the sound file.
        std::snprintf(name, sizeof name, "/snd%03d.wav", track);
        if (!save_mix(sound_folder + name, mix, kMusicPeak)) {
            error = sound_folder + name + ": cannot write the track";
            return false;
        }
    }
    return true;
}
