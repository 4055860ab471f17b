// The DirectInput service over the SDL host with SDL's virtual joystick:
// joysticks need no display, so this runs anywhere.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "attached_joysticks.h"
#include "direct_input.h"
#include "host.h"
#include "input_state.h"
#include "messages.h"

namespace {

// Runs DirectInput over a real SDL host and feeds it through a joystick that SDL simulates. The
// test changes the stick with SDL calls and reads it back through the device, so the whole path
// between them is exercised.
class DirectInputSdl : public ::testing::Test {
protected:
    void SetUp() override {
        host_.reset(host::make_sdl_host());
        // The host must be in place before the resets and before DirectInput is created, since
        // these work on the current host.
        host::set_for_tests(host_.get());
        ResetMessagesForTests();
        input_state::reset_for_tests();
        ASSERT_TRUE(host_->has_service(host::Service::Joystick));
        ASSERT_EQ(DirectInputCreateA(nullptr, 0x500, &di_, nullptr), DI_OK);
    }
    void TearDown() override {
        // The device goes before the object that made it. The stick is then unplugged and its
        // events pumped while the host is still installed, so the next test does not meet them.
        if (device_) device_->Release();
        di_->Release();
        detach();
        PumpHostEvents();
        ResetMessagesForTests();
        input_state::reset_for_tests();
        host::set_for_tests(nullptr);
    }

    void attach() {
        // Two axes, four buttons and no hat. The stick is also opened here, because SDL sets
        // virtual axes and buttons through an open handle.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        virtual_ = SDL_JoystickOpen(index_);
        ASSERT_NE(virtual_, nullptr) << SDL_GetError();
    }
    // Does nothing when no stick is attached, so TearDown can call it after a test already has.
    // The instance id is read before the close, which ends the handle, and is then looked up again
    // because SDL detaches by device index, and indexes shift as sticks come and go.
    void detach() {
        if (!virtual_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(virtual_);
        SDL_JoystickClose(virtual_);
        virtual_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    std::vector<GUID> joysticks() { return attached_joysticks(di_); }

    // The joystick set up as the games set theirs, without a window.
    IDirectInputDevice2A* open(REFGUID guid) {
        IDirectInputDeviceA* d = nullptr;
        EXPECT_EQ(di_->CreateDevice(guid, &d, nullptr), DI_OK);
        if (!d) return nullptr;
        EXPECT_EQ(d->SetDataFormat(&c_dfDIJoystick), DI_OK);
        EXPECT_EQ(d->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        for (DWORD axis : {DIJOFS_X, DIJOFS_Y}) {
            // Dead zones are given in ten-thousandths of the travel, so 5000 makes the inner half
            // of each axis read as centred.
            DIPROPRANGE range{{sizeof range, sizeof range.diph, axis, DIPH_BYOFFSET}, -128, 128};
            EXPECT_EQ(d->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
            DIPROPDWORD zone{{sizeof zone, sizeof zone.diph, axis, DIPH_BYOFFSET}, 5000};
            EXPECT_EQ(d->SetProperty(DIPROP_DEADZONE, &zone.diph), DI_OK);
        }
        void* d2 = nullptr;
        EXPECT_EQ(d->QueryInterface(IID_IDirectInputDevice2A, &d2), DI_OK);
        // The query added a reference of its own, so the first one is given back and device_ keeps
        // the one that TearDown releases.
        d->Release();
        device_ = static_cast<IDirectInputDevice2A*>(d2);
        return device_;
    }

    std::unique_ptr<host::Host> host_;
    IDirectInputA* di_ = nullptr;
    IDirectInputDevice2A* device_ = nullptr;
    SDL_Joystick* virtual_ = nullptr;
    int index_ = -1;
};

TEST_F(DirectInputSdl, VirtualJoystickIsEnumeratedReadAndLostWhenUnplugged) {
    const size_t before = joysticks().size();  // a machine's own joysticks come first
    attach();
    const std::vector<GUID> found = joysticks();  // plugged in while running
    ASSERT_EQ(found.size(), before + 1);
    EXPECT_EQ(static_cast<SDL_JoystickID>(found.back().Data1), SDL_JoystickInstanceID(virtual_));
    IDirectInputDevice2A* stick = open(found.back());
    ASSERT_NE(stick, nullptr);
    ASSERT_EQ(stick->Acquire(), DI_OK);

    struct Case {
        Sint16 x, y;
        LONG lx, ly;
    };
    // With half the travel dead, 24576 lies 8192 into the remaining 16384 and reads 128 * 8192 /
    // 16384 = 64, while 16000 is still inside the zone and reads 0. Button 1 is down only in the
    // first row, so the second also checks its release.
    const Case cases[] = {{-32768, 24576, -128, 64}, {16000, -16000, 0, 0}, {32767, 0, 128, 0}};
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(virtual_, 0, c.x);
        SDL_JoystickSetVirtualAxis(virtual_, 1, c.y);
        SDL_JoystickSetVirtualButton(virtual_, 1, c.x < 0 ? 1 : 0);
        ASSERT_EQ(stick->Poll(), DI_OK);
        DIJOYSTATE s;
        ASSERT_EQ(stick->GetDeviceState(sizeof s, &s), DI_OK);
        EXPECT_EQ(s.lX, c.lx) << c.x;
        EXPECT_EQ(s.lY, c.ly) << c.y;
        EXPECT_EQ(s.rgbButtons[1], c.x < 0 ? 0x80 : 0) << c.x;
        EXPECT_EQ(s.rgbButtons[0], 0);
    }

    detach();
    // Nothing pumps the host's events between the unplugging and this call, so Poll itself has to
    // notice the loss.
    EXPECT_EQ(stick->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(joysticks().size(), before);
    attach();  // and back again, as a new device
    EXPECT_EQ(joysticks().size(), before + 1);
}

}  // namespace
