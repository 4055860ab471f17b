// A whole shooter on the headless host for the game's own tests: the
// display, everything GameInit loads (from an empty scratch folder unless a
// test writes files first), and an optional "player" that the virtual clock
// calls every millisecond, so a test can act when the game reaches a state.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "controls.h"
#include "display_context.h"
#include "game.h"
#include "host_headless.h"
#include "messages.h"
#include "platform/scratch_dir.h"

class ShooterGame : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        ResetMessagesForTests();
        ControlsResetForTests();
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        display_ = new DisplayContext("t", 640, 480, 8, windowed_, nullptr);
        GameInit(display_);
        host::add_time_listener(OnTime, this);
    }
    void TearDown() override {
        host::remove_time_listener(OnTime, this);
        GameExit();
        delete display_;
        std::filesystem::current_path(oldDir_);
        ResetMessagesForTests();
        ControlsResetForTests();
        host::set_for_tests(nullptr);
    }

    static void OnTime(uint64_t now_us, void* user) {
        ShooterGame& self = *static_cast<ShooterGame*>(user);
        // A guard against a flow that never ends: no test plays this long.
        if (now_us > kVirtualTimeLimitUs) {
            ADD_FAILURE() << "still running after " << kVirtualTimeLimitUs / 1000000 << " virtual seconds";
            std::fflush(nullptr);
            std::_Exit(3);
        }
        if (self.player_ && !self.inPlayer_) {
            // Whatever the player does must not call back into itself.
            self.inPlayer_ = true;
            self.player_();
            self.inPlayer_ = false;
        }
    }

    void Type(uint32_t ch) {
        host::Event e;
        e.type = host::EventType::Text;
        e.ch = ch;
        host_.push_event(e);
    }
    void Key(uint8_t vk, bool down) {
        host::Event e;
        e.type = down ? host::EventType::KeyDown : host::EventType::KeyUp;
        e.key.vk = vk;
        host_.push_event(e);
    }
    void Click(bool down) {
        host::Event e;
        e.type = down ? host::EventType::MouseDown : host::EventType::MouseUp;
        e.mouse.button = host::ButtonLeft;
        host_.push_event(e);
    }
    void MoveMouse(int dx, int dy) {
        host::Event e;
        e.type = host::EventType::MouseMotion;
        e.mouse.dx = dx;
        e.mouse.dy = dy;
        host_.push_event(e);
    }

    static constexpr uint64_t kVirtualTimeLimitUs = 600ull * 1000000;

    bool windowed_ = true;
    host::HeadlessHost host_{""};
    ScratchDir dir_;
    std::filesystem::path oldDir_;
    DisplayContext* display_ = nullptr;
    std::function<void()> player_;
    bool inPlayer_ = false;
};
