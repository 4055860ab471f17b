/*
 * Wraps the engine's sound, music, display and FLIC calls for the game code, keeping all state in
 * the shell's shared variables. The music routines take the song lock, because the refill may run
 * on another thread. An animation goes through Start_Animation, then Step_Animation until it
 * returns 0, then End_Animation, which frees it and gives palette and screen back to the game.
 */
#include "shell/shell_media.h"

#include <mutex>

#include "engine/display.h"
#include "engine/display_modes.h"
#include "engine/frame_buffer.h"
#include "engine/music/song_player.h"
#include "engine/music_stream.h"
#include "engine/sound.h"
#include "engine/string_file.h"
#include "help_panel.h"
#include "shell/shell_state.h"

namespace {

using MusicLock = std::lock_guard<std::recursive_mutex>;

HWND main_window() { return zq_display_state.config ? zq_display_state.config->main_window : nullptr; }

// The animation's frame, scaled onto the game frame and presented.
void show_animation_frame(ZQ_FLIC* animation) {
    zq_flic_draw(animation, &screen_image, ZQ_FLIC_SCALED);
    zq_dsp_present();
}

}  // namespace

void Play_Sound_Effect(s32 n) {
    // Effects count from 1 and slots from 0, so n = 1 reads slot 0. The last test keeps the index
    // inside the array even if sound_effect_count is larger than it.
    if (!sound_effects || n < 1 || n > sound_effect_count || n > SHELL_MAX_EFFECTS) return;
    ZQ_SOUND* sample = sound_effect_samples[n - 1];
    if (sample) zq_sound_play(sample, 0, 0);
}

void Stop_Music() {
    // Held through stop and free, so that Refill_Music, which takes the same lock, cannot render
    // from a song that is being freed.
    MusicLock hold(zq_song_lock());
    if (!song_loaded) return;
    song_loaded = 0;
    zq_music_stop(current_song);
    zq_music_free(current_song);
    current_song = nullptr;
}

void Play_Music(const char* name) {
    Stop_Music();
    if (!name || !name[0]) return;
    // Loaded before the lock is taken: a failed load shows a box, and the
    // refill has no song to wait for meanwhile.
    SongHeader* song = zq_music_load(name);
    if (!song) return;
    MusicLock hold(zq_song_lock());
    current_song = song;
    if (digital_music) zq_music_start(current_song);
    song_loaded = 1;
}

void Refill_Music() {
    MusicLock hold(zq_song_lock());
    if (digital_music && sound_active && song_loaded) zq_music_refill(current_song);
}

void Copy_Frame_Buffer() { zq_dsp_draw_image(&screen_image, 0); }

s32 Show_Frame() {
    Copy_Frame_Buffer();
    return zq_dsp_present();
}

u8 Get_Fullscreen() { return static_cast<u8>(fullscreen_flag); }
u8 Get_Music_Volume() { return static_cast<u8>(music_volume); }
u8 Get_Sound_Volume() { return static_cast<u8>(sound_volume); }

u8 Get_World_Selection() {
    s32 value = 0;
    zq_io_strfile_get_int("Application", "WorldSelection", &value, "DATA\\TEXTS.TXT");
    return static_cast<u8>(value);
}

s32 Show_Help(s32 topic) {
    if (fullscreen_flag) zq_display_toggle_fullscreen();
    // Only a failed WinHelp is followed by the call with 1, so after a success the pause outlasts
    // this function.
    zq_dsp_activate(2);
    const BOOL shown = WinHelp(main_window(), help_file_name, HELP_CONTEXT, static_cast<ULONG_PTR>(topic));
    if (shown)
        help_opened = 1;
    else
        zq_dsp_activate(1);
    return shown;
}

s32 Start_Animation(const char* file) {
    animation_state = 0;
    if (!zq_flic_load(&game_animation, file, ZQ_FLIC_SCALED)) return 0;
    animation_state = 1;
    zq_flic_clear(&game_animation);
    show_animation_frame(&game_animation);
    return 1;
}

s32 Step_Animation(ZQ_FLIC* animation, s32 state) {
    // A skip (state 2) fails this test even with frames left, and so ends through the same blank
    // screen as a finished animation.
    if (animation->current_frame < animation->frame_count && state == 1) {
        zq_flic_next_frame(animation, 0);
        if (animation->palette_changed) {
            zq_dsp_set_palette(animation->palette);
            animation->palette_changed = 0;
        }
        show_animation_frame(animation);
        return 1;
    }
    zq_flic_clear(animation);
    show_animation_frame(animation);
    return 0;
}

void End_Animation(ZQ_FLIC* animation) {
    zq_flic_free(animation);
    if (game_palette) zq_dsp_set_palette(game_palette);
    if (game_demo_init) game_demo_init();
    // A resize during the animation only set redraw_pending. If animation_state is still not 0
    // here, Redraw_After_Mode_Change leaves the request pending again.
    if (redraw_pending && game_redraw_after_mode_change) game_redraw_after_mode_change();
}
