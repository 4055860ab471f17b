// Both 3D games on an X server of the test's own (Xvfb, no window manager),
// in a window and full screen: however the session ends - the server goes
// away, another client destroys the window, a hang-up, a termination
// request - the game leaves promptly through its window's close, writing
// its settings, with no more than a line on what it lost. The time each
// exit took is printed. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/x_screen.h"
#include "platform/x_session.h"
#include "shell/game_run.h"

namespace {

using x_session::Clock;
using x_session::Process;
using x_session::XServer;

struct Game {
    const char* program;
    const char* packed_file;
};

struct Ending {
    const char* what;
    void (*end)(XServer& server, XScreen& x, uint32_t window, Process& game);
    const char* said;  // the line the game leaves on stderr, if any
};

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(GameSession, EveryEndOfTheSessionClosesTheGameWithItsSettingsWritten) {
    if (!tool_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const Game games[] = {{"mazegame", "BOGWART.DAT"}, {"spacegame", "ZORBITAL.DAT"}};
    const Ending endings[] = {
        {"the server ends", [](XServer& server, XScreen&, uint32_t, Process&) { server.End(); },
         "Lost the connection to the display"},
        {"another client destroys the window",
         [](XServer&, XScreen& x, uint32_t window, Process&) { x.destroy_window(window); },
         "Lost the window on the display"},
        {"a hang-up", [](XServer&, XScreen&, uint32_t, Process& game) { game.Signal(SIGHUP); }, nullptr},
        {"a termination request", [](XServer&, XScreen&, uint32_t, Process& game) { game.Signal(SIGTERM); },
         nullptr},
    };
    for (const Game& game : games) {
        for (const bool windowed : {true, false}) {
            for (const Ending& ending : endings) {
                const std::string what = std::string(game.program) + (windowed ? ", window, " : ", full screen, ") +
                                         ending.what;
                SCOPED_TRACE(what);
                ScratchDir dir;
                game_run::CopyData(dir, game.program, game.packed_file, "SessionTest", false);
                const std::string ini = dir.file(game_run::Setting(dir, "INIFile"));
                if (!windowed) write_text(ini, "[Display]\r\nFullscreen=1\r\n");
                XServer server(dir);
                ASSERT_FALSE(server.display.empty()) << read_text(dir.file("xvfb.log"));
                XScreen x(server.display);
                ASSERT_TRUE(x.connected());

                Process running;
                ASSERT_TRUE(running.StartOnDisplay({game_run::ProgramPath(game.program)}, dir.path().c_str(),
                                                   server.display, "output.txt"));
                const uint32_t window =
                    x_session::WaitForTheWindow(x, running, game_run::Setting(dir, "Title"), windowed);
                ASSERT_NE(window, 0u) << "the game never showed its window:\n" << read_text(dir.file("output.txt"));

                const Clock::time_point ended = Clock::now();
                ending.end(server, x, window, running);
                const int code = running.WaitExit(x_session::kEndGuardMs);
                const int took = x_session::MsSince(ended);
                std::printf("%s: the game was gone %d ms later\n", what.c_str(), took);
                EXPECT_EQ(code, 0) << "still running or killed " << took << " ms later:\n"
                                   << read_text(dir.file("output.txt"));
                EXPECT_NE(read_text(ini).find("WindowPosition="), std::string::npos) << read_text(ini);
                const std::string output = read_text(dir.file("output.txt"));
                EXPECT_EQ(output.find("X Error"), std::string::npos) << output;
                if (ending.said) {
                    EXPECT_EQ(count_of(output, ending.said), 1u) << output;
                }
            }
        }
    }
}

}  // namespace
