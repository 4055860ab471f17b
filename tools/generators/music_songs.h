// The 3D games' songs: each text file in a content folder's music/ folder
// is composed into an S3M module and saved under SND/ in the data folder.
//
// A song file names its module files, tempo and speed, its instruments
// (one channel each, a looped tone synthesised with the shooter's
// oscillators), a drum kit of synthesised hits, patterns written as steps
// (one step a row) and the order in which the patterns play:
//
//     file WORLD1.S3M             every name the game loads this song as
//     title Mossy Halls
//     tempo 125                   rows at speed 6 and tempo 125: 8.3 a second
//     speed 6
//     instrument lead square duty=0.5 attack=0.01 decay=0.3 sustain=0.5 cutoff=3000 vol=40 pan=6 vib=3
//     instrument drums kit vol=44 pan=8
//     drum k sine len=0.22 freq=140>42 vol=1 fade=1.8   (layers as in sounds.txt)
//     pattern A
//       lead  A4 - C5 - | E5 - . . | ...
//       drums k . h . | s . h . | ...
//     end
//     song A A B A
//
// A note (C4, F#3, Bb5) strikes, "-" holds and "." releases the note held
// (or, on the drum line, rests); a drum step names the drums struck
// together; held steps of an instrument with a vibrato depth (1-15) get a
// vibrato. Envelope times and the cutoff are those heard at C4. A pattern
// of fewer than 64 steps ends early with a break.
#pragma once

#include <string>
#include <vector>

#include "generator_main.h"
#include "s3m_writer.h"

// The module of one song file and the names it is saved under; false with
// a message naming the file and line.
bool compose_song(const std::string& path, S3mModule& module, std::vector<std::string>& files,
                  std::string& error);

// Composes every music/*.txt of the content folder into output/SND/. False
// (after printing why, prefixed by `program`) on a bad song or a failed write.
bool write_game_songs(const char* program, const GeneratorFolders& folders);
