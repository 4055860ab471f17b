// Records the space game's demos with the game's own code and writes its
// attract-mode playlist. Each demo is a campaign level set up as the
// attract mode sets up a recorded game, then played by the game's space step
// under the rules of a replay (the ship cannot be lost, jumps never run
// out, the step's inputs come from the step table and Game_Rand's values
// from the random table) while the demo bot fills the step table one step
// ahead and a seeded generator of the recorder's own has filled the random
// table. Should the bot clear the level, the demo ends there: the next
// level would start its inputs again from the first.
//
// Every demo is then checked by replaying its file, as the game reads it,
// on a fresh set-up of its level: each step must leave the game exactly as
// the recording did, and the demo must end after its N steps having drawn
// exactly its M values.
//
// The playlist source, demos.txt of the content folder, one entry a line in
// the order they play:
//     demo NAME LEVEL SEED STEPS
//         a game on campaign level LEVEL, the bot and the values seeded
//         with SEED, STEPS logic steps after the fly-in (100 a second),
//         written as DATA\NAME.DEM;
//     still TICKS PATH
//         the panorama of the scene PATH names up to its first '.' for
//         TICKS ticks (1..999);
//     animation PATH
//         an FLI/FLC animation.
// The result is DATA\DEMOS.DAT ("#DATA\NAME.DEM", "$NNN PATH", "@PATH";
// CR LF).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generator_main.h"

inline constexpr const char* kSpaceDemoList = "demos.txt";
inline constexpr const char* kSpacePlaylistFile = "DATA\\DEMOS.DAT";

// What the replay is compared by after each step: the ship, the progress,
// the camera, the formation, bases, mothership and bomb timers, the shots,
// enemies and bombs, and the replay's indexes. Debris is left out: it is
// decoration drawn from the standard generator.
std::vector<double> Space_Demo_State();

// Records the demos and writes the playlist into the output folder, whose
// levels file, scene and start-up files must be written already. Failures
// are reported on stderr, naming `program`.
bool write_space_demos(const char* program, const GeneratorFolders& folders);
