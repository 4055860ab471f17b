// An emulated 60 Hz vertical retrace. Real vsync cannot be trusted here
// (software renderers, compositors, 144 Hz panels), so presents that wait
// for the retrace wait for the next 1/60 s boundary of the host's clock.
#pragma once

namespace retrace {

constexpr int kHz = 60;

// Sleeps until the next retrace. On the headless host this advances the
// virtual clock to the boundary: 16 or 17 ms per present.
void wait();

}  // namespace retrace
