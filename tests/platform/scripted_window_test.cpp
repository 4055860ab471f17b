// Runs a whole windowed program under the headless host, driven by a script,
// and checks what it showed, what it logged and how it ended.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

// Three bytes a pixel, rows from the top without padding: in a 160-wide image (24, 8) starts at
// byte (8 * 160 + 24) * 3 = 3912. at() does not check its range.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(y * width + x) * 3]; }
};

bool read_ppm(const std::string& path, Image& img) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> img.width >> img.height >> maxval;
    // Takes the single whitespace byte that ends the header. Skipping with >> could also swallow
    // pixel bytes that look like blanks.
    in.get();
    if (!in || magic != "P6" || maxval != 255) return false;
    img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    return static_cast<bool>(in);
}

// Returns the program's exit code, or -1 when the binary folder is not set or the shell did not
// exit normally.
int run_demo(const std::string& dir, const std::string& script) {
    const char* bin = std::getenv("ARCADE_TEST_BIN");
    if (!bin) return -1;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(dir + "/script.txt") << script;
    const std::string cmd = "cd '" + dir + "' && ARCADE_HOST=headless ARCADE_SCRIPT=script.txt " +
                            "ARCADE_FRAME_LOG=frames.log '" + bin + "/window_demo'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScriptedWindow, KeysAndClicksMoveTheSquareAndCloseEndsTheProgram) {
    ScratchDir dir;
    const int code = run_demo(dir.path(), R"(# two steps right, then a click, then a colour change
frame 2 key Right
frame 2 key Right
frame 3 dump before_click.ppm
frame 4 mousemove 100 60
frame 4 click left
frame 5 text c
frame 6 dump after.ppm
frame 8 close
frame 50 end 9
)");
    // A 9 here would mean the close was ignored and the script's last line ended the run.
    ASSERT_EQ(code, 3) << "closing the window must end the program through WM_DESTROY";

    Image before, after;
    ASSERT_TRUE(read_ppm(dir.path() + "/before_click.ppm", before));
    ASSERT_EQ(before.width, 160);
    ASSERT_EQ(before.height, 120);
    EXPECT_EQ(before.at(24, 8)[0], 255);   // moved from x 8 to x 24: yellow
    // Two steps of 8 pixels put the left edge at 24, so 23 is already background.
    EXPECT_EQ(before.at(23, 8)[0], 0);
    EXPECT_EQ(before.at(39, 23)[1], 200);

    ASSERT_TRUE(read_ppm(dir.path() + "/after.ppm", after));
    const uint8_t* square = after.at(100, 60);
    EXPECT_EQ(square[0], 0);                // blue after the typed 'c'
    EXPECT_EQ(square[2], 255);
    EXPECT_EQ(after.at(24, 8)[2], 0);       // and gone from its old place

    std::ifstream log(dir.path() + "/frames.log");
    int lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    EXPECT_GE(lines, 8);
    // Reaching 50 lines would mean the program ran on after the close at frame 8.
    EXPECT_LT(lines, 50);
}

TEST(ScriptedWindow, EndLineEndsTheRunWithItsCode) {
    ScratchDir dir;
    EXPECT_EQ(run_demo(dir.path(), "frame 3 end 5\n"), 5);
}

}  // namespace
