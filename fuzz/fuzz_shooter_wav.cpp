// A sound file as the shooter plays it: loaded on first use by the sound
// channels, then played and mixed for a few milliseconds on the headless
// host. It works in a folder of its own: give the corpus as an absolute path.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "graphics_kit.h"
#include "host_headless.h"
#include "sound.h"

namespace {

host::HeadlessHost* Setup() {
    static host::HeadlessHost h{""};
    static bool ready = false;
    if (!ready) {
        ready = true;
        host::set_for_tests(&h);
        const std::string dir = "/tmp/arcade_fuzz_wav_" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        if (chdir(dir.c_str()) != 0) std::abort();
        mkdir("sound", 0700);
        kit_framework_start("fuzz");
    }
    return &h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::HeadlessHost* h = Setup();
    if (FILE* f = std::fopen("sound/snd001.wav", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (!SoundInit(nullptr, "fuzz", 255)) std::abort();
    SoundPlayEffect(1, -2000, -300, 1, 1000);
    SoundPlayMusic(1, -700);
    h->sleep_us(5000);
    SoundUpdate();
    SoundShutdown();
    return 0;
}
