#!/usr/bin/env bash
# CPU of the window sitting idle on the home screen, under Xvfb with Mesa's GL: the game starts
# on a folder whose nickname is set, waits WARMUP seconds (the loading scene ends, the home comes
# up), then its user+system CPU is read from /proc over SECONDS and printed as a share of a core,
# Usage: bench/scripts/window-idle-cpu.sh [BUILD_DIR] [SECONDS] [WARMUP]   (build/release, 10, 12)
# SHOT=file.png also saves a picture of the window near the end of the warm-up, to check it is
# the home screen. ARGS=... adds options to the game's (e.g. ARGS="--autoplay perfect --games 20"
# for the CPU of the window in play, or ARGS="--present gpu"); the game's last log line on
# frames (drawn, unchanged) follows the figure.
set -euo pipefail
build=${1:-build/release}
seconds=${2:-10}
warmup=${3:-12}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/tools/orbit-save/orbit-save" set --assets "$build/assets" "$data" PlayerData.nickName=Bench >/dev/null
export OB_GAME="$build/src/app/orbit-breaker" OB_ASSETS="$build/assets" OB_DATA="$data" OB_SECONDS="$seconds" \
    OB_WARMUP="$warmup" OB_ARGS="${ARGS:-}" OB_SHOT="${SHOT:+--screenshot-at $((warmup * 30 - 30)):$SHOT}"
xvfb-run -a -s "-screen 0 540x960x24" bash -c '
    "$OB_GAME" --assets "$OB_ASSETS" --data-dir "$OB_DATA" $OB_SHOT $OB_ARGS >"$OB_DATA/log" 2>&1 &
    pid=$!
    sleep "$OB_WARMUP"
    ticks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
    hz=$(getconf CLK_TCK)
    t0=$(ticks); s0=$(date +%s.%N)
    sleep "$OB_SECONDS"
    t1=$(ticks); s1=$(date +%s.%N)
    kill "$pid"; wait "$pid" || true
    awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" \
        "BEGIN { printf \"idle CPU over %.1f s: %.1f %% of a core\\n\", s1 - s0, 100 * (t1 - t0) / hz / (s1 - s0) }"
    grep -o "sdl: [0-9]* frames.*\|sdl: renderer.*" "$OB_DATA/log" || true
'
