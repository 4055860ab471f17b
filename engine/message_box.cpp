#include "engine/message_box.h"

#include "win_message_box.h"

s32 zq_message_box(const char* text, const char* title, u32 style) {
    // Leaving full screen for the box and going back afterwards belongs here
    // once the display exists; until then boxes always show over a window.
    return MessageBoxA(nullptr, text, title, style | MB_SYSTEMMODAL);
}
