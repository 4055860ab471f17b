#!/usr/bin/env bash
# scripts/fuzz.sh [seconds [build folder]]
# Builds the fuzz targets with clang and fuzzes every reader of outside files
# for a fixed total time (default 120 s), shared out among the targets and
# run on every core. The targets are built in build-fuzz/, or in the given
# build folder, which must have been configured with -DARCADE_FUZZ=ON
# (test.sh passes its sanitizer build, which also holds them). Each target
# starts from the seeds that fuzz/seed_writer writes with the project's own
# writers (a target without any starts from nothing, with a warning), and
# its inputs may grow to twice its largest seed. Inputs that fail are kept
# in <build folder>/failures/.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
budget=${1:-120}
build=${2:-}
if [ -z "$build" ]; then
  build="$top/build-fuzz"
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DARCADE_FUZZ=ON -DARCADE_TESTS=OFF >/dev/null
elif ! grep -q '^ARCADE_FUZZ:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz.sh: $build is not a build configured with -DARCADE_FUZZ=ON" >&2
  exit 2
fi
failures="$build/failures"
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/fuzz/seed_writer" "$work/seeds"

targets=()
for source in "$top"/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  target="$build/fuzz/$name"
  if [ -z "$(ls -A "$work/seeds/$name" 2>/dev/null)" ]; then
    echo "warning: $name has no seeds and starts from nothing: give it a seed function in fuzz/seed_writer.cpp" >&2
    mkdir -p "$work/seeds/$name"
  fi
  targets+=("$target")
done

# One target per core at a time, each for an equal share of the cores'
# total time, so the run takes the budget however many targets there are.
jobs=$(nproc)
seconds=$(( budget * jobs / ${#targets[@]} ))
(( seconds <= budget )) || seconds=$budget
(( seconds >= 1 )) || seconds=1
echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
mkdir -p "$failures"

fuzz_one() {
  local target=$1 name corpus largest
  name=$(basename "$target")
  corpus="$work/seeds/$name"
  largest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -1)
  # One write per report, so that reports of parallel runs do not mix.
  if "$target" -max_total_time="$seconds" -max_len=$(( ${largest:-2048} * 2 )) -rss_limit_mb=2048 \
       -print_final_stats=0 -artifact_prefix="$failures/$name-" "$corpus" >"$work/$name.log" 2>&1; then
    echo "$name: $(grep -o 'DONE.*' "$work/$name.log" | tail -1)"
  else
    cp "$work/$name.log" "$failures/$name.log"
    printf '%s failed (log in %s):\n%s\n' "$name" "$failures/$name.log" "$(tail -50 "$work/$name.log")"
    return 1
  fi
}
export -f fuzz_one
export work seconds failures

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
