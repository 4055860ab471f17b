/*
 * Writes a game's menu resource and help text from their sources in the content folder; the help
 * is converted line by line and saved only once the whole text has passed.
 */
#include "shell_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "latin1_text.h"
#include "menu_source.h"
#include "menus.h"
#include "text_file_writer.h"

namespace {

// The help text as the layer reads it: Latin-1 lines ending in CR LF.
bool write_help(const char* program, const std::string& source, const std::string& target) {
    std::ifstream in(source, std::ios::binary);
    std::vector<std::string> lines;
    std::string line, latin1;
    for (int number = 1; in && std::getline(in, line); ++number) {
        // Binary reading leaves the CR of a CR LF source in place; dropping it gives the same
        // lines for either line ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!utf8_to_latin1(line, latin1)) {
            std::fprintf(stderr, "%s: %s: line %d: not Latin-1\n", program, source.c_str(), number);
            return false;
        }
        lines.push_back(latin1);
    }
    // A file that cannot be opened skips the loop, so it ends up here like an empty one.
    if (lines.empty()) {
        std::fprintf(stderr, "%s: %s: cannot read, or empty\n", program, source.c_str());
        return false;
    }
    if (!save_text_file(target, lines)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, target.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool write_shell_files(const char* program, const GeneratorFolders& folders, const std::string& help_file_name) {
    // The help is written only after the menus succeed.
    return write_menus_from_source(program, folders.content + "/menus.txt", folders.output + "/" + kMenuResourceFile) &&
           write_help(program, folders.content + "/help.txt", folders.output + "/" + help_file_name);
}
