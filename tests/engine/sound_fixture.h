// A fixture for the sound module: the file module over a scratch folder, a
// main window whose menu bar holds the Sound menu at position 2 (its quality
// popup at position 3), the game's five sound variables, and WAV files made
// byte by byte.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "engine/io_fixture.h"
#include "menus.h"
#include "messages.h"

// A WAV file's layout, with every field a bad file may get wrong.
struct WavLayout {
    const char* riff = "RIFF";
    const char* wave = "WAVE";
    const char* first = "fmt ";   // the first chunk's id
    uint32_t fmt_size = 16;
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 8;
    int block_align = -1;          // -1: channels * bits / 8
    std::string between;           // a whole chunk between "fmt " and "data"
    uint32_t data_bytes = 100;     // written after the data header
    int64_t declared = -1;         // the data size in the header; -1: data_bytes
    uint8_t fill = 0x40;
};

inline std::vector<uint8_t> wav_bytes(const WavLayout& w) {
    ByteWriter out;
    out.fourcc(w.riff);
    out.u32(0);
    out.fourcc(w.wave);
    out.fourcc(w.first);
    out.u32(w.fmt_size);
    const uint16_t align = w.block_align < 0 ? uint16_t(w.channels * w.bits / 8) : uint16_t(w.block_align);
    out.u16(w.tag);
    out.u16(w.channels);
    out.u32(w.rate);
    out.u32(w.rate * align);
    out.u16(align);
    out.u16(w.bits);
    if (w.fmt_size > 16) out.zeros(w.fmt_size - 16);
    out.bytes(w.between.data(), w.between.size());
    out.fourcc("data");
    out.u32(w.declared < 0 ? w.data_bytes : uint32_t(w.declared));
    std::vector<uint8_t> data(w.data_bytes, w.fill);
    out.bytes(data.data(), data.size());
    out.patch_u32(4, uint32_t(out.size() - 8));
    return out.data();
}

inline LRESULT sound_test_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    zq_sound_wndproc(hwnd, msg, wparam, lparam);
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

class SoundTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        start_io();
        WNDCLASS wc{};
        wc.lpfnWndProc = sound_test_window_proc;
        wc.lpszClassName = "SoundTest";
        RegisterClass(&wc);
        window_ = CreateWindowEx(0, "SoundTest", "sound", 0, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
        SetMenu(window_, make_menu_bar());
        display_config_.main_window = window_;
        zq_display_state.config = &display_config_;
    }

    void TearDown() override {
        if (started_) zq_sound_deinit();
        zq_display_state.config = nullptr;
        DestroyWindow(window_);
        UnregisterClass("SoundTest", nullptr);
        IoTest::TearDown();
    }

    // Game, Options, Sound; Sound holds the two switches, a separator and
    // the quality popup.
    static HMENU make_menu_bar() {
        HMENU quality = CreatePopupMenu();
        AppendMenu(quality, MF_STRING, ZQ_CMD_QUALITY_0, "Low");
        AppendMenu(quality, MF_STRING, ZQ_CMD_QUALITY_4, "Medium");
        AppendMenu(quality, MF_STRING, ZQ_CMD_QUALITY_8, "High");
        HMENU sound = CreatePopupMenu();
        AppendMenu(sound, MF_STRING, ZQ_CMD_DIGITAL_MUSIC, "Music");
        AppendMenu(sound, MF_STRING, ZQ_CMD_SOUND_EFFECTS, "Effects");
        AppendMenu(sound, MF_SEPARATOR, 0, nullptr);
        AppendMenu(sound, MF_POPUP, reinterpret_cast<UINT_PTR>(quality), "Quality");
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Game");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Options");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sound), "Sound");
        return bar;
    }

    s32 start_sound() {
        started_ = true;
        return zq_sound_init(&sound_config_);
    }

    s32 stop_sound() {
        started_ = false;
        return zq_sound_deinit();
    }

    // Whether the item of the current menu bar's Sound menu (or its quality
    // popup) carries a check mark.
    bool checked(UINT command) const {
        HMENU sound = GetSubMenu(GetMenu(window_), 2);
        HMENU menu = command >= ZQ_CMD_QUALITY_0 ? GetSubMenu(sound, 3) : sound;
        return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

    void send(UINT msg, WPARAM wparam) { zq_sound_wndproc(window_, msg, wparam, 0); }

    // Dispatches what the hook posted.
    void pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

    void write_wav(const std::string& name, const std::vector<uint8_t>& bytes) { write_raw(name, bytes); }

    HWND window_ = nullptr;
    ZQ_DISPLAY_CONFIG display_config_{};
    s32 active_ = 7, digital_music_ = 1, sound_effects_ = 1, music_volume_ = 75, sound_volume_ = 75,
        interpolation_ = 4;
    ZQ_SOUND_CONFIG sound_config_{0,
                                  &active_,
                                  &digital_music_,
                                  &sound_effects_,
                                  &music_volume_,
                                  &sound_volume_,
                                  &interpolation_,
                                  2,
                                  3};
    bool started_ = false;
};
