// Any bytes as a PCX texture. A refused file ends the program: here the end
// unwinds back to the target, and the loader must have released its file and
// blocks first. A loaded picture must be of a size the loader allows, and
// every pixel of it is read, so a block smaller than the picture shows.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_engine.h"
#include "fuzz_file.h"
#include "tile3d/tile3d.h"

namespace {

// The end of the program after a fatal box, turned into an unwind to here.
struct FatalEnd {};

// A host whose boxes go nowhere: nearly every input ends in one.
class QuietHost : public host::HeadlessHost {
public:
    void message_box(const std::string&, const std::string&, host::BoxIcon) override {}
};

void load_and_use(const char* name) {
    PcxPicture picture{0, 0, nullptr};
    try {
        cargar_pcx(name, 236, 10, 10, &picture);
    } catch (const FatalEnd&) {
        if (picture.pixels) __builtin_trap();
        return;
    }
    if (picture.width < 1 || picture.width > PCX_TEXTURE_MAX_SIDE || picture.height < 1 ||
        picture.height > PCX_TEXTURE_MAX_SIDE || !picture.pixels)
        __builtin_trap();
    u32 sum = 0;
    for (s32 i = 0; i < picture.width * picture.height; ++i) sum += picture.pixels[i];
    volatile u32 keep = sum;
    (void)keep;
    zq_mem_alooc_free(picture.pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Textures are opened by plain relative names only: the input is read
    // from the folder it was written to, and the fuzzer's own folder is
    // restored before it writes anything.
    const std::string& path = fuzz_write_input(data, size, ".pcx");
    static const std::string home = std::filesystem::current_path().string();
    if (chdir(path.substr(0, path.rfind('/')).c_str()) != 0) __builtin_trap();
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    static QuietHost quiet;
    host::set_for_tests(&quiet);
    set_fatal_exit_hook([](s32) { throw FatalEnd{}; });
    const s32 held = zq_mem_total();
    load_and_use(path.substr(path.rfind('/') + 1).c_str());
    if (zq_mem_total() != held) __builtin_trap();
    fuzz_engine_stop();
    std::remove(path.c_str());
    if (chdir(home.c_str()) != 0) __builtin_trap();
    return 0;
}
