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
  # the browser build (scripts/web.sh): compiler, unpacking of source packages, the test browser
  dpkg-dev chromium chromium-driver
)

# The browser build compiles SDL2 and friends from Debian's source packages: a deb-src entry
# mirroring each configured deb entry, written once.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need_update=0
src_list=/etc/apt/sources.list.d/orbit-breaker-src.sources
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  entries=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && entries+=$(sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f")$'\n\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    # one-line entries become deb822 ones so all of them sit in one file
    # (their [options] are left out)
    while read -r uri suite components; do
      entries+="Types: deb-src"$'\n'"URIs: $uri"$'\n'"Suites: $suite"$'\n'"Components: $components"$'\n\n'
    done < <(grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]*)?//' || true)
  fi
  if [ -n "$entries" ]; then
    echo "setup: adding source package entries ($src_list)" >&2
    printf '%s' "$entries" | $SUDO tee "$src_list" >/dev/null
    need_update=1
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ $need_update -eq 1 ]; then $SUDO apt-get update -q; fi
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
