#include "engine/message_box.h"

#include "engine/display.h"
#include "win_message_box.h"

s32 zq_message_box(const char* text, const char* title, u32 style) {
    const s32 left_fullscreen = zq_display_leave_fullscreen();
    const s32 result = MessageBoxA(zq_display_state.box_owner, text, title, style | MB_SYSTEMMODAL);
    if (left_fullscreen) zq_display_return_fullscreen();
    return result;
}
