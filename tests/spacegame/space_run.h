// Runs the whole space game in a scratch folder holding a copy of its
// generated data (game_run.h), with scripts of timed key presses.
#pragma once

#include <string>

#include "shell/game_run.h"

namespace space_run {

inline std::string SpacegamePath() { return game_run::ProgramPath("spacegame"); }

inline void CopyData(const ScratchDir& dir, bool packed) {
    game_run::CopyData(dir, "spacegame", "ZORBITAL.DAT", "ZQSPCTEST", packed);
}

inline int RunHeadless(const ScratchDir& dir, const std::string& script) {
    return game_run::RunHeadless(dir, SpacegamePath(), script);
}

// A key pressed at present `frame` and held for two: the game reads the
// arrows, Space and Return through the controls, which see only keys held
// when they are polled.
inline std::string Press(int frame, const std::string& key) {
    return "frame " + std::to_string(frame) + " keydown " + key + "\nframe " + std::to_string(frame + 2) +
           " keyup " + key + "\n";
}

}  // namespace space_run
