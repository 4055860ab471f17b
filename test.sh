#!/usr/bin/env bash
# ./test.sh
# Builds everything and runs every test through ctest, then runs the
# threaded services' and the memory module's tests once more under the thread
# sanitizer and the engine's tests under the address and undefined-behaviour
# sanitizers, then fuzzes every reader of outside files briefly.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh"

jobs=$(nproc)
ctest --test-dir "$top/build" --output-on-failure -j"$jobs"

tsan="$top/build-tsan"
cmake -S "$top" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARCADE_TSAN=ON >/dev/null
cmake --build "$tsan" -j"$jobs" --target platform_tests engine_tests
# TSan needs address-space randomisation it can live with on newer kernels.
setarch "$(uname -m)" -R "$tsan/tests/platform_tests" --gtest_filter='RealTimer*:VirtualTimer*:SoundTest.CallsFromAnotherThreadWhileMixing:SoundDeviceTest.*'
# The memory module is shared with the timer thread's music refill.
setarch "$(uname -m)" -R "$tsan/tests/engine_tests" --gtest_filter='MemoryTest.AllocationsFromTwoThreads*'

# The engine's bookkeeping (memory records, list cursors, resource-file
# tables) under the address and undefined-behaviour sanitizers.
asan="$top/build-asan"
cmake -S "$top" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DARCADE_SANITIZE=ON >/dev/null
cmake --build "$asan" -j"$jobs" --target engine_tests
ctest --test-dir "$asan" -L '^engine_tests$' --output-on-failure -j"$jobs"

# Every reader of outside files, fuzzed for a short while.
"$top/scripts/fuzz.sh" 10
