/*
 * Collects the files below the output folder's subfolders, sorts their names, loads their contents
 * and hands both to the resource file writer. Names use backslashes inside the pack and forward
 * slashes when the files are opened.
 */
#include "game_pack.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "file_names.h"
#include "resource_file_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kTocKey = 0x5A;

// Each member's own key, never 0, so a reader that forgets the transform
// reads nonsense rather than the right bytes by chance.
uint8_t member_key(size_t index) { return static_cast<uint8_t>(0x21 + (index * 37) % 0xDE); }

std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool is_written_by_game(std::string_view name) {
    // Only the part after the last backslash counts, so DATA\SETUP.INI is tested as SETUP.INI.
    const size_t slash = name.rfind('\\');
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return equal_ignoring_ascii_case(file, "HI_SCORE.DAT") || equal_ignoring_ascii_case(file, "GAMES.DAT") ||
           (file.size() > 4 && equal_ignoring_ascii_case(file.substr(file.size() - 4), ".INI"));
}

bool write_game_pack(const char* program, const GeneratorFolders& folders, const std::string& resource_file) {
    std::vector<std::string> names;
    std::error_code error;
    // A failed walk ends the loop with the error set, which is tested before saving, so no pack is
    // written from a partial list.
    for (fs::recursive_directory_iterator it(folders.output, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file() || it.depth() == 0) continue;
        std::string name = fs::relative(it->path(), folders.output).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        if (!is_written_by_game(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());  // the same file on every run
    std::vector<std::vector<uint8_t>> contents;
    std::vector<ResourceMember> members;
    // Reserved up front so that the loaded contents are not relocated as more are added.
    contents.reserve(names.size());
    for (const std::string& name : names) {
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        contents.push_back(file_bytes(fs::path(folders.output) / relative));
        // The index is the member count before this one is added: the first key is 33, the second
        // 70. The remainder stays below 222, so no key exceeds 254. Keys follow the sorted order,
        // so adding a file can change those of later members.
        members.push_back({name, "", contents.back(), member_key(members.size())});
    }
    const std::string path = folders.output + "/" + resource_file;
    if (error || !save_resource_file(path, {members, kTocKey})) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        return false;
    }
    return true;
}
