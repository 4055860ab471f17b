// The shell's small routines for the game code: sound effects, the music in
// play, showing the frame, help, the option values the in-game menu shows,
// and the attract mode's animations. They work on the shell state.
//
// The song is refilled on the timer thread (Refill_Music) while the main
// thread replaces and stops it: every access to current_song and
// song_loaded holds the music lock, and song_loaded is set only while a
// song is actually loaded.
#pragma once

#include "engine/flic.h"
#include "engine/types.h"

// Plays effect n (1..sound_effect_count) once, when effects are on and its
// sample loaded; anything else is silent.
void Play_Sound_Effect(s32 n);
// Stops and frees the loaded song.
void Stop_Music();
// Replaces the song with the S3M file `name`: started when music is on,
// else kept loaded for when it is switched on. A null or empty name, or a
// song that does not load, leaves silence.
void Play_Music(const char* name);
// The timer thread's share: renders the song ahead while music is on, the
// sound module is active and a song is loaded.
void Refill_Music();

// The game frame onto the back surface at the record's position; no present.
void Copy_Frame_Buffer();
// Copy_Frame_Buffer, then present: 1, or 0 when the present fails.
s32 Show_Frame();

// Option values for the in-game menu.
u8 Get_Fullscreen();
u8 Get_Music_Volume();
u8 Get_Sound_Volume();
// [Application] WorldSelection of "DATA\TEXTS.TXT" (0 when missing): new
// games start in the world-selection hub.
u8 Get_World_Selection();

// Opens help at `topic`, leaving full screen first and pausing the game;
// when help cannot be shown the game runs on. WinHelp's result.
s32 Show_Help(s32 topic);

// Loads the FLI/FLC animation `file` into game_animation and blanks the
// screen: the new animation_state, 1, or 0 when it does not open.
s32 Start_Animation(const char* file);
// One pass of the main loop while an animation plays: the next frame when
// its time has come, 1 while playing; after the last frame or a skip
// (state 2), a blank screen and 0.
s32 Step_Animation(ZQ_FLIC* animation, s32 state);
// Frees the animation, restores the game palette, starts the next
// attract-mode entry and makes a redraw that waited.
void End_Animation(ZQ_FLIC* animation);
