#!/usr/bin/env bash
# bench/idle_cpu.sh [build-dir] [seconds] [programs...]
# What each program costs a machine while little happens: every program
# (shooter, mazegame, spacegame by default) runs on a virtual X display of
# 1024x768, in a window and then full screen, and in each state (the attract
# mode, a menu open, the game paused, a game in play, and for the 3D games a
# menu of the strip, the help panel and the about panel over a game) its CPU
# time is read from /proc over `seconds` (default 5) and given as a
# percentage of one core. The table at the end has one line per program and
# display.
#
# States: the 3D games' attract mode, and the shooter's title screen (its
# menu over a scrolling backdrop) in its place; the 3D games' menu is the
# in-game menu opened with Esc during a game, and their pause the P key's.
# The shooter's pause is its pause menu (Esc during a mission): measured as
# both; it has no menu strip or panels ("-"). The strip's menu is the first
# one dropped (F10, Down), help is F1's and about the Help menu's last item;
# help opened in full screen leaves it for a window.
#
# Needs Xvfb (package xvfb) and xdotool (package xdotool) to press the keys;
# runs the openbox window manager when it is installed; installs nothing.
# SDL_RENDER_DRIVER=software or =opengl in the environment picks the
# renderer, to compare the two.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(shooter mazegame spacegame)

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "idle_cpu.sh needs $tool (apt-get install ${tool,,})" >&2
    exit 2
  fi
done
for program in "${programs[@]}"; do
  if [ ! -x "$build/bin/$program" ] || [ ! -d "$build/data/$program" ]; then
    echo "No $program or its data in $build: build $program and its data first" >&2
    exit 2
  fi
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
stop_game() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=""
}
cleanup() {
  stop_game
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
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

# A window manager, as on a desktop: it gives the game's window the focus,
# windowed and full screen, so the keys below reach the states they name.
wm_pid=""
if command -v openbox >/dev/null 2>&1; then
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 1
fi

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

# The percentage of one core the game used over `seconds`.
measure() {
  local process0 process1 start end
  if [ ! -e "/proc/$game_pid/stat" ]; then
    echo ended
    return
  fi
  process0=$(cpu_ticks "/proc/$game_pid/stat")
  start=$(date +%s%N)
  sleep "$seconds"
  process1=$(cpu_ticks "/proc/$game_pid/stat")
  end=$(date +%s%N)
  awk -v p=$((process1 - process0)) -v t=$((end - start)) -v hz="$ticks_per_second" \
      'BEGIN { printf "%.1f%%", 100 * p / hz / (t / 1e9) }'
}

# Held for a few frames: the games read keys as held, once per step.
press() {
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
}

# Starts `program` in a scratch copy of its data (the games write their
# settings there) and waits for its window, titled `title`. A 3D game's
# settings file `ini`, when named, starts it full screen.
start_game() {
  local program=$1 title=$2 ini=$3
  shift 3
  rm -rf "$work/run"
  cp -r "$build/data/$program" "$work/run"
  [ -n "$ini" ] && printf '[Display]\r\nFullscreen=1\r\n' >"$work/run/$ini"
  (cd "$work/run" && exec "$build/bin/$program" "$@" >"$work/game.log" 2>&1) &
  game_pid=$!
  xdotool search --sync --onlyvisible --name "$title" windowactivate --sync >/dev/null 2>&1 || true
}

# Each prints the states' figures in the table's order: title or attract,
# menu, paused, play, strip, help, about.
states_shooter() {
  local mode=$1 args=()
  [ "$mode" = window ] && args=(window)
  start_game shooter "Orlo Quaser" "" "${args[@]}"
  press x                   # ends the intro picture
  sleep 3                   # the title's menu slides in
  local title menu play paused
  title=$(measure)
  press Return              # the first item: a game
  sleep 4                   # past the mission's banner
  play=$(measure)
  press Escape              # the pause menu
  sleep 1
  menu=$(measure)
  paused=$(measure)
  echo "$title $menu $paused $play - - -"
}

# The two 3D games go through the same states by the same keys.
states_3d() {
  local program=$1 title=$2 ini=$3 mode=$4
  start_game "$program" "$title" "$([ "$mode" = full ] && echo "$ini")"
  if [ "$program" = spacegame ]; then
    sleep 1
    xdotool key space       # a tap ends the intro; a key still held after it opens the menu
  fi
  sleep 3                   # a recorded game plays
  local attract menu paused play
  attract=$(measure)
  press Escape              # the menu over the attract mode
  sleep 1
  press Return              # a new game (the maze game's at the world gates)
  sleep 4
  play=$(measure)
  local strip help about
  press F10                 # the strip's first menu, dropped
  press Down
  sleep 1
  strip=$(measure)
  press Escape
  sleep 0.5
  press F1
  sleep 1
  help=$(measure)
  press Return              # Esc would reach the game as well and open its menu
  sleep 0.5
  press F10                 # the Help menu's last item
  press Left
  press Down
  press a
  sleep 1
  about=$(measure)
  press Return
  sleep 1
  press p
  sleep 1
  paused=$(measure)
  press p
  sleep 0.5
  press Escape              # the in-game menu
  sleep 1
  menu=$(measure)
  echo "$attract $menu $paused $play $strip $help $about"
}

states_mazegame() { states_3d mazegame "Beetle Burrows" BURROWS.INI "$1"; }
states_spacegame() { states_3d spacegame "Zorbital Swarm" ZORBITAL.INI "$1"; }

echo "CPU time in % of one core, ${seconds} s per state; renderer: ${SDL_RENDER_DRIVER:-chosen by the program}"
printf '%-10s %-7s %14s %8s %8s %8s %8s %8s %8s\n' program display title/attract menu paused play strip help about
for program in "${programs[@]}"; do
  for mode in window full; do
    "states_$program" "$mode" >"$work/row"
    stop_game
    read -r attract menu paused play strip help about <"$work/row"
    printf '%-10s %-7s %14s %8s %8s %8s %8s %8s %8s\n' "$program" "$mode" "$attract" "$menu" "$paused" "$play" \
      "$strip" "$help" "$about"
  done
done
