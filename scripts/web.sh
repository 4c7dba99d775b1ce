#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build/web/web/ (index.html and its files).
#
# 1. The libraries the game needs (SDL2, SDL2_mixer, FreeType, libpng, zlib) are compiled with
#    emscripten from Debian's source packages into a static prefix in the user's cache folder,
#    once per set of versions (emscripten's own ports download from the internet).
# 2. The asset baker runs natively (build/web-host), since it is a host tool, in the assets' web
#    form (Ogg sound, palette pictures, fonts cut to the game's characters).
# 3. The game is configured with the `web` preset and built.
#
# Options: --prefix-only (step 1 only), -j N (parallel jobs, default 6).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=6
prefix_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix-only) prefix_only=1 ;;
    -j) jobs=$2; shift ;;
    -j*) jobs=${1#-j} ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh

# emscripten's JavaScript tools need Debian's node modules (acorn...), which a node installed
# from elsewhere does not search by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

say() { echo "web: $*" >&2; }
now() { date +%s; }

# The source packages the prefix is built from, and the recipe below: a change of either gives a
# new prefix folder.
SOURCES=(zlib libpng1.6 freetype libsdl2 libsdl2-mixer)
versions=""
for p in "${SOURCES[@]}"; do
  v=$(apt-cache showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tr '\n' ' ')
  if [ -z "$v" ]; then
    echo "web.sh: no source package $p (is a deb-src entry configured? scripts/setup.sh writes one)" >&2
    exit 1
  fi
  versions+="$p=$v "
done
recipe=$(sed -n '/^# --- prefix recipe ---$/,/^# --- end of prefix recipe ---$/p' "$0")
emver=$(emcc --version | sed -n 1p)  # sed reads it all: no broken pipe for emcc
key=$(printf '%s\n%s\n%s\n' "$versions" "$emver" "$recipe" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orbit-breaker
prefix=$cache/web-prefix-$key
export OB_WEB_PREFIX=$prefix

# --- prefix recipe ---
build_prefix() {
  local work=$cache/web-prefix-$key.work
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix/include" "$prefix/lib"
  local t0
  t0=$(now)
  say "building the library prefix $prefix (once; a few minutes)"
  # The newest version a mirror really holds (a security archive may list sources it lacks).
  (cd "$work" && for p in "${SOURCES[@]}"; do
    say "  fetching the source of $p"
    local got=0
    for v in $(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -rV); do
      rm -f ./*.dsc.tmp
      if apt-get source -q --download-only "$p=$v" >"$work/fetch-$p.log" 2>&1; then got=1; break; fi
    done
    if [ $got -eq 0 ]; then cat "$work/fetch-$p.log" >&2; exit 1; fi
  done && for dsc in *.dsc; do dpkg-source -x "$dsc" >/dev/null 2>&1; done)
  src() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

  local cm=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)

  # zlib's CMake build does not configure under emscripten; it is a handful of C files.
  say "  zlib"
  local z
  z=$(src zlib)
  (cd "$z" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
      inftrees trees uncompr zutil; do emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$f.c" -o "$work/z-$f.o"; done)
  emar rcs "$prefix/lib/libz.a" "$work"/z-*.o
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
  local zl=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")

  say "  libpng"
  emcmake cmake -S "$(src libpng1.6)" -B "$work/b-png" "${cm[@]}" "${zl[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF >"$work/png.log" 2>&1
  cmake --build "$work/b-png" -j "$jobs" --target install >>"$work/png.log" 2>&1

  # FreeType uses the same zlib as libpng (its own copy would clash at link time).
  say "  freetype"
  emcmake cmake -S "$(src freetype)" -B "$work/b-ft" "${cm[@]}" "${zl[@]}" -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$work/ft.log" 2>&1
  cmake --build "$work/b-ft" -j "$jobs" --target install >>"$work/ft.log" 2>&1

  say "  SDL2 (its configure takes most of the time)"
  emcmake cmake -S "$(src libsdl2)" -B "$work/b-sdl" "${cm[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON >"$work/sdl.log" 2>&1
  cmake --build "$work/b-sdl" -j "$jobs" --target install >>"$work/sdl.log" 2>&1

  # Music is Ogg Vorbis (stb_vorbis inside SDL2_mixer) and sounds WAV; no other decoder.
  say "  SDL2_mixer"
  emcmake cmake -S "$(src libsdl2-mixer)" -B "$work/b-mix" "${cm[@]}" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_CMD=OFF >"$work/mix.log" 2>&1
  cmake --build "$work/b-mix" -j "$jobs" --target install >>"$work/mix.log" 2>&1

  # Header-only libraries: the toolchain looks only inside its own roots, so they are staged here.
  say "  header-only libraries"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/include/CLI "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"

  echo "$versions" >"$prefix/VERSIONS"
  rm -rf "$work"
  say "library prefix ready in $(($(now) - t0)) s"
}
# --- end of prefix recipe ---

if [ ! -f "$prefix/VERSIONS" ]; then
  build_prefix
else
  say "library prefix: $prefix (cached)"
fi
[ $prefix_only -eq 1 ] && exit 0

# The baker is a host program: a native tree, of which only the asset targets are built.
t0=$(now)
say "baking the assets natively (build/web-host)"
cmake -S . -B build/web-host -G Ninja -DCMAKE_BUILD_TYPE=Release -DOB_BUILD_TESTS=OFF -DOB_BUILD_BENCH=OFF \
  -DOB_SKIP="server;tests;bench;fuzz" -DOB_WEB_ASSETS=ON >/dev/null
cmake --build build/web-host -j "$jobs" --target assets ob_animation_assets
say "assets baked in $(($(now) - t0)) s"

t0=$(now)
say "configuring and building the web preset"
cmake --preset web -DOB_HOST_ASSETS="$root/build/web-host/assets" >/dev/null
cmake --build --preset web -j "$jobs"
say "web build done in $(($(now) - t0)) s: $root/build/web/web/index.html"
