// Runs the whole maze game in a scratch folder holding a copy of its
// generated data, and reads back what it showed and wrote (shell/game_run.h
// with the maze game's names).
#pragma once

#include "shell/game_run.h"

namespace maze_run {

using game_run::Environment;
using game_run::FrameDifference;
using game_run::kFrameHeight;
using game_run::kFrameWidth;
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

// The 3D maze, as the renderer draws it.
inline ::testing::AssertionResult ShowsMaze(const Picture& shown) { return game_run::ShowsView(shown); }

// The colour the game cycles (pure red, its level the frame count) may
// differ between two runs of the same start; `ignore_cycled` leaves it out.
inline int FrameDifference(const Picture& a, const Picture& b, bool ignore_cycled) {
    const auto both_cycled = [](uint32_t p, uint32_t q) { return (p & 0xFFFF) == 0 && (q & 0xFFFF) == 0; };
    return game_run::FrameDifference(a, b, ignore_cycled ? +both_cycled : nullptr);
}

}  // namespace maze_run
