/*
 * Loads the shooter's palettes, glyphs and words, stopping at the first failure, and looks up
 * words for the art.
 */
#include "shooter_art_context.h"

#include <utility>

#include "shooter_content.h"

bool load_shooter_content(const std::string& content_folder, ShooterContent& content, std::string& error) {
    return load_shooter_palettes(content_folder + "/palette.txt", content.palettes, error) &&
           load_glyphs(content_folder + "/glyphs_base.txt", content.base_glyphs, error) &&
           load_glyphs(content_folder + "/glyphs_small.txt", content.small_glyphs, error) &&
           read_settings(content_folder + "/words.txt", content.words, error);
}

// `content` is kept by reference, so it must outlive this object.
ArtContext::ArtContext(const ShooterContent& content, std::string graphics_folder)
    : content_(content), graphics_folder_(std::move(graphics_folder)) {}

const std::string& ArtContext::word(const std::string& key) {
    auto found = content_.words.find(key);
    if (found != content_.words.end()) return found->second;
    // A key is noted only on its first miss, since the line below then adds it to fallbacks_.
    if (!fallbacks_.count(key)) missing_.push_back(key);
    return fallbacks_.emplace(key, key).first->second;
}
