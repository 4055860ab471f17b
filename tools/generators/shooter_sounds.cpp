/*
 * Reads layer recipes, groups them by sound number and writes one WAV per number. Parsing finishes
 * before the first file is written, so a bad line leaves the sound folder untouched.
 */
#include "shooter_sounds.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "shooter_content.h"
#include "shooter_synth.h"

namespace {

// Share of full scale that an effect's loudest sample is scaled to.
constexpr float kEffectPeak = 0.8f;
constexpr int kMaxSoundNumber = 254;

}  // namespace

bool write_shooter_sounds(const std::string& content_folder, const std::string& sound_folder, std::string& error) {
    const std::string path = content_folder + "/sounds.txt";
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    std::map<int, std::vector<SoundLayer>> sounds;
    for (const ContentLine& line : lines) {
        const std::vector<std::string> words = split_words(line.text);
        const int number = words.size() >= 2 ? std::atoi(words[0].c_str()) : -1;
        std::string what = "expected: number wave fields";
        SoundLayer layer;
        // The number is checked first, so a short line gets the general message, while the layer
        // parser can replace it with a closer one.
        if (number < 0 || number > kMaxSoundNumber || words[0] != std::to_string(number) ||
            !parse_sound_layer(words, layer, what)) {
            error = content_error(path, line.number, what);
            return false;
        }
        // Lines with the same number stack up as layers of one sound.
        sounds[number].push_back(layer);
    }
    for (const auto& [number, layers] : sounds) {
        // The seed depends on the number alone, so adding another sound leaves this one's noise
        // unchanged.
        const std::vector<float> mix = mix_sound_layers(layers, static_cast<uint32_t>(number) * 101u);
        char name[32];
        std::snprintf(name, sizeof name, "/snd%03d.wav", number);
        if (!save_mix(sound_folder + name, mix, kEffectPeak)) {
            error = sound_folder + name + ": cannot write the sound";
            return false;
        }
    }
    return true;
}
