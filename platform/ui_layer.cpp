#include "ui_layer.h"

namespace ui_layer {

void set_logical_size(host::WindowId id, int width, int height) { host::get().set_logical_size(id, width, height); }

void present(host::WindowId id, const host::Frame& frame, bool) { host::get().present(id, frame); }

bool take_event(HWND, host::Event&) { return false; }

void redraw(HWND) {}

int strip_height(HWND) { return 0; }

void reset_for_tests() {}

}  // namespace ui_layer
