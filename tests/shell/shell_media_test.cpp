#include <atomic>
#include <thread>
#include <vector>

#include "engine/music_fixture.h"
#include "engine/music_stream.h"
#include "engine/sound_fixture.h"
#include "shell/shell_media.h"
#include "shell/shell_state.h"
#include "writers/flic_animations.h"

namespace {

// The frames the animation routines hand to the display: the pixels of each.
std::vector<std::vector<u8>> drawn_frames;

void record_frame(ZQ_IMAGE* image, u32) {
    drawn_frames.emplace_back(image->pixels, image->pixels + image->width * image->height);
}

int attract_entries = 0;
void next_attract_entry() { ++attract_entries; }
int redraws = 0;
void redraw() { ++redraws; }

// The sound module over the shell's own settings, as the games start it.
class ShellMediaTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        for (const char* folder : {"DATA", "SND", "snd"}) std::filesystem::create_directories(scratch_.file(folder));
        sound_config_ = {0, &sound_active, &digital_music, &sound_effects, &music_volume, &sound_volume, &interpolation,
                         2, 3};
        digital_music = sound_effects = 1;
        ASSERT_EQ(start_sound(), 1);
    }
    void TearDown() override {
        Stop_Music();
        for (ZQ_SOUND*& sample : sound_effect_samples) {
            if (sample) zq_sound_destroy(sample);
            sample = nullptr;
        }
        sound_effect_count = 0;
        zq_flic_free(&game_animation);
        zq_flic_set_draw_routine(nullptr);
        drawn_frames.clear();
        animation_state = redraw_pending = sound_active = 0;
        game_demo_init = game_redraw_after_mode_change = nullptr;
        screen_image = ZQ_IMAGE{};
        game_palette = nullptr;
        SoundTest::TearDown();
    }

    ZQ_SOUND* effect_sample(const char* name) {
        write_wav(name, wav_bytes(WavLayout{}));
        ZQ_SOUND* sample = zq_sound_create(name);
        EXPECT_NE(sample, nullptr) << name;
        return sample;
    }

    void write_song(const char* name) {
        ByteWriter out;
        ASSERT_TRUE(build_s3m(one_pattern({note_cell(0, 0, s3m_note(4, 0))}), out));
        write_raw(name, out.data());
    }

    // The screen as a 16 x 12 game frame.
    void small_screen() {
        screen_pixels_.assign(16 * 12, 0x55);
        screen_image.width = screen_image.created_width = 16;
        screen_image.height = screen_image.created_height = 12;
        screen_image.pixels = screen_pixels_.data();
        zq_flic_set_draw_routine(record_frame);
    }

    void write_animation(const char* name, int frames) {
        const TestAnimation animation = moving_block(8, 6, frames, 3);
        const std::vector<FlicFrame> views = animation.frames();
        ByteWriter out;
        ASSERT_TRUE(build_flic({FlicFormat::Flc, 8, 6, 5, views}, out));
        write_raw(name, out.data());
    }

    std::vector<u8> screen_pixels_;
};

// The maze game's table: 21 effects and an empty slot; here effect 2's file
// is missing.
TEST_F(ShellMediaTest, OnlyLoadedEffectsInRangePlay) {
    sound_effect_count = 22;
    sound_effect_samples[0] = effect_sample("snd/eat.wav");
    sound_effect_samples[1] = zq_sound_create("snd/missing.wav");
    sound_effect_samples[20] = effect_sample("snd/eatfruit.wav");
    sound_effect_samples[22] = effect_sample("snd/not_this_game.wav");  // a 23rd slot the maze game lacks
    for (s32 n : {0, 2, 22, 23, -1, 1000}) Play_Sound_Effect(n);
    EXPECT_EQ(zq_sound_is_playing(sound_effect_samples[0]), 0);
    EXPECT_EQ(zq_sound_is_playing(sound_effect_samples[20]), 0);
    EXPECT_EQ(zq_sound_is_playing(sound_effect_samples[22]), 0);
    sound_effects = 0;
    Play_Sound_Effect(1);
    EXPECT_EQ(zq_sound_is_playing(sound_effect_samples[0]), 0);
    sound_effects = 1;
    Play_Sound_Effect(1);
    Play_Sound_Effect(21);
    EXPECT_EQ(zq_sound_is_playing(sound_effect_samples[0]), 1);
    EXPECT_EQ(zq_sound_is_playing(sound_effect_samples[20]), 1);
}

TEST_F(ShellMediaTest, TheSpaceGamesTwentyThirdEffectPlays) {
    sound_effect_count = SHELL_MAX_EFFECTS;
    sound_effect_samples[22] = effect_sample("snd/mothersh.wav");
    Play_Sound_Effect(23);
    EXPECT_EQ(zq_sound_is_playing(sound_effect_samples[22]), 1);
}

