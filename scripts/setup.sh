#!/usr/bin/env bash
# Installs every system package the project needs to build, run and test.
# Idempotent: when everything is already installed it only checks and exits.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the game: window, rendering, text, sound, pictures
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libfreetype-dev fonts-nanum
  libpng-dev zlib1g-dev
  # libraries shared by the game, the server and the tools
  nlohmann-json3-dev libcli11-dev libboost-dev libboost-system-dev libcurl4-openssl-dev
  # orbit-server's ranking store when it runs alone; its shared store for several nodes
  libsqlite3-dev libhiredis-dev redis-server
  # the browser build: Ogg music, palette pictures and cut fonts at bake time; em++ for its WebSocket client
  libvorbis-dev libogg-dev python3-fonttools pngquant emscripten
  # a real window without a display, for window tests and screenshots
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
