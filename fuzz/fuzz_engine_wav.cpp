// Any bytes as a sound effect of the 3D games: read by the sound module's
// WAV reader into a static buffer, played, and mixed for a few milliseconds
// on the headless host. A refused file must leave nothing behind; a loaded
// one must hold no more data than the file did.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_engine.h"
#include "fuzz_file.h"
#include "messages.h"

namespace {

// The main window the device's cooperative level needs, made once.
ZQ_DISPLAY_CONFIG* display_config() {
    static ZQ_DISPLAY_CONFIG config{};
    if (!config.main_window) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "FuzzSound";
        RegisterClass(&wc);
        config.main_window =
            CreateWindowEx(0, "FuzzSound", "fuzz", 0, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    }
    return &config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_write_input(data, size, ".wav");
    ZQ_IO_CONFIG io_config{0, nullptr, nullptr};
    fuzz_engine_start(&io_config);
    zq_display_state.config = display_config();
    s32 active = 1, music = 0, effects = 1, music_volume = 75, sound_volume = 75, quality = 4;
    ZQ_SOUND_CONFIG config{0, &active, &music, &effects, &music_volume, &sound_volume, &quality, 0, 0};
    if (zq_sound_init(&config) != 1) __builtin_trap();
    if (ZQ_SOUND* sound = zq_sound_create(path.c_str())) {
        if (!sound->buffer || !sound->pcm || sound->pcm_size > size) __builtin_trap();
        zq_sound_play(sound, 0, 0);
        host::get().sleep_us(3000);
        zq_sound_play(sound, 0, 1);
        host::get().sleep_us(3000);
        zq_sound_destroy(sound);
    }
    zq_sound_deinit();
    zq_display_state.config = nullptr;
    fuzz_engine_stop();
    std::remove(path.c_str());
    return 0;
}
