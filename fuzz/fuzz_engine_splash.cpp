// Any bytes as the texts file holding a splash section: the section's
// values (the picture's name, the text line, its place and colour) go
// through zq_splash_create onto the headless desktop, the splash is painted
// once more and closed. A small picture is there under the name the seeds
// use; any other name must fail cleanly.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/splash.h"
#include "fuzz_engine.h"
#include "messages.h"

namespace {

constexpr int kWidth = 8, kHeight = 4;

// An 8 x 4 picture of literal indices with its palette, as the loader reads
// PCX files: the size at offsets 12 and 14, then the data, then the marker
// and the 768 palette bytes.
void write_picture(const char* path) {
    std::vector<uint8_t> file(128, 0);
    file[12] = kWidth;
    file[14] = kHeight;
    for (int i = 0; i < kWidth * kHeight; ++i) file.push_back(static_cast<uint8_t>(i * 5));
    file.push_back(0x0C);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<uint8_t>(i));
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
}

// A folder of the process's own holds the picture and the texts file. Each
// input runs in it; the fuzzer itself reads its files from where it started.
const std::string& work_folder() {
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/arcade_fuzz_splash_XXXXXX";
        if (!mkdtemp(name)) std::abort();
        folder = name;
        write_picture((folder + "/SPLASH.PCX").c_str());
    }
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = work_folder();
    if (FILE* f = std::fopen((folder + "/TEXTS.TXT").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const int started_in = open(".", O_RDONLY | O_DIRECTORY);
    if (started_in < 0 || chdir(folder.c_str()) != 0) std::abort();
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    ResetMessagesForTests();  // the window class registers afresh for each input
    if (zq_splash_create("TEXTS.TXT", "Splash", nullptr)) zq_splash_paint(zq_display_state.splash);
    zq_splash_destroy();
    fuzz_engine_stop();
    if (fchdir(started_in) != 0) std::abort();
    close(started_in);
    return 0;
}
