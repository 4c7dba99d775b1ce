#!/usr/bin/env bash
# Memory of the game over many games: the autoplayer plays GAMES perfect games on a fresh folder
# whose nickname is set, and the resident memory (VmRSS) of the process is sampled every second.
# Prints the peak (VmHWM), the RSS after the first game's worth of time and at the end, and a
# line per tenth of the samples, so growth over the games shows.
# MODE=window (default) runs the real window under Xvfb with Mesa's GL, at its 30 fps (about
# 35 s a game); MODE=headless runs the headless backend as fast as it goes.
# Usage: bench/scripts/games-rss.sh [BUILD_DIR] [GAMES]   (build/release, 10)
# SAMPLES=file keeps the samples (seconds since the start, KiB); the window's own summary lines
# (its renderer, frames waited for pictures, pictures freed) are printed at the end.
set -euo pipefail
build=${1:-build/release}
games=${2:-10}
mode=${MODE:-window}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/tools/orbit-save/orbit-save" set --assets "$build/assets" "$data" PlayerData.nickName=Bench >/dev/null
game=("$build/src/app/orbit-breaker" --assets "$build/assets" --data-dir "$data" --autoplay perfect --games "$games"
    --dump-state "$data/state.json")
if [ "$mode" = headless ]; then
    "${game[@]}" --headless >"$data/log" 2>&1 &
else
    xvfb-run -a -s "-screen 0 540x960x24" "${game[@]}" >"$data/log" 2>&1 &
fi
runner=$!
# The game itself (under xvfb-run it is a child of the wrapper).
pid=""
for _ in $(seq 100); do
    for p in $(pgrep -f -- "--data-dir $data" || true); do
        [ "$(basename "$(readlink "/proc/$p/exe" 2>/dev/null)")" = orbit-breaker ] && pid=$p
    done
    [ -n "$pid" ] && break
    sleep 0.1
done
: >"$data/rss"
peak=0
[ -n "${SAMPLES:-}" ] && : >"$SAMPLES"
while kill -0 "$runner" 2>/dev/null; do
    if [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; then
        rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$rss" ] && echo "$rss" >>"$data/rss" && [ -n "${SAMPLES:-}" ] && echo "$SECONDS $rss" >>"$SAMPLES"
        [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    fi
    sleep ${SAMPLE:-1}
done
wait "$runner" || true
played=$(python3 -c "import json; print(len(json.load(open('$data/state.json'))['games']))" 2>/dev/null || echo "?")
awk -v peak="$peak" -v games="$played" -v mode="$mode" '
    { r[NR] = $1 }
    END {
        printf "%s, %s games: peak %.0f MiB, samples %d\n", mode, games, peak / 1024, NR
        for (k = 1; k <= 10; ++k) { i = int(NR * k / 10); if (i < 1) i = 1; printf "  at %3d%%: %.0f MiB\n", k * 10, r[i] / 1024 }
    }' "$data/rss"
grep -o 'sdl: .*' "$data/log" || true
