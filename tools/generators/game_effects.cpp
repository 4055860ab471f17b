/*
 * Turns the text description of a game's sounds into one WAV file per effect. The whole content
 * file is parsed into a map from effect name to layers and checked against the wanted names before
 * anything is written, so a bad line leaves the output untouched. Mixing and saving then follow
 * the order of the names.
 */
#include "game_effects.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shooter_content.h"
#include "shooter_synth.h"

namespace {

constexpr float kEffectPeak = 0.8f;  // of full scale, as the shooter's effects

std::string upper(std::string text) {
    // Taken as unsigned char because toupper is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The layers of every effect, by name; false with a message.
bool read_effect_layers(const std::string& path, std::span<const char* const> names,
                        std::map<std::string, std::vector<SoundLayer>>& effects, std::string& error) {
    std::vector<ContentLine> lines;
    if (!read_content_lines(path, lines, error)) return false;
    for (const ContentLine& line : lines) {
        const std::vector<std::string> words = split_words(line.text);
        std::string what = "expected: name wave fields";
        SoundLayer layer;
        const bool known = !words.empty() && std::find_if(names.begin(), names.end(), [&](const char* name) {
                                                 return words[0] == name;
                                             }) != names.end();
        if (!known) what = "not one of the game's effect names";
        // The tests run in this order so that the parser sees only lines with a known name and at
        // least one more word; a name alone reports the default message.
        if (!known || words.size() < 2 || !parse_sound_layer(words, layer, what)) {
            error = content_error(path, line.number, what);
            return false;
        }
        // Lines for one effect need not be adjacent: each adds a layer, in file order.
        effects[words[0]].push_back(layer);
    }
    for (const char* name : names)
        if (!effects.count(name)) {
            error = path + ": no layers for " + name;
            return false;
        }
    return true;
}

}  // namespace

bool write_game_effects(const char* program, const GeneratorFolders& folders, std::span<const char* const> names) {
    std::map<std::string, std::vector<SoundLayer>> effects;
    std::string error;
    if (!read_effect_layers(folders.content + "/sounds.txt", names, effects, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    // A failure here is not reported at once; the loop below reports it against the first file it
    // would write.
    std::error_code made;
    std::filesystem::create_directories(folders.output + "/SND", made);
    for (size_t i = 0; i < names.size(); ++i) {
        // The seed depends on position: the first effect gets 131, the second 262. Inserting a
        // name earlier in the list changes the seed of those after it.
        const std::vector<float> mix = mix_sound_layers(effects[names[i]], static_cast<uint32_t>(i + 1) * 131u);
        const std::string path = folders.output + "/SND/" + upper(names[i]) + ".WAV";
        if (made || !save_mix(path, mix, kEffectPeak)) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
            return false;
        }
    }
    return true;
}
