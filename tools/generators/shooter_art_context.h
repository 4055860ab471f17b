// What every part of the shooter's art is drawn from: the content read from
// content/shooter (palettes, glyphs, words) and where the files go.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shooter_glyphs.h"
#include "shooter_palette.h"

struct ShooterContent {
    ShooterPalettes palettes;
    GlyphSet base_glyphs;   // 5 x 7 with descenders
    GlyphSet small_glyphs;  // 3 x 5 small capitals
    std::map<std::string, std::string> words;
};

bool load_shooter_content(const std::string& content_folder, ShooterContent& content, std::string& error);

class ArtContext {
public:
    ArtContext(const ShooterContent& content, std::string graphics_folder);

    const ShooterContent& content() const { return content_; }
    // The text of a words.txt key; a missing key is noted (see missing_words)
    // and drawn as its key.
    const std::string& word(const std::string& key);
    const std::vector<std::string>& missing_words() const { return missing_; }
    std::string graphics_file(const std::string& name) const { return graphics_folder_ + "/" + name; }

private:
    const ShooterContent& content_;
    std::string graphics_folder_;
    std::map<std::string, std::string> fallbacks_;
    std::vector<std::string> missing_;
};
