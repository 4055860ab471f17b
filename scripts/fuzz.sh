#!/usr/bin/env bash
# scripts/fuzz.sh [seconds]
# Builds the fuzz targets with clang and runs each for a while (default 10 s)
# on a corpus seeded from the generated game data. Needs ./scripts/setup.sh
# to have run (the data in build/data).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-10}
build="$top/build-fuzz"
data="$top/build/data"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DARCADE_FUZZ=ON -DARCADE_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  # Each target names the extension of its seeds in its first line:
  #   // seeds: *.spk
  pattern=$(sed -n '1s|^// seeds: ||p' "$top/fuzz/$name.cpp")
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -n "$pattern" ] && [ -d "$data" ]; then
    find "$data" -iname "$pattern" -size -2M -exec cp {} "$corpus" \; 2>/dev/null || true
  fi
  echo "fuzzing $name for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  "$target" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 -print_final_stats=0 \
    "$corpus" 2>"$work/$name.log" || { tail -50 "$work/$name.log"; exit 1; }
done
