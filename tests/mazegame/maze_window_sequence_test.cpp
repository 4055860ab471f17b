// The maze game in a real window under a window manager through random
// sequences of window and display changes (shell/window_sequence.h): after
// each step its picture goes on changing and it takes keys. Runs as
// mazegame_window_sequence_under_xvfb, one short sequence; the environment
// asks for other seeds and more steps. Skipped where no display is set.
#include "maze_run.h"
#include "shell/window_sequence.h"

namespace {

class MazegameWindowSequence : public game_run::WindowSequenceTest,
                               public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        WindowSequenceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        maze_run::CopyData(dir_, false);
    }
};

TEST_P(MazegameWindowSequence, AfterEachStepTheGameDrawsAndTakesKeys) {
    play_sequence(maze_run::MazegamePath(), GetParam(), steps_or(12));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MazegameWindowSequence,
                         ::testing::ValuesIn(game_run::WindowSequenceTest::seeds_or({58})));

}  // namespace
