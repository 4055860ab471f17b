/*
 * Defines the shell's shared variables with their values before start-up: running but not yet
 * initialised, music and effects switched on, and no song, timer or palette. Of these only
 * timer_ticks is atomic; the song variables rely on the music lock instead.
 */
#include "shell/shell_state.h"

std::atomic<s32> timer_ticks{0};
double time_step = 0.6;
s32 app_active = 0;
s32 display_ready = 0;
s32 game_running = 1;
s32 game_initialised = 0;
s32 redraw_pending = 0;
s32 help_opened = 0;
s32 animation_state = 0;
s32 song_loaded = 0;
SongHeader* current_song = nullptr;
s32 sound_active = 0;
s32 digital_music = 1;
s32 sound_effects = 1;
s32 music_volume = SHELL_DEFAULT_VOLUME;
s32 sound_volume = SHELL_DEFAULT_VOLUME;
s32 interpolation = SHELL_DEFAULT_INTERPOLATION;
u32 game_timer_id = 0;
u8* game_palette = nullptr;
ZQ_FLIC game_animation = {};
ZQ_IMAGE screen_image = {};
s32 fullscreen_flag = 0;
ZQ_SOUND* sound_effect_samples[SHELL_MAX_EFFECTS] = {};
s32 sound_effect_count = 0;
char help_file_name[SHELL_FILE_NAME_SIZE] = "";
void (*game_demo_init)() = nullptr;
void (*game_redraw_after_mode_change)() = nullptr;
