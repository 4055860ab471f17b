/*
 * Turns song texts into S3M modules with samples it synthesises itself. read_song checks a text
 * into a Song, compose_song renders its tones and drums and lays out the channels, and
 * compose_pattern then turns steps into cells. The cells need the first channels and drum sample
 * numbers, so samples and channels are settled before the patterns. Within a text, instruments and
 * drums come before the patterns that use them, and patterns before the song line, because names
 * are looked up as they are read. write_game_songs takes the texts in path order and stops at the
 * first failure.
 */
#include "music_songs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "shooter_content.h"
#include "shooter_synth.h"
#include "tune_text.h"

namespace {

// One cycle of a melodic sample, in frames; its rate at C4 makes the cycle
// sound at middle C.
constexpr int kCycle = 64;
constexpr double kMiddleC = 261.6255653;
// 261.6255653 Hz x 64 frames rounds to 16744 frames a second.
const uint32_t kToneRate = static_cast<uint32_t>(std::lround(kMiddleC * kCycle));
// The sustained part of a looped tone, in cycles.
constexpr int kLoopCycles = 16;
// The loudest sample value a tone or drum is scaled to.
constexpr float kSamplePeak = 120;
// Bounds the part of a tone before its loop, and so the sample's size: 2 seconds at 16744 frames a
// second become 524 whole cycles, 33536 frames.
constexpr float kMaxOnsetSeconds = 2;
// The volume slide that releases a held note within a row (down 15 a tick).
constexpr uint8_t kReleaseSlide = 0x0F;
// The vibrato speed of held steps.
constexpr uint8_t kVibratoSpeed = 0x40;

struct Instrument {
    std::string name;
    bool kit = false;
    Wave wave = Wave::Square;
    float duty = 0.5f;
    float attack = 0.005f, decay = 0.2f, sustain = 0.6f;  // seconds at C4, level
    float cutoff = kSynthRate;                              // Hz at C4
    float volume = 48, pan = 8;                             // 0..64, 0..15
    float vibrato = 0;                                      // depth 0..15 on held steps
    // Not read from the text: compose_song sets it from the channels taken by the instruments
    // before this one.
    int first_channel = 0;
};

// One song text as read, before any sound is made. `drums` gathers the layers of each letter,
// `patterns` maps a pattern's name to its step lines by instrument name, and `order` may repeat
// names.
struct Song {
    std::vector<std::string> files;
    std::string title;
    int tempo = 125, speed = 6;
    std::vector<Instrument> instruments;
    std::map<char, std::vector<SoundLayer>> drums;
    std::map<std::string, PatternLines> patterns;
    std::vector<std::string> order;
};

bool parse_instrument(const std::vector<std::string>& words, Instrument& instrument) {
    if (words.size() < 3) return false;
    instrument.name = words[1];
    instrument.kit = words[2] == "kit";
    if (!instrument.kit && !parse_wave(words[2], instrument.wave)) return false;
    // The ranges are tested last because && runs left to right and the fields have to be read
    // first. A vibrato of at most 15 fits the low half of its effect byte, and a pan of at most 15
    // stays below the 0x20 flag that compose_song adds.
    return number_field(words, "duty", instrument.duty) && number_field(words, "attack", instrument.attack) &&
           number_field(words, "decay", instrument.decay) && number_field(words, "sustain", instrument.sustain) &&
           number_field(words, "cutoff", instrument.cutoff) && number_field(words, "vol", instrument.volume) &&
           number_field(words, "pan", instrument.pan) && number_field(words, "vib", instrument.vibrato) &&
           instrument.vibrato >= 0 && instrument.vibrato <= 15 && instrument.volume >= 0 && instrument.volume <= 64 &&
           instrument.pan >= 0 && instrument.pan <= 15 && instrument.sustain >= 0 && instrument.sustain <= 1;
}

// The note byte of a note name in octaves 0..7; false for anything else.
bool note_byte(const std::string& token, uint8_t& note) {
    // The frequency is turned back into a semitone number with A4 (440 Hz) as 69. C4 gives 60, so
    // the octave is 60 / 12 - 1 = 4 and the semitone 60 % 12 = 0; the accepted numbers 12 to 107
    // run from C0 to B7.
    float frequency;
    if (!parse_note(token, frequency)) return false;
    const long midi = std::lround(69 + 12 * std::log2(frequency / 440.0));
    if (midi < 12 || midi >= 12 * 9) return false;
    note = s3m_note(static_cast<int>(midi / 12 - 1), static_cast<int>(midi % 12));
    return true;
}

// Tells whether a step may stand in the instrument's line. A kit step is a string of letters, each
// checked against the drums read so far, so "ks" needs a drum k and a drum s above the pattern.
bool is_step(const std::string& token, const Instrument& instrument, const Song& song) {
    uint8_t note;
    if (token == "." || token == "-") return true;
    if (!instrument.kit) return note_byte(token, note);
    for (char drum : token)
        if (!song.drums.count(drum)) return false;
    return true;
}

bool read_song(const std::string& path, Song& song, std::string& error) {
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    // Null outside a pattern; inside one it points at the map entry being filled, and decides
    // whether a line is read as steps or as a statement.
    PatternLines* pattern = nullptr;
    for (const ContentLine& line : lines) {
        std::vector<std::string> words = split_words(line.text);
        // Bar marks are dropped before anything is counted, so they never pass for steps.
        std::erase(words, "|");
        auto fail = [&](const std::string& what) {
            error = content_error(path, line.number, what);
            return false;
        };
        if (words.empty()) continue;
        if (pattern) {
            if (words[0] == "end") {
                pattern = nullptr;
                continue;
            }
            auto step_error = [&](const Instrument& instrument, const std::string& step) {
                return is_step(step, instrument, song) ? std::string()
                                                       : "\"" + step + "\" is not a step of " + instrument.name;
            };
            std::string what;
            if (!read_pattern_line(words, song.instruments, step_error, {1, S3M_ROWS}, *pattern, what))
                return fail(what);
        } else if (words[0] == "file" && words.size() >= 2) {
            song.files.assign(words.begin() + 1, words.end());
        } else if (words[0] == "title" && words.size() >= 2) {
            // The search starts at 5, the length of "title", so the keyword has to open the text.
            // Cutting from the line rather than joining `words` keeps the title's inner blanks.
            song.title = line.text.substr(line.text.find_first_not_of(' ', 5));
        } else if (words[0] == "tempo" && words.size() == 2) {
            // atoi gives 0 for a word that holds no number, which the range check then refuses.
            song.tempo = std::atoi(words[1].c_str());
            if (song.tempo < 33 || song.tempo > 255) return fail("tempo must be 33-255");
        } else if (words[0] == "speed" && words.size() == 2) {
            song.speed = std::atoi(words[1].c_str());
            if (song.speed < 1 || song.speed > 31) return fail("speed must be 1-31");
        } else if (words[0] == "instrument") {
            Instrument instrument;
            if (!parse_instrument(words, instrument)) return fail("expected: instrument NAME WAVE|kit fields");
            song.instruments.push_back(instrument);
        } else if (words[0] == "drum") {
            SoundLayer layer;
            std::string what = "expected: drum LETTER WAVE fields";
            if (words.size() < 3 || words[1].size() != 1) return fail(what);
            const std::vector<std::string> layer_words(words.begin() + 1, words.end());
            if (!parse_sound_layer(layer_words, layer, what)) return fail(what);
            // Drum lines with the same letter add up: each one is a further layer of that drum.
            song.drums[words[1][0]].push_back(layer);
        } else if (words[0] == "pattern" && words.size() == 2) {
            pattern = &song.patterns[words[1]];
        } else if (words[0] == "song") {
            song.order.assign(words.begin() + 1, words.end());
            // The count test comes first, so operator[] meets only names that exist and adds no
            // empty pattern to the map.
            for (const std::string& name : song.order)
                if (!song.patterns.count(name) || song.patterns[name].empty()) return fail("no pattern \"" + name + "\"");
        } else {
            return fail("expected file, title, tempo, speed, instrument, drum, pattern or song");
        }
    }
    // Success is read from `error` itself, so it has to be empty on entry; write_game_songs makes
    // a new string for each song.
    if (pattern) error = path + ": the last pattern has no end";
    else if (song.order.empty() || song.order.size() > 255) error = path + ": the song line needs 1-255 patterns";
    else if (song.files.empty()) error = path + ": no file line";
    return error.empty();
}

// Scales `mix` into 8-bit sample values with its loudest point at the
// sample peak; returns that loudest point (0 for silence).
float to_pcm(const std::vector<float>& mix, std::vector<int8_t>& pcm) {
    // With a loudest value of 0.5 the gain is 120 / 0.5 = 240, and -0.25 becomes -60. Nothing
    // passes 120 either way, so the cast to int8_t cannot overflow; silence takes gain 0 instead
    // of dividing by zero.
    float loudest = 0;
    for (float v : mix) loudest = std::max(loudest, std::fabs(v));
    const float gain = loudest > 0 ? kSamplePeak / loudest : 0;
    pcm.clear();
    for (float v : mix) pcm.push_back(static_cast<int8_t>(std::lround(v * gain)));
    return loudest;
}

// A tone: the attack and decay over whole cycles, then (when it sustains)
// a loop of steady cycles; the oscillator's phase and the filter run on
// across the join, so the loop repeats what follows it.
S3mSample tone_sample(const Instrument& instrument, uint32_t seed) {
    const float frames_per_second = static_cast<float>(kToneRate);
    // The oscillator and filter work in kSynthRate, but the frames play at kToneRate. One cycle in
    // 64 frames is therefore kSynthRate / 64 here, and the cutoff is scaled by the ratio of the
    // two rates so that it is heard at its own value at C4.
    const float cycle_frequency = static_cast<float>(kSynthRate) / kCycle;
    const float cutoff = instrument.cutoff * kSynthRate / frames_per_second;
    // Four decay times leave about 2% of the drop to the sustain level, little enough to start the
    // loop. A tone that fades to silence gets 5.5, which leaves about 0.4%.
    const float onset_seconds = std::min(
        kMaxOnsetSeconds, instrument.attack + instrument.decay * (instrument.sustain > 0 ? 4.0f : 5.5f));
    // Rounded up to whole cycles so the loop starts on a cycle boundary. Attack 0.005 and decay
    // 0.2 with a sustain give 0.805 s, 13478 frames, hence 211 cycles or 13504 frames.
    const size_t onset = (static_cast<size_t>(onset_seconds * frames_per_second) / kCycle + 1) * kCycle;
    const size_t attack = static_cast<size_t>(instrument.attack * frames_per_second) + 1;
    const bool looped = instrument.sustain > 0;
    Oscillator oscillator(instrument.wave, instrument.duty, seed);
    LowPass filter;
    std::vector<float> mix;
    for (size_t i = 0; i < onset + (looped ? kLoopCycles * kCycle : 0); ++i) {
        const float t = std::max(0.0f, static_cast<float>(i) - static_cast<float>(attack)) / frames_per_second;
        // The floor of 1e-3 keeps a decay of 0 from dividing by zero.
        const float decayed = instrument.sustain + (1 - instrument.sustain) * std::exp(-t / std::max(instrument.decay, 1e-3f));
        // From the onset on the level is exactly the sustain; a remnant of the decay inside the
        // loop would be heard as a step at each repeat.
        const float level = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : i < onset ? decayed
                                                                                                   : instrument.sustain;
        mix.push_back(filter.next(oscillator.next(cycle_frequency), cutoff) * level);
    }
    S3mSample sample;
    sample.name = instrument.name;
    to_pcm(mix, sample.pcm);
    sample.looped = looped;
    sample.loop_start = looped ? static_cast<uint32_t>(onset) : 0;
    sample.loop_end = looped ? static_cast<uint32_t>(sample.pcm.size()) : 0;
    sample.volume = static_cast<uint8_t>(std::lround(instrument.volume));
    sample.c2_rate = kToneRate;
    return sample;
}

// A drum played at C4 sounds as rendered; its volume keeps the loudness of
// its layers against the other drums.
S3mSample drum_sample(char letter, const std::vector<SoundLayer>& layers, const Instrument& kit) {
    // The extra frame keeps the buffer from being empty even for layers of no length.
    std::vector<float> mix(static_cast<size_t>(sound_layers_seconds(layers) * kSynthRate) + 1, 0.0f);
    // Seeds come from the letter and the layer's index, so layers differ but each run renders the
    // same drum.
    for (size_t i = 0; i < layers.size(); ++i)
        render_sound_layer(layers[i], static_cast<uint32_t>(letter) * 31u + static_cast<uint32_t>(i), mix, 0, 1);
    S3mSample sample;
    sample.name = std::string("drum ") + letter;
    const float loudest = to_pcm(mix, sample.pcm);
    // to_pcm brought the drum to full scale, so its loudness returns as volume: a loudest point of
    // 0.5 in a kit of volume 44 gives 22. Capping at 1 keeps the result within the kit's volume.
    sample.volume = static_cast<uint8_t>(std::lround(kit.volume * std::min(1.0f, loudest)));
    sample.c2_rate = kSynthRate;
    return sample;
}

// The widest step of the kit decides: "ks" anywhere makes two channels. compose_pattern puts the
// drums of a step side by side, and a smaller count would let them run into the next instrument's
// channel.
int kit_channels(const Song& song, const Instrument& kit) {
    size_t most = 1;
    for (const auto& [name, lines] : song.patterns)
        if (const auto line = lines.find(kit.name); line != lines.end())
            for (const std::string& step : line->second) most = std::max(most, step.size());
    return static_cast<int>(most);
}

// The cells of one pattern; a short one ends with a break in a cell of its
// last row that has no command, or in a channel with no cell there. False
// when every channel's last row already holds a command.
bool compose_pattern(const Song& song, const PatternLines& lines,
                     const std::map<char, uint8_t>& drum_numbers, int channels, S3mPattern& pattern) {
    // The first line's length stands for the whole pattern, so the lines must be equally long, and
    // there must be at least one.
    const int rows = static_cast<int>(lines.begin()->second.size());
    for (size_t n = 0; n < song.instruments.size(); ++n) {
        const Instrument& instrument = song.instruments[n];
        const auto line = lines.find(instrument.name);
        if (line == lines.end()) continue;
        for (int row = 0; row < rows; ++row) {
            const std::string& step = line->second[static_cast<size_t>(row)];
            S3mCell cell;
            cell.row = row;
            cell.channel = instrument.first_channel;
            if (instrument.kit) {
                if (step == "." || step == "-") continue;
                // Each drum struck together goes one channel further right, as a C4, the note at
                // which drum_sample's rate plays it as rendered.
                for (char drum : step) {
                    cell.note = s3m_note(4, 0);
                    cell.instrument = drum_numbers.at(drum);
                    pattern.cells.push_back(cell);
                    ++cell.channel;
                }
            } else if (step == ".") {
                // At speed 6 five ticks of this slide take off 75, more than the top volume of 64,
                // so the row silences the note.
                cell.command = s3m_command('D');
                cell.info = kReleaseSlide;
                pattern.cells.push_back(cell);
            } else if (step == "-") {
                // A held note sounds on by itself, so without vibrato no cell is needed. With
                // depth 3 the effect byte is 0x40 | 3 = 0x43.
                if (instrument.vibrato == 0) continue;
                cell.command = s3m_command('H');
                cell.info = static_cast<uint8_t>(kVibratoSpeed | std::lround(instrument.vibrato));
                pattern.cells.push_back(cell);
            } else {
                // The result needs no check, since is_step accepted the note while reading. The
                // instrument number counts from 1, in step with the order in which compose_song
                // adds the samples.
                note_byte(step, cell.note);
                cell.instrument = static_cast<uint8_t>(n + 1);
                pattern.cells.push_back(cell);
            }
        }
    }
    if (rows == S3M_ROWS) return true;
    std::vector<bool> has_cell(static_cast<size_t>(channels), false);
    // Note and drum cells carry no command, so the first one in the last row can take the break.
    // Releases and vibratos are full and only mark their channel as taken.
    for (S3mCell& cell : pattern.cells) {
        if (cell.row != rows - 1) continue;
        if (cell.command == 0) {
            cell.command = s3m_command('C');
            return true;
        }
        has_cell[static_cast<size_t>(cell.channel)] = true;
    }
    const auto free = std::find(has_cell.begin(), has_cell.end(), false);
    if (free == has_cell.end()) return false;
    S3mCell stop;
    stop.row = rows - 1;
    stop.channel = static_cast<int>(free - has_cell.begin());
    stop.command = s3m_command('C');
    pattern.cells.push_back(stop);
    return true;
}

}  // namespace

