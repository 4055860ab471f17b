// Runs the whole maze game in a scratch folder holding a copy of its
// generated data, and reads back what it showed and wrote (shell/game_run.h
// with the maze game's names).
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "shell/game_run.h"

namespace maze_run {

using game_run::FrameDifference;
using game_run::kFrameHeight;
using game_run::kStrip;
using game_run::Picture;
using game_run::ReadPicture;
using game_run::Setting;
using game_run::WritePlaylist;

inline std::string MazegamePath() { return game_run::ProgramPath("mazegame"); }

// The generated data copied into `dir`; without the packed file, under a
// window class of this test's own.
inline void CopyData(const ScratchDir& dir, bool packed) {
    game_run::CopyData(dir, "mazegame", "BOGWART.DAT", "ZQMAZTEST", packed);
}

// Runs the game on the headless host with `script`; its exit code, or -1.
inline int RunHeadless(const ScratchDir& dir, const std::string& script) {
    return game_run::RunHeadless(dir, MazegamePath(), script);
}

// A moment of a scripted game: the present that shows it and its frame's
// hash.
struct Moment {
    const char* name;
    int present;
    uint64_t hash;
};

// Runs the game on the headless host with `script`, each frame the script
// hashes logged to frames.txt; its exit code, or -1.
inline int RunLogged(const ScratchDir& dir, const std::string& script) {
    return game_run::RunHeadless(dir, MazegamePath(), script, {"ARCADE_FRAME_LOG=frames.txt"}, "120");
}

// Present number to hash, from the frame log.
inline std::map<int, uint64_t> LoggedHashes(const ScratchDir& dir) {
    std::map<int, uint64_t> hashes;
    std::istringstream log(read_text(dir.file("frames.txt")));
    int present = 0;
    std::string hex;
    while (log >> present >> hex) hashes[present] = std::stoull(hex, nullptr, 16);
    return hashes;
}

// The frame of moment `m` was logged with its kept hash.
inline void ExpectLoggedHash(const std::map<int, uint64_t>& hashes, const Moment& m) {
    ASSERT_EQ(hashes.count(m.present), 1u) << m.name;
    EXPECT_EQ(hashes.at(m.present), m.hash) << m.name << ": 0x" << std::hex << hashes.at(m.present);
}

// The 3D maze, as the renderer draws it.
inline ::testing::AssertionResult ShowsMaze(const Picture& shown) { return game_run::ShowsView(shown); }

// The colour the game cycles (pure red, its level the frame count) may
// differ between two runs of the same start; `ignore_cycled` leaves it out.
inline int FrameDifference(const Picture& a, const Picture& b, bool ignore_cycled) {
    const auto both_cycled = [](uint32_t p, uint32_t q) { return (p & 0xFFFF) == 0 && (q & 0xFFFF) == 0; };
    return game_run::FrameDifference(a, b, ignore_cycled ? +both_cycled : nullptr);
}

}  // namespace maze_run
