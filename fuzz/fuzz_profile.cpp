// The profile writer rewrites an existing settings file, whatever it holds.
#include <cstdio>

#include "fuzz_file.h"
#include "profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz_write_input(data, size, ".ini");
    WritePrivateProfileString("Sound", "Volume", "7", path.c_str());
    WritePrivateProfileString("New Section", "Key", "value", path.c_str());
    std::remove(path.c_str());
    return 0;
}
