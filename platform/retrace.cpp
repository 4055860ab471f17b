#include "retrace.h"

#include <cstdint>

#include "host.h"

namespace retrace {

void wait() {
    host::Host& h = host::get();
    const uint64_t now = h.ticks_us();
    const uint64_t k = now * kHz / 1000000 + 1;              // the next boundary's number
    const uint64_t next = (k * 1000000 + kHz - 1) / kHz;     // its time, rounded up
    if (next > now) h.sleep_us(next - now);
}

}  // namespace retrace
