// The display demo run whole on the headless host, over the maze game's
// generated menus: a resolution chosen through the drawn menu, the F4 round
// trip, the settings written at the end; a second headless start running
// beside the first; and the arrow keys moving the square through the input module and
// the player controls, with the step effect heard unless F3 turned effects
// off.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/scratch_dir.h"
#include "test_paths.h"
#include "writers/ppm_text.h"
#include "writers/run_tool.h"
#include "wav_writer.h"

namespace {

// The demo's colours: border, field; and the drawn menu strip's face.
constexpr uint32_t kBorderColour = 0x0078FF, kFieldColour = 0xFFC800;

class DisplayDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestBinDir().empty()) GTEST_SKIP() << "run through ctest (ARCADE_TEST_BIN)";
        std::filesystem::copy_file(TestDataDir() + "/mazegame/MENUS.RES", dir_.file("MENUS.RES"));
        class_ = "ZQDEMOTEST" + std::to_string(::getpid());
        // The step effect: a tenth of a second of a loud square wave.
        std::vector<uint8_t> samples(2205);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 ? 0xE0 : 0x20;
        std::filesystem::create_directory(dir_.file("snd"));
        ASSERT_TRUE(save_wav(dir_.file("snd/step.wav"), WavSound{1, 8, 22050, samples}));
    }

    // The environment with the headless host and `script` (none when empty).
    std::vector<char*> environment(const std::string& script) {
        env_text_.clear();
        for (char** e = environ; *e; ++e) env_text_.push_back(*e);
        env_text_.push_back("ARCADE_HOST=headless");
        env_text_.push_back("ARCADE_AUDIO_CAPTURE=capture.wav");
        if (!script.empty()) {
            write_text(dir_.file(script + ".txt"), scripts_[script]);
            env_text_.push_back("ARCADE_SCRIPT=" + script + ".txt");
        }
        std::vector<char*> env;
        for (std::string& e : env_text_) env.push_back(e.data());
        env.push_back(nullptr);
        return env;
    }

    // Starts a copy, bounded in real time; stdout into <name>.out.
    pid_t start(const std::string& name, const std::string& script) {
        std::vector<char*> env = environment(script);
        return spawn_program({"timeout", "60", TestBinDir() + "/display_demo", class_}, dir_.path().c_str(),
                             env.data(), name + ".out", "");
    }

    static int wait_exit(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Polls a copy's output until it holds `text` (a safety limit, not a
    // speed goal).
    bool wait_for_output(const std::string& name, const std::string& text) {
        for (int i = 0; i < 4000; ++i) {
            if (read_text(dir_.file(name + ".out")).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    ScratchDir dir_;
    std::string class_;
    std::map<std::string, std::string> scripts_;
    std::vector<std::string> env_text_;
};

// A dumped picture.
struct Image {
    int width = 0, height = 0;
    std::string rgb;
};

bool read_image(const std::string& path, Image& image) {
    return parse_ppm(read_text(path), image.width, image.height, image.rgb);
}

uint32_t at(const Image& image, int x, int y) {
    const auto* p = reinterpret_cast<const uint8_t*>(image.rgb.data()) + (static_cast<size_t>(y) * image.width + x) * 3;
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// The left edge of the square (colour 3) on the frame's lower rows, or -1.
int square_left(const Image& shown) {
    const int row = shown.height - 4 - 8;
    for (int x = 0; x < shown.width; ++x)
        if (at(shown, x, row) == 0xFFFFFF) return x;
    return -1;
}

// The 16-bit samples of a captured WAV that are not 0; -1 without its data.
long loud_samples(const std::string& wav) {
    const size_t data = wav.find("data");
    if (data == std::string::npos) return -1;
    long loud = 0;
    for (size_t i = data + 8; i + 1 < wav.size(); i += 2) loud += wav[i] != 0 || wav[i + 1] != 0;
    return loud;
}

// The right arrow held for ten frames moves the square right from its start
// against the left border; the effect plays as the move starts, unless F3
// turned effects off first, which the settings then keep.
TEST_F(DisplayDemo, TheArrowsMoveTheSquareAndTheStepIsHeardUnlessF3TurnedEffectsOff) {
    const char* moves = R"(frame 3 dump before.ppm
frame 3 keydown Right
frame 13 keyup Right
frame 20 dump after.ppm
frame 21 close
at 600000 end 9
)";
    for (const bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "F3 first");
        scripts_["moves"] = std::string(effects ? "" : "frame 1 key F3\n") + moves;
        const pid_t demo = start("moves", "moves");
        ASSERT_GT(demo, 0);
        ASSERT_EQ(wait_exit(demo), 0) << read_text(dir_.file("moves.out"));

        Image before, after;
        ASSERT_TRUE(read_image(dir_.file("before.ppm"), before));
        ASSERT_TRUE(read_image(dir_.file("after.ppm"), after));
        EXPECT_EQ(square_left(before), 4);
        const int moved = square_left(after) - 4;
        EXPECT_GE(moved, 16);
        EXPECT_EQ(moved % 2, 0);

        const long loud = loud_samples(read_text(dir_.file("capture.wav")));
        if (effects)
            EXPECT_GT(loud, 1000);
        else
            EXPECT_EQ(loud, 0);
        const std::string ini = read_text(dir_.file("demo.ini"));
        EXPECT_NE(ini.find(effects ? "SoundEffects=1\r\n" : "SoundEffects=0\r\n"), std::string::npos) << ini;
    }
}

// Windowed: the menu strip above the frame. The keys open the menu, go to
// Display, open Resolution and choose 640x480, the first item the highlight
// lands on (320x200 before it is greyed in a window); F4 goes full screen at that mode with the frame centred, F4 again
// comes back; closing saves the settings and ends with 0.
TEST_F(DisplayDemo, AResolutionFromTheMenuAndTheF4RoundTrip) {
    scripts_["run"] = R"(frame 3 dump window.ppm
frame 4 key F10
frame 4 key D
frame 4 key R
frame 4 key Return
frame 8 key F4
frame 14 dump full.ppm
frame 15 key F4
frame 22 dump back.ppm
frame 23 close
at 600000 end 9
)";
    const pid_t demo = start("run", "run");
    ASSERT_GT(demo, 0);
    ASSERT_EQ(wait_exit(demo), 0) << read_text(dir_.file("run.out"));

    Image window, full, back;
    ASSERT_TRUE(read_image(dir_.file("window.ppm"), window));
    ASSERT_TRUE(read_image(dir_.file("full.ppm"), full));
    ASSERT_TRUE(read_image(dir_.file("back.ppm"), back));
    for (const Image* shown : {&window, &back}) {
        ASSERT_EQ(shown->width, 320);
        ASSERT_EQ(shown->height, 200 + 19);
        const uint32_t strip = at(*shown, 300, 2);
        EXPECT_NE(strip, kBorderColour);
        EXPECT_NE(strip, kFieldColour);
        EXPECT_NE(strip, 0u);
        EXPECT_EQ(at(*shown, 0, 19), kBorderColour);
        EXPECT_EQ(at(*shown, 319, 19), kBorderColour);
        EXPECT_EQ(at(*shown, 10, 29), kFieldColour);
    }
    ASSERT_EQ(full.width, 640);
    ASSERT_EQ(full.height, 480);
    EXPECT_EQ(at(full, 0, 0), 0u);
    EXPECT_EQ(at(full, 159, 139), 0u);
    EXPECT_EQ(at(full, 160, 140), kBorderColour);
    EXPECT_EQ(at(full, 479, 339), kBorderColour);
    EXPECT_EQ(at(full, 170, 150), kFieldColour);
    EXPECT_EQ(at(full, 480, 340), 0u);

    const std::string ini = read_text(dir_.file("demo.ini"));
    EXPECT_NE(ini.find("Resolution=640x480x32\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Fullscreen=0\r\n"), std::string::npos) << ini;
}

// On the headless host, where no one sees a window, a second start does not
// meet the first: it runs its own script to the end, and the first copy,
// minimised, is left alone. (A second start on a display raises the first:
// the window tests of the games show it.)
TEST_F(DisplayDemo, HeadlessCopiesOfOneClassRunSideBySide) {
    scripts_["first"] = "frame 2 minimize\n";
    const pid_t first = start("first", "first");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(wait_for_output("first", "ready\nminimised\n")) << read_text(dir_.file("first.out"));
    scripts_["second"] = "frame 30 end 7\n";
    const pid_t second = start("second", "second");
    ASSERT_GT(second, 0);
    EXPECT_EQ(wait_exit(second), 7);
    EXPECT_EQ(read_text(dir_.file("second.out")), "ready\n");
    EXPECT_EQ(read_text(dir_.file("first.out")), "ready\nminimised\n");
    ::kill(first, SIGTERM);
    wait_exit(first);
}

}  // namespace
