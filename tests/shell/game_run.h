// Runs a whole 3D game program in a scratch folder holding a copy of its
// generated data, and reads back what it showed and wrote. Each game's run
// header names its program, its data and its packed file.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"
#include "test_paths.h"
#include "writers/ppm_text.h"
#include "writers/run_tool.h"

namespace game_run {

// The program `name` the build put beside the tests.
inline std::string ProgramPath(const std::string& name) { return TestBinDir() + "/../bin/" + name; }

// The value of an [Application] key in the copied settings ("" if none).
inline std::string Setting(const ScratchDir& dir, const std::string& key) {
    const std::string texts = read_text(dir.file("DATA/TEXTS.TXT"));
    const size_t at = texts.find("\r\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 3;
    return texts.substr(start, texts.find("\r\n", start) - start);
}

// What a player's own runs left beside the generated data (the settings,
// the high scores, the saved games), removed from the copy in `dir`, so that
// every run starts from the generated data alone.
inline void RemovePlayersFiles(const ScratchDir& dir) {
    const auto lower = [](std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    const std::set<std::string> written = {lower(Setting(dir, "INIFile")), "data/hi_score.dat", "data/games.dat"};
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (written.count(lower(std::filesystem::relative(entry.path(), dir.path()).generic_string())))
            found.push_back(entry.path());
    for (const auto& path : found) std::filesystem::remove(path);
}

// The generated data of `game` copied into `dir`. Without the packed file
// `packed_file` the game reads the loose files, whose settings then name the
// window class `test_class` plus this process's id, so that runs of other
// tests at the same time are not taken for a second start.
inline void CopyData(const ScratchDir& dir, const std::string& game, const std::string& packed_file,
                     const std::string& test_class, bool packed) {
    const std::filesystem::path data = TestDataDir() + "/" + game;
    std::filesystem::copy(data, dir.path(), std::filesystem::copy_options::recursive);
    RemovePlayersFiles(dir);
    if (packed) return;
    std::filesystem::remove(dir.file(packed_file));
    const std::string texts_path = dir.file("DATA/TEXTS.TXT");
    std::string texts = read_text(texts_path);
    const size_t at = texts.find("\r\nClass=");
    ASSERT_NE(at, std::string::npos);
    const size_t end = texts.find("\r\n", at + 2);
    texts.replace(at, end - at, "\r\nClass=" + test_class + std::to_string(::getpid()));
    write_text(texts_path, texts);
}

// The attract mode's playlist of the copied loose data replaced by `lines`,
// so that what plays before a game is started does not depend on the
// generated playlist.
inline void WritePlaylist(const ScratchDir& dir, const std::string& lines) {
    write_text(dir.file("DATA/DEMOS.DAT"), lines);
}

// The environment without the tests' own settings, plus `extra`.
class Environment {
public:
    explicit Environment(const std::vector<std::string>& extra) {
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ARCADE_", 7) != 0) text_.push_back(*e);
        // Every game a test starts checks each 3D view it keeps against one
        // drawn afresh.
        text_.push_back("ARCADE_CHECK_KEPT_VIEW=1");
        text_.insert(text_.end(), extra.begin(), extra.end());
        for (std::string& e : text_) pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }
    char* const* get() { return pointers_.data(); }

private:
    std::vector<std::string> text_;
    std::vector<char*> pointers_;
};

// Runs `program` on the headless host with `script`, and the settings
// `extra` (such as a frame log), for at most `seconds`; its exit code, or
// -1.
inline int RunHeadless(const ScratchDir& dir, const std::string& program, const std::string& script,
                       const std::vector<std::string>& extra = {}, const std::string& seconds = "60") {
    write_text(dir.file("script.txt"), script);
    std::vector<std::string> settings = {"ARCADE_HOST=headless", "ARCADE_SCRIPT=script.txt"};
    settings.insert(settings.end(), extra.begin(), extra.end());
    Environment env(settings);
    return run_program({"timeout", seconds, program}, dir.path().c_str(), env.get(), "stdout.txt", "stderr.txt");
}

// How many 3D views the run in `dir` kept and found equal to fresh ones, as
// its end said on stderr; -1 when it said nothing.
inline long KeptViewsChecked(const ScratchDir& dir) {
    const std::string text = read_text(dir.file("stderr.txt"));
    const std::string said = "Kept 3D views that matched fresh ones: ";
    const size_t at = text.rfind(said);
    return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + said.size(), nullptr, 10);
}

// A picture the host dumped or the server showed, as 0xRRGGBB pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline bool ReadPicture(const std::string& path, Picture& picture) {
    std::string rgb;
    if (!parse_ppm(read_text(path), picture.width, picture.height, rgb)) return false;
    picture.pixels.resize(rgb.size() / 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * i;
        picture.pixels[i] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return true;
}

// The window's client area holds the menu strip, then the 320 x 200 frame.
constexpr int kStrip = 19;
constexpr int kFrameWidth = 320, kFrameHeight = 200;

// A 3D view as the renderer draws it: many colours (faces shaded by
// distance, the panorama, sprites), in both the upper and the lower half
// of the frame.
inline ::testing::AssertionResult ShowsView(const Picture& shown) {
    if (shown.width != kFrameWidth || shown.height != kStrip + kFrameHeight)
        return ::testing::AssertionFailure() << "size " << shown.width << "x" << shown.height;
    for (const int top : {kStrip, kStrip + kFrameHeight / 2}) {
        std::set<uint32_t> colours;
        for (int y = top; y < top + kFrameHeight / 2; ++y)
            for (int x = 0; x < kFrameWidth; ++x) colours.insert(shown.at(x, y));
        if (colours.size() < 12)
            return ::testing::AssertionFailure() << colours.size() << " colours in the half from row " << top;
    }
    return ::testing::AssertionSuccess();
}

// Pixels of the frame that differ between two pictures of the window,
// leaving out pairs of pixels `ignored` accepts.
inline int FrameDifference(const Picture& a, const Picture& b, bool (*ignored)(uint32_t, uint32_t) = nullptr) {
    int differ = 0;
    for (int y = kStrip; y < kStrip + kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const uint32_t p = a.at(x, y), q = b.at(x, y);
            differ += p != q && !(ignored && ignored(p, q));
        }
    return differ;
}

}  // namespace game_run
