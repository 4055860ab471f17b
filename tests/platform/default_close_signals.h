// The close signals (SIGINT, SIGTERM, SIGHUP) at their default for a test
// of the SDL host, which takes only those at their default: a test runner
// started as a script's background job has SIGINT ignored, and the host
// rightly keeps that. What the test found is put back after it.
#pragma once

#include <csignal>

class DefaultCloseSignals {
public:
    DefaultCloseSignals() {
        for (int i = 0; i < kCount; ++i) {
            sigaction(kSignals[i], nullptr, &found_[i]);
            signal(kSignals[i], SIG_DFL);
        }
    }
    ~DefaultCloseSignals() {
        for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &found_[i], nullptr);
    }
    DefaultCloseSignals(const DefaultCloseSignals&) = delete;
    DefaultCloseSignals& operator=(const DefaultCloseSignals&) = delete;

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction found_[kCount] {};
};
