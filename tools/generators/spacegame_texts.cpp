/*
 * Writes the shared text and message files first, then one credits file per language code. The
 * order matters because the first step returns the [Messages] section that names each credits
 * file's target. The first failure ends the run: its message travels up in `error` and is printed
 * once, and files already saved are not removed here.
 */
#include "spacegame_texts.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Longest values of [Application] the space game's buffers hold.
constexpr KeyRule kApplicationKeys[] = {{"StartSplash", 29}, {"INIFile", 14}, {"MultiLanguage", 255},
                                        {"Language", 255},   {"Title", 29},   {"Class", 29},
                                        {"HLPFile", 14},     {"PALFile", 14}, {"Version", 79}};
constexpr MessagesRules kMessagesRules = {kSpaceMessagesUsed, kSpaceMessagesMax, {24, 26}};

// Every line but the notes is a line of the scroll, blank ones included,
// since the credits space their paragraphs with them.
bool write_credits(const GeneratorFolders& folders, const TextsSection& messages, const char* code,
                   std::string& error) {
    const std::string path = folders.content + "/credits_" + code + ".txt";
    const std::string* target = messages.find(std::string("Credits_") + code);
    // The target is text from a content file and becomes part of an output path, so it is checked
    // before anything is opened or written.
    if (!target || target->size() > 259 || !is_safe_game_path(*target)) {
        error = std::string("[Messages] Credits_") + code + " is missing or not a plain data path";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::vector<std::string> out;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // Binary mode leaves the '\r' of a CRLF ending in place; kept, it would count as a
        // thirteenth character on a full line.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (!text.empty() && text[0] == ';') continue;
        if (text.size() > kSpaceCreditWidth || !is_sprite_font_text(text)) {
            error = at_line(path, number, "at most " + std::to_string(kSpaceCreditWidth) + " of the sprite font's characters");
            return false;
        }
        // A blank line is kept as a lone "#", which is how the spacing between paragraphs reaches
        // the output.
        out.push_back("#" + text);
    }
    if (out.empty() || out.size() > kSpaceCreditLines) {
        error = path + ": the credits hold 1 to 149 lines";
        return false;
    }
    return save_lines(output_path(folders, *target), out, error);
}

}  // namespace

bool write_spacegame_texts(const char* program, const GeneratorFolders& folders, ShellTextsSummary& summary) {
    std::vector<TextsSection> sections;
    std::string error;
    const TextsSection* messages =
        write_texts_and_messages(folders, kApplicationKeys, kMessagesRules, sections, summary, error);
    bool written = messages != nullptr;
    for (size_t i = 0; written && i < kGameLanguageCodes.size(); ++i)
        written = write_credits(folders, *messages, kGameLanguageCodes[i], error);
    if (!written) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return written;
}
