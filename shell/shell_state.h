// The state of the application shell both 3D games run on: the timing
// counters the timer thread and the main loop share, the run flags, the song
// and animation in play, the settings shared with the sound module and the
// display, and the effect samples. One copy per process; the game's WinMain
// fills it and the shell routines read it.
#pragma once

#include <atomic>

#include "engine/flic.h"
#include "engine/image.h"
#include "engine/sound.h"
#include "engine/types.h"

struct SongHeader;

// The most effects a game's table holds (the space game's 23; the maze
// game's 21 names and an empty slot use 22).
constexpr s32 SHELL_MAX_EFFECTS = 23;

// Size of the shell's file-name buffers (a game may use fewer of its bytes).
constexpr s32 SHELL_FILE_NAME_SIZE = 20;

// Initial settings shared with the sound module.
constexpr s32 SHELL_DEFAULT_VOLUME = 75;
constexpr s32 SHELL_DEFAULT_INTERPOLATION = 4;

extern std::atomic<s32> timer_ticks;  // 10 ms periods not yet consumed; the timer thread adds, the main loop consumes
extern double time_step;              // the logic time step; the main loop sets it before every step
extern s32 app_active;                // the application is active; written by the display and zq_dsp_activate
extern s32 display_ready;             // a video mode and its surfaces exist; written by the display
extern s32 game_running;              // 1 until Shutdown_Program clears it first thing
extern s32 game_initialised;          // set by WinMain once start-up is complete
extern s32 redraw_pending;            // a resize came before the game could redraw; set by the redraw callback
extern s32 help_opened;               // help was shown, so shut-down closes it; set by Show_Help
extern s32 animation_state;           // 0 none, 1 playing, 2 skip requested; shell animation routines and the main loop
extern s32 song_loaded;               // current_song holds a loaded song; set and cleared by the music routines
extern SongHeader* current_song;      // the loaded song, or null; the music routines
extern s32 sound_active;              // the sound module considers the window active; the sound module writes it
extern s32 digital_music;             // music on; shared with the sound module and its menu
extern s32 sound_effects;             // effects on; shared with the sound module and its menu
extern s32 music_volume;              // music volume in percent; shared with the sound module
extern s32 sound_volume;              // effects volume in percent; shared with the sound module
extern s32 interpolation;             // music quality 0, 4 or 8; shared with the sound module
extern u32 game_timer_id;             // the 10 ms timer, 0 when none; WinMain and Shutdown_Program
extern u8* game_palette;              // the 768-byte game palette, or null; loaded by WinMain
extern ZQ_FLIC game_animation;        // the attract-mode animation; Start_Animation loads it
extern ZQ_IMAGE screen_image;         // the game's copy of the frame-buffer record; the display fills it
extern s32 view_max_x, view_max_y;    // screen_image's last column and row; start-up and Redraw_After_Mode_Change
extern s32 fullscreen_flag;           // full screen is on; written by the display
extern ZQ_SOUND* sound_effect_samples[SHELL_MAX_EFFECTS];  // effect n in slot n-1, null when silent; WinMain loads them
extern s32 sound_effect_count;        // slots in use by this game's table; WinMain sets it with the samples
// [Application] HLPFile; read by WinMain, used by Show_Help and shut-down.
extern char help_file_name[SHELL_FILE_NAME_SIZE];

// The game's own routines the shell's animation end calls; WinMain binds
// them (null: skipped).
extern void (*game_demo_init)();                 // the game's Demo_Init: the next attract-mode entry
extern void (*game_redraw_after_mode_change)();  // the game's Redraw_After_Mode_Change
