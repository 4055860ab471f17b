// Any bytes as a help file: shown in the help panel over a window on the
// headless host, wrapped to its width, and scrolled from end to end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "help_panel.h"
#include "host_headless.h"
#include "messages.h"
#include "ui_layer.h"

namespace {

LRESULT plain_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

void press(host::HeadlessHost& host, uint8_t vk) {
    host::Event e;
    e.type = host::EventType::KeyDown;
    e.key.vk = vk;
    host.push_event(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static host::HeadlessHost host_for_fuzzing("");
    host::set_for_tests(&host_for_fuzzing);
    ResetMessagesForTests();
    ui_layer::reset_for_tests();
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "help";
    RegisterClass(&wc);
    const HWND hwnd = CreateWindowEx(0, "help", "help", WS_OVERLAPPEDWINDOW, 0, 0, 340, 260, nullptr, nullptr,
                                     nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    std::vector<uint32_t> picture(320 * 200);
    const host::Frame f = host::xrgb32_frame(picture.data(), 320, 200);
    ui_layer::present(HostWindowOf(hwnd), f, false);

    // Help files are named relative to the working folder.
    const std::string& path = fuzz_write_input(data, size, ".hlp");
    const size_t slash = path.rfind('/');
    if (chdir(path.substr(0, slash).c_str()) == 0 && WinHelp(hwnd, path.c_str() + slash + 1, HELP_CONTEXT, 110)) {
        for (const uint8_t vk : {VK_END, VK_UP, VK_PRIOR, VK_HOME, VK_NEXT, VK_DOWN}) press(host_for_fuzzing, vk);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        WinHelp(hwnd, nullptr, HELP_QUIT, 0);
    }
    std::remove(path.c_str());
    return 0;
}
