// Tests that load, draw or play a game's own generated data work in the
// data folder the build wrote for it, as the game does, and colour their
// pictures with the game's palette.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_paths.h"

// Makes the generated data folder of `game` ("mazegame", "spacegame") the
// working folder; fails, naming the generator to run, when `needed` is not
// in it.
inline ::testing::AssertionResult EnterDataFolder(const std::string& game, const std::string& needed) {
    const std::string data = TestDataDir() + "/" + game;
    if (!std::filesystem::exists(data + "/" + needed))
        return ::testing::AssertionFailure() << "run gen_" << game << " first: " << data;
    std::filesystem::current_path(data);
    return ::testing::AssertionSuccess();
}

// The 256 colours of the palette file `path`: its last 768 bytes.
inline ::testing::AssertionResult ReadPalette(const std::string& path, std::array<uint8_t, 768>& colours) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < colours.size())
        return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes";
    std::copy(bytes.end() - colours.size(), bytes.end(), colours.begin());
    return ::testing::AssertionSuccess();
}
