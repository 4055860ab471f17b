// The shooter program on an X server of the test's own (Xvfb, no window
// manager): however its session ends - the server goes away, another client
// kills its connection or destroys its window, a hang-up, a termination
// request - it leaves promptly through the window's close, with its
// settings saved and no X error reported. Skipped
// where Xvfb is not installed.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "options_golden.h"
#include "platform/x_screen.h"
#include "platform/x_session.h"
#include "shooter_run.h"

namespace {

using x_session::Clock;
using x_session::kEndGuardMs;
using x_session::kStartGuardMs;
using x_session::MsSince;
using x_session::Process;
using x_session::XServer;

// One way for a session to end. The end action is a plain function pointer, so the lambdas in the
// table capture nothing and get the server, the second client, the window and the game's process
// as arguments.
struct Ending {
    const char* what;
    bool windowed;
    void (*end)(XServer& server, XScreen& x, uint32_t window, Process& shooter);
};

TEST(ShooterSession, EveryEndOfTheSessionClosesTheGameWithItsSettingsSaved) {
    if (!tool_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const Ending endings[] = {
        {"the server ends", true, [](XServer& server, XScreen&, uint32_t, Process&) { server.End(); }},
        {"the server ends under a full-screen game", false,
         [](XServer& server, XScreen&, uint32_t, Process&) { server.End(); }},
        {"another client kills the game's connection", true,
         [](XServer&, XScreen& x, uint32_t window, Process&) { x.kill_client(window); }},
        {"another client destroys the game's window", true,
         [](XServer&, XScreen& x, uint32_t window, Process&) { x.destroy_window(window); }},
        {"another client destroys the full-screen game's window", false,
         [](XServer&, XScreen& x, uint32_t window, Process&) { x.destroy_window(window); }},
        {"a hang-up", true, [](XServer&, XScreen&, uint32_t, Process& shooter) { shooter.Signal(SIGHUP); }},
        {"a termination request to a full-screen game", false,
         [](XServer&, XScreen&, uint32_t, Process& shooter) { shooter.Signal(SIGTERM); }},
    };
    // Each ending gets its own folder, server and game, since some of them take the server down
    // for good.
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        ScratchDir dir;
        shooter_run::LinkData(dir);
        XServer server(dir);
        ASSERT_FALSE(server.display.empty()) << read_text(dir.file("xvfb.log"));
        XScreen x(server.display);
        ASSERT_TRUE(x.connected());

        // Without the extra argument the game starts full-screen.
        std::vector<std::string> args = {shooter_run::ShooterPath()};
        if (ending.windowed) args.push_back("window");
        Process shooter;
        ASSERT_TRUE(shooter.StartOnDisplay(args, dir.path().c_str(), server.display, "output.txt"));
        // The game must have its window up before the ending strikes: two of the actions aim at
        // that window, and a signal sent earlier would test the start-up instead.
        const uint32_t window = x_session::WaitForTheWindow(x, shooter, "Orlo Quaser", ending.windowed);
        ASSERT_NE(window, 0u) << "the game never showed its window:\n" << read_text(dir.file("output.txt"));

        // The clock is read before the action, so the time printed includes the action itself.
        const Clock::time_point ended = Clock::now();
        ending.end(server, x, window, shooter);
        const int code = shooter.WaitExit(kEndGuardMs);
        const int took = MsSince(ended);
        std::printf("%s: the game was gone %d ms later\n", ending.what, took);
        // Code 0 asks for more than being gone: a game that died of SIGHUP or SIGTERM, or that
        // outlasted the guard time, fails here too.
        EXPECT_EQ(code, 0) << "still running or killed " << took << " ms later:\n" << read_text(dir.file("output.txt"));
        // The folder began with just the two data links, so this options file was written by the
        // run itself; nothing was changed in play, so it must hold the defaults byte for byte.
        EXPECT_EQ(shooter_run::Bytes(read_text(dir.file("options.cfg"))), DefaultOptionsBytes());
        const std::string output = read_text(dir.file("output.txt"));
        EXPECT_EQ(output.find("X Error"), std::string::npos) << output;
    }
}

}  // namespace
