#!/usr/bin/env bash
# bench/idle_cpu.sh [build-dir] [window|full]
# What the shooter costs a machine when little happens: it runs on a virtual
# X display of 1024x768, in a window (the default) or full screen, and over
# 10 s in each of three states (the title, a game in play, the game paused)
# its CPU time is read from /proc and printed as a percentage of one core,
# for the whole process and for its main thread.
#
# Needs Xvfb (package xvfb) and xdotool (package xdotool) to press the keys;
# installs nothing. SDL_RENDER_DRIVER=software or =opengl in the environment
# picks the renderer, to compare the two.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
mode=${2:-window}
case "$mode" in
  window) shooter_args=(window) ;;
  full) shooter_args=() ;;
  *) echo "usage: $0 [build-dir] [window|full]" >&2; exit 2 ;;
esac
shooter="$build/bin/shooter"
data="$build/data/shooter"
seconds=10

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "idle_cpu.sh needs $tool (apt-get install ${tool,,})" >&2
    exit 2
  fi
done
if [ ! -x "$shooter" ] || [ ! -d "$data" ]; then
  echo "No shooter or data in $build: build the shooter and data_shooter targets first" >&2
  exit 2
fi

work=$(mktemp -d)
xvfb_pid=""
shooter_pid=""
cleanup() {
  [ -n "$shooter_pid" ] && kill "$shooter_pid" 2>/dev/null && wait "$shooter_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, told by the server itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The program writes options.cfg where it runs: a scratch folder that sees
# the generated data.
ln -s "$data/graphics" "$work/graphics"
ln -s "$data/sound" "$work/sound"
(cd "$work" && exec "$shooter" "${shooter_args[@]}" >"$work/shooter.log" 2>&1) &
shooter_pid=$!
xdotool search --sync --onlyvisible --name "Orlo Quaser" >/dev/null

ticks_per_second=$(getconf CLK_TCK)
# utime + stime of a /proc stat file, in clock ticks. The command name in
# field 2 is bracketed and may hold blanks, so count fields after it.
cpu_ticks() {
  local stat
  stat=$(<"$1")
  stat=${stat##*) }
  set -- $stat
  echo $(( ${12} + ${13} ))
}

measure() {
  local name=$1 process0 main0 process1 main1 start end
  process0=$(cpu_ticks "/proc/$shooter_pid/stat")
  main0=$(cpu_ticks "/proc/$shooter_pid/task/$shooter_pid/stat")
  start=$(date +%s%N)
  sleep "$seconds"
  process1=$(cpu_ticks "/proc/$shooter_pid/stat")
  main1=$(cpu_ticks "/proc/$shooter_pid/task/$shooter_pid/stat")
  end=$(date +%s%N)
  awk -v n="$name" -v p=$((process1 - process0)) -v m=$((main1 - main0)) -v t=$((end - start)) \
      -v hz="$ticks_per_second" \
      'BEGIN { s = t / 1e9; printf "%-8s %6.1f%% of a core (main thread %5.1f%%)\n", n, 100 * p / hz / s, 100 * m / hz / s }'
}

# Held for a few frames: the title reads keys as held, once per step.
press() {
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
}

echo "$mode, renderer: ${SDL_RENDER_DRIVER:-chosen by the program}"
press x                   # ends the intro picture
sleep 3                   # the title's menu slides in
measure title
press Return              # the first item: a game
sleep 4                   # past the mission's banner
measure play
press Escape              # the pause menu
sleep 1
measure paused
