// The 3D games' first start-up step, the DirectX version check, on the host
// the environment selects: prints "passed" or "refused" with the version (in
// hex) and the platform found, and ends with 0 either way, as the games end
// with 0 after the refusal box.
#include <cstdio>

#include "engine/dx_version.h"

int main() {
    ZQ_DX_INFO info = {};
    const s32 passed = zq_dx_check(&info);
    std::printf("%s %x %u\n", passed ? "passed" : "refused", info.directx_version, info.platform);
    return 0;
}