TEST_F(ShellMediaTest, ASongPlaysAndAnEmptyNameStopsIt) {
    write_song("SND/STAGE1.S3M");
    Play_Music("SND\\STAGE1.S3M");
    EXPECT_EQ(song_loaded, 1);
    ASSERT_NE(current_song, nullptr);
    EXPECT_EQ(zq_sound_state.playing, 1);
    for (const char* silence : {"", static_cast<const char*>(nullptr)}) {
        Play_Music(silence);
        EXPECT_EQ(song_loaded, 0);
        EXPECT_EQ(current_song, nullptr);
        EXPECT_EQ(zq_sound_state.playing, 0);
        EXPECT_EQ(zq_sound_state.song, nullptr);
    }
}

// With music off the song is loaded but silent, so that switching music on
// starts it.
TEST_F(ShellMediaTest, WithMusicOffASongLoadsWithoutStarting) {
    write_song("SND/STAGE1.S3M");
    zq_sound_toggle_music();
    ASSERT_EQ(digital_music, 0);
    Play_Music("SND\\STAGE1.S3M");
    EXPECT_EQ(song_loaded, 1);
    EXPECT_NE(current_song, nullptr);
    EXPECT_EQ(zq_sound_state.playing, 0);
    zq_sound_toggle_music();
    EXPECT_EQ(zq_sound_state.playing, 1);
}

// A song that does not load leaves silence, and no flag that would have the
// timer thread refill a song that is not there.
TEST_F(ShellMediaTest, ASongThatDoesNotLoadLeavesNoSong) {
    write_song("SND/STAGE1.S3M");
    Play_Music("SND\\STAGE1.S3M");
    const size_t boxes_before = boxes().size();
    Play_Music("SND\\MISSING.S3M");
    EXPECT_EQ(song_loaded, 0);
    EXPECT_EQ(current_song, nullptr);
    EXPECT_EQ(boxes().size(), boxes_before + 1);
    sound_active = 1;
    Refill_Music();  // nothing to refill, nothing touched
}

// The timer thread refills while the main thread replaces and stops songs:
// the lock keeps every refill off a song being freed (the thread sanitizer
// build checks the accesses).
TEST_F(ShellMediaTest, RefillsOnAnotherThreadMeetNoSongHalfFreed) {
    write_song("SND/STAGE1.S3M");
    sound_active = 1;
    std::atomic<bool> running{true};
    std::thread timer([&running] {
        while (running.load()) Refill_Music();
    });
    for (int i = 0; i < 20; ++i) {
        Play_Music("SND\\STAGE1.S3M");
        if (i % 3 == 0) Stop_Music();
    }
    running = false;
    timer.join();
    EXPECT_EQ(song_loaded, 1);
}

TEST_F(ShellMediaTest, AnAnimationThatDoesNotOpenLeavesTheAttractModeGoingOn) {
    animation_state = 1;
    EXPECT_EQ(Start_Animation("DATA\\NONE.FLC"), 0);
    EXPECT_EQ(animation_state, 0);
}

// The screen blanks as an animation starts; frames follow while it plays; a
// skip blanks the screen and ends it; the end restores the game palette,
// starts the next attract entry and makes the redraw that waited.
TEST_F(ShellMediaTest, AnAnimationStartsBlankPlaysAndEndsBlankOnASkip) {
    small_screen();
    write_animation("DATA/INTRO.FLC", 3);
    u8 palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<u8>(i * 7);
    game_palette = palette;
    game_demo_init = next_attract_entry;
    game_redraw_after_mode_change = redraw;
    attract_entries = redraws = 0;
    const std::vector<u8> blank(16 * 12, 0);

    ASSERT_EQ(Start_Animation("DATA\\INTRO.FLC"), 1);
    EXPECT_EQ(animation_state, 1);
    ASSERT_EQ(drawn_frames.size(), 1u);
    EXPECT_EQ(drawn_frames.back(), blank);

    EXPECT_EQ(Step_Animation(&game_animation, 1), 1);
    EXPECT_EQ(game_animation.current_frame, 1);
    EXPECT_NE(drawn_frames.back(), blank);
    EXPECT_EQ(zq_display_state.palette[3 * 200], game_animation.palette[3 * 200]);  // the animation's colours

    EXPECT_EQ(Step_Animation(&game_animation, 2), 0);
    EXPECT_EQ(drawn_frames.back(), blank);

    redraw_pending = 1;
    End_Animation(&game_animation);
    EXPECT_EQ(game_animation.file_buffer, nullptr);
    EXPECT_EQ(std::vector<u8>(zq_display_state.palette, zq_display_state.palette + 768),
              std::vector<u8>(palette, palette + 768));
    EXPECT_EQ(attract_entries, 1);
    EXPECT_EQ(redraws, 1);
}

TEST_F(ShellMediaTest, AnAnimationEndsBlankAfterItsLastFrame) {
    small_screen();
    write_animation("DATA/INTRO.FLC", 1);
    ASSERT_EQ(Start_Animation("DATA\\INTRO.FLC"), 1);
    EXPECT_EQ(Step_Animation(&game_animation, 1), 1);
    EXPECT_EQ(Step_Animation(&game_animation, 1), 0);
    EXPECT_EQ(drawn_frames.back(), std::vector<u8>(16 * 12, 0));
    End_Animation(&game_animation);
}

}  // namespace
