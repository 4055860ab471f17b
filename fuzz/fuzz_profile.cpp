// seeds: *.ini
// The profile writer rewrites an existing settings file, whatever it holds:
// every line it does not change must come out as it went in.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_profile_" + std::to_string(getpid()) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    WritePrivateProfileString("Sound", "Volume", "7", path.c_str());
    WritePrivateProfileString("New Section", "Key", "value", path.c_str());
    std::remove(path.c_str());
    return 0;
}
