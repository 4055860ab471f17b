// A fixture for the 3D engine's modules: the engine's first modules and its
// file layer started over a scratch working folder (see io_fixture.h), and
// the end of the process after a fatal box turned into an exception that the
// test catches, so that fatal paths are checked without leaving the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/io_fixture.h"
#include "tile3d/error_box.h"

// Thrown in place of the process's end after a fatal box.
struct FatalExit {
    s32 code;
};

class Tile3dTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        start_io();
        set_fatal_exit_hook([](s32 code) { throw FatalExit{code}; });
    }
    void TearDown() override {
        set_fatal_exit_hook(nullptr);
        IoTest::TearDown();
    }

    // The text of the last box shown, "" when none was.
    std::string last_box() const { return boxes().empty() ? "" : boxes().back().text; }

    // Runs `action`, which must end the program with the failure exit code
    // after a last box reading `text`.
    void expect_fatal(const std::function<void()>& action, const std::string& text) {
        try {
            action();
            ADD_FAILURE() << "no fatal end; expected \"" << text << "\"";
        } catch (const FatalExit& exit) {
            EXPECT_EQ(exit.code, ZQ_FAILURE_EXIT_CODE) << text;
            EXPECT_EQ(last_box(), text);
        }
    }
};
