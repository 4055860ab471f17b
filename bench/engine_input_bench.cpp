// One frame's input: the input module's poll of keyboard, mouse and joystick
// and the player controls' update, against a memcpy of the 332 state bytes
// the frame rewrites. The headless host stands in for the machine, with a
// joystick attached and a key held, so every device is read.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "engine/engine.h"
#include "host_headless.h"
#include "input_state.h"
#include "keymap.h"
#include "messages.h"

namespace {

LRESULT input_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    zq_input_wndproc(hwnd, msg, wparam, lparam);
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

void BM_InputAndPlayerUpdate(benchmark::State& state) {
    host::HeadlessHost host;
    host::set_for_tests(&host);
    ZQ_CONFIG config{0};
    zq_error_init(&config);
    zq_list_init(&config);
    zq_mem_init(&config);

    WNDCLASS wc{};
    wc.lpfnWndProc = input_window_proc;
    wc.lpszClassName = "input bench";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "input bench", "", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                               nullptr);
    ZQ_DISPLAY_CONFIG display{};
    display.main_window = hwnd;
    zq_display_state.config = &display;

    host::Event e;
    e.type = host::EventType::JoyAdded;
    host.push_event(e);
    e.type = host::EventType::KeyDown;
    e.key.scan = host::key_by_name("Left")->scan;
    host.push_event(e);
    PumpHostEvents();

    const ZQ_INPUT_CONFIG input_config{0, 0};
    zq_input_init(&input_config);
    ShowWindow(hwnd, SW_SHOW);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    zq_player_init(&config);
    ZQ_PLAYER_ACTIONS_BLOCK actions{};
    zq_player_add(&actions);
    zq_input_update();  // acquires the joystick

    bench::MemcpyBaseline baseline(256 + 2 * ZQ_INPUT_DEVICE_BYTES);
    bench::RunWithRatio(
        state, "memcpy",
        [&] {
            benchmark::DoNotOptimize(zq_input_update());
            zq_player_update();
            benchmark::DoNotOptimize(actions);
            benchmark::ClobberMemory();
        },
        baseline);
    if (actions.action[2] != 0x80) state.SkipWithError("the held key did not reach its action");

    zq_player_deinit();
    zq_input_deinit();
    zq_display_state = {};
    ResetMessagesForTests();
    input_state::reset_for_tests();
    zq_mem_deinit();
    zq_list_deinit();
    zq_error_deinit();
    host::set_for_tests(nullptr);
}
BENCHMARK(BM_InputAndPlayerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
