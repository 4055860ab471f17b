// The machine's version probe on the SDL host: a machine with a display
// passes the start-up check; one without any gets the refusal box (on
// stderr, as no box can show) and the program ends with 0.
#include "version_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "test_paths.h"
#include "writers/run_tool.h"

namespace {

struct CheckRun {
    int code;
    std::string out, err;
};

// The check in a program of its own, on the SDL host, with this process's
// environment less the variables named.
CheckRun run_check(const std::vector<std::string>& without) {
    std::vector<std::string> text;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool drop = entry.rfind("ARCADE_HOST=", 0) == 0;
        for (const std::string& name : without) drop |= entry.rfind(name + "=", 0) == 0;
        if (!drop) text.push_back(entry);
    }
    std::vector<char*> env;
    for (std::string& e : text) env.push_back(e.data());
    env.push_back(nullptr);
    ScratchDir dir;
    CheckRun run;
    run.code = run_program({TestBinDir() + "/version_check_demo"}, nullptr, env.data(), dir.file("out"),
                           dir.file("err"));
    run.out = read_text(dir.file("out"));
    run.err = read_text(dir.file("err"));
    return run;
}

TEST(SdlHostVersionCheck, AMachineWithoutADisplayIsRefusedWithTheBox) {
    const CheckRun run = run_check({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "refused 0 0\n");
    EXPECT_NE(run.err.find("Error: Sorry, but this program requires Direct/X 5.0 or newer to be installed on a "
                           "Windows 9x system. Click Ok to exit."),
              std::string::npos)
        << run.err;
}

TEST(SdlHostVersionCheck, AMachineWithADisplayPasses) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; these run under xvfb-run as sdl_host_under_xvfb";
    const CheckRun run = run_check({});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "passed 500 1\n") << run.err;
}

}  // namespace
