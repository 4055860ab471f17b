#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds
# the programs, their tools and the generated game data in Release. The
# tests are built by test.sh, under the sanitizers; configure with
# -DARCADE_TESTS=ON to build them here too.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"

packages=(cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth netpbm sox imagemagick ffmpeg alsa-utils clang libclang-rt-14-dev
          xfonts-base zlib1g-dev libxcb-xtest0-dev libx11-xcb-dev libpython3.11-testsuite openbox
          openmpt123 xmp libopenmpt-dev libxmp-dev pachi-data)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "These packages are missing and neither root nor sudo is available to install them:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DARCADE_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
