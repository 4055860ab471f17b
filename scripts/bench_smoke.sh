#!/usr/bin/env bash
# scripts/bench_smoke.sh [build folder]
# Runs every benchmark program of a build once, as briefly as each allows,
# so that none can stop building, crash or lose its data unseen. The
# figures printed are not judged here; a benchmark that skips itself with
# an error fails the run. Without a display the run moves onto a virtual
# X server, so the benchmarks that open a window run too.
set -euo pipefail

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}

shopt -s nullglob
programs=("$build"/bench/*_bench)
if [ ${#programs[@]} -eq 0 ]; then
  echo "No benchmark programs in $build/bench: configure with -DARCADE_BENCH=ON." >&2
  exit 1
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  start=$SECONDS
  if ! "$program" --benchmark_min_time=0.001 >"$log" 2>&1; then
    echo "$name: exited with an error" >&2
    cat "$log" >&2
    failed=1
  elif grep -q 'ERROR OCCURRED' "$log"; then
    echo "$name: a benchmark skipped itself with an error" >&2
    grep 'ERROR OCCURRED' "$log" >&2
    failed=1
  else
    echo "$name: $(grep -c '^BM_' "$log") benchmarks ran in $((SECONDS - start)) s"
  fi
done
exit $failed