bool compose_song(const std::string& path, S3mModule& module, std::vector<std::string>& files, std::string& error) {
    Song song;
    if (!read_song(path, song, error)) return false;
    module = S3mModule{};
    module.name = song.title.substr(0, 28);
    module.speed = static_cast<uint8_t>(song.speed);
    module.tempo = static_cast<uint8_t>(song.tempo);
    std::vector<uint8_t> pans;
    std::map<char, uint8_t> drum_numbers;
    for (size_t n = 0; n < song.instruments.size(); ++n) {
        Instrument& instrument = song.instruments[n];
        // The channels handed out so far are the length of `pans`, so the next free one is this
        // instrument's first.
        instrument.first_channel = static_cast<int>(pans.size());
        const int channels = instrument.kit ? kit_channels(song, instrument) : 1;
        pans.insert(pans.end(), static_cast<size_t>(channels), static_cast<uint8_t>(0x20 | std::lround(instrument.pan)));
        // Instrument numbers follow the instruments; the kit's slot stays empty
        // and its drums come after the last instrument.
        S3mSample sample = instrument.kit ? S3mSample{} : tone_sample(instrument, static_cast<uint32_t>(n + 1));
        sample.empty = instrument.kit;
        module.samples.push_back(sample);
    }
    // Drums are numbered by the sample count after each is added. With a lead, a kit and the drums
    // h and k, the lead is 1, the empty slot 2, h 3 and k 4.
    for (const Instrument& kit : song.instruments) {
        if (!kit.kit) continue;
        for (const auto& [letter, layers] : song.drums) {
            module.samples.push_back(drum_sample(letter, layers, kit));
            drum_numbers[letter] = static_cast<uint8_t>(module.samples.size());
        }
        break;
    }
    if (pans.size() > 16) {
        error = path + ": more than 16 channels";
        return false;
    }
    module.channel_settings = s3m_stereo_channels(static_cast<int>(pans.size()));
    module.pan_table = pans;
    std::map<std::string, uint8_t> pattern_numbers;
    // A pattern is composed at its first use and only its number repeats: "song A A B A" stores
    // two patterns and the orders 0 0 1 0. Patterns the song line leaves out are never composed.
    for (const std::string& name : song.order) {
        if (!pattern_numbers.count(name)) {
            pattern_numbers[name] = static_cast<uint8_t>(module.patterns.size());
            module.patterns.emplace_back();
            if (!compose_pattern(song, song.patterns.at(name), drum_numbers, static_cast<int>(pans.size()),
                                 module.patterns.back())) {
                error = path + ": pattern " + name + " is short and has no free command for its break";
                return false;
            }
        }
        module.orders.push_back(pattern_numbers[name]);
    }
    files = song.files;
    return true;
}

bool write_game_songs(const char* program, const GeneratorFolders& folders) {
    std::error_code made;
    std::filesystem::create_directories(folders.output + "/SND", made);
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folders.content + "/music", made))
        if (entry.path().extension() == ".txt") paths.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes each run work, and fail, in the same order.
    std::sort(paths.begin(), paths.end());
    if (made || paths.empty()) {
        std::fprintf(stderr, "%s: no songs in %s/music\n", program, folders.content.c_str());
        return false;
    }
    for (const std::string& path : paths) {
        S3mModule module;
        std::vector<std::string> files;
        std::string error;
        if (!compose_song(path, module, files, error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return false;
        }
        for (const std::string& file : files) {
            if (!save_s3m(folders.output + "/SND/" + file, module)) {
                std::fprintf(stderr, "%s: cannot write SND/%s\n", program, file.c_str());
                return false;
            }
        }
    }
    return true;
}
