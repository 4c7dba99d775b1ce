#!/usr/bin/env bash
# The window's frames while loading, under Xvfb with Mesa's GL: the game starts on a folder whose
# nickname is set and runs FRAMES frames (the loading scene, the switch to the home screen and a
# few seconds of it); a preloaded library (frame-times-preload.c, built here) notes each frame's
# work and the time between frame starts. Prints the longest work and the longest gap between
# frames with their frame numbers, and the three longest of each; the main thread's CPU time of
# each frame's work is noted too (the work without what other programs took from the core).
# Usage: bench/scripts/window-loading-frames.sh [BUILD_DIR] [FRAMES]   (build/release, 240)
# TIMES=file keeps the per-frame table (frame, work ms, ms since the previous frame started, CPU
# ms, time of day it started); LOG=file keeps the game's log, whose times name the frames.
# ARGS=... adds options to the game's, for the other scene changes: ARGS="--autoplay timeout-at:2
# --games 2 --then home" (with FRAMES about 2400) also goes home -> game -> home (the game scene
# made again) twice. The longest work after the window's first frames (0-2, its GL set-up) is
# printed last.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
frames=${2:-240}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cc -O2 -shared -fPIC -o "$data/frame-times.so" "$here/frame-times-preload.c" -ldl -lpthread
"$build/tools/orbit-save/orbit-save" set --assets "$build/assets" "$data" PlayerData.nickName=Bench >/dev/null
times=${TIMES:-$data/times}
xvfb-run -a -s "-screen 0 540x960x24" env OB_FRAME_TIMES="$times" LD_PRELOAD="$data/frame-times.so" \
    "$build/src/app/orbit-breaker" --assets "$build/assets" --data-dir "$data" --max-frames "$frames" ${ARGS:-} \
    >"${LOG:-$data/log}" 2>&1
# The tables are read whole before head ends (no broken pipe fails the report).
set +o pipefail
awk 'NR > 1 { print }' "$times" | sort -k2 -nr | head -3 | awk '{ printf "longest work: frame %d %.1f ms\n", $1, $2 }'
awk 'NR > 1 { print }' "$times" | sort -k3 -nr | head -3 | awk '{ printf "longest gap:  frame %d %.1f ms\n", $1, $3 }'
awk 'NR > 3 { print }' "$times" | sort -k2 -nr | head -1 | awk '{ printf "longest work after the first window frames: frame %d %.1f ms\n", $1, $2 }'
awk 'NR > 3 { print }' "$times" | sort -k4 -nr | head -1 | awk '{ printf "longest CPU after the first window frames: frame %d %.1f ms\n", $1, $4 }'
