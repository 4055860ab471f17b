#!/usr/bin/env bash
# ./test.sh
# Builds the programs and their data in Release, builds every benchmark
# there and runs each once briefly, runs the threaded
# services' and the memory module's tests under the thread sanitizer, builds
# everything again under the address and undefined-behaviour sanitizers and
# runs every test there through ctest, then fuzzes every reader of outside
# files for a fixed total time.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Each phase reports its wall time and the processor time it took, so a
# slow CI run shows where it went and whether it had its cores to itself.
cpu_ticks() {
  # The user and system time of the finished children: fields 16 and 17.
  local stat fields
  stat=$(</proc/$$/stat)
  read -r -a fields <<<"${stat##*) }"
  echo $(( fields[13] + fields[14] ))
}
ticks_per_second=$(getconf CLK_TCK)
phase_start=$SECONDS
phase_cpu=$(cpu_ticks)
phase() {
  local cpu
  cpu=$(cpu_ticks)
  echo "== $1: $((SECONDS - phase_start)) s, processor $(( (cpu - phase_cpu) / ticks_per_second )) s"
  phase_start=$SECONDS
  phase_cpu=$cpu
}

"$top/scripts/setup.sh"
phase "setup and Release build of the programs and data"

jobs=$(nproc)

# Every benchmark built in the Release tree and run once, so none rots.
cmake -S "$top" -B "$top/build" -DARCADE_BENCH=ON >/dev/null
cmake --build "$top/build" -j"$jobs"
"$top/scripts/bench_smoke.sh" "$top/build"
phase "benchmarks built and run once"

# The sanitizer builds are made by clang, a second compiler's view of the
# code and a third quicker to build than gcc here, optimised lightly, with
# line tables for their reports and asserts kept.
sanitizer_build() {
  local dir=$1
  shift
  # A build folder keeps its first compiler: one made by another starts afresh.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" "$@" >/dev/null
}

tsan="$top/build-tsan"
sanitizer_build "$tsan" -DARCADE_TSAN=ON
cmake --build "$tsan" -j"$jobs" --target platform_thread_tests engine_thread_tests
phase "thread sanitizer build"
# TSan needs address-space randomisation it can live with on newer kernels.
# Each program holds only the files of these tests (tests/CMakeLists.txt).
# A fork with threads running is beyond the thread sanitizer: that test is left out.
setarch "$(uname -m)" -R "$tsan/tests/platform_thread_tests" --gtest_filter='RealTimer*:VirtualTimer*:ProcessEnd*:SoundTest.CallsFromAnotherThreadWhileMixing:SoundDeviceTest.*-ProcessEnd.AForkedChild*'
# The memory module, the song player and the error registry are shared with
# the timer thread's music refill.
setarch "$(uname -m)" -R "$tsan/tests/engine_thread_tests" --gtest_filter='MemoryTest.AllocationsFromTwoThreads*:MusicTest.ARefillThreadAgainstStartStopVolumeAndFree:MusicStreamTest.ARefillThreadAgainstStartStopVolumeAndFree:MusicStreamTest.AnAlertFromTheTimerThread*:TimerRealClock*'
phase "thread sanitizer tests"

# Every test, the programs they start and the game data's generators under
# the address and undefined-behaviour sanitizers. The same build holds the
# fuzz targets, so the libraries are built once for both.
asan="$top/build-asan"
sanitizer_build "$asan" -DARCADE_SANITIZE=ON -DARCADE_FUZZ=ON
cmake --build "$asan" -j"$jobs"
phase "address sanitizer build"
ctest --test-dir "$asan" --output-on-failure -j"$jobs"
phase "address sanitizer tests"

# Every reader of outside files, fuzzed for two minutes in all.
"$top/scripts/fuzz.sh" 120 "$asan"
phase "fuzzing"
