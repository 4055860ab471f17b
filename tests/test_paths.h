// Where tests find what the build made: the test programs' folder
// (ARCADE_TEST_BIN, set by CTest) and the generated game data beside it.
#pragma once

#include <cstdlib>
#include <string>

inline std::string TestBinDir() {
    const char* bin = std::getenv("ARCADE_TEST_BIN");
    return bin ? bin : "";
}

// ARCADE_DATA_DIR overrides; otherwise build/data next to build/tests.
inline std::string TestDataDir() {
    if (const char* data = std::getenv("ARCADE_DATA_DIR")) return data;
    const std::string bin = TestBinDir();
    return bin.empty() ? "" : bin + "/../data";
}
