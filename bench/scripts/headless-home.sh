#!/usr/bin/env bash
# Headless launch to the home screen: wall and CPU time, and peak memory (RSS), of a start on a
# folder whose nickname is already set (so the home comes up without the first-start dialog).
# Usage: bench/scripts/headless-home.sh [BUILD_DIR] [FRAMES]   (default build/release, 300)
set -euo pipefail
build=${1:-build/release}
frames=${2:-300}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/tools/orbit-save/orbit-save" set --assets "$build/assets" "$data" PlayerData.nickName=Bench >/dev/null
/usr/bin/time -f "frames=$frames wall=%es user=%Us sys=%Ss peakRSS=%MKiB" \
    "$build/src/app/orbit-breaker" --headless --assets "$build/assets" --data-dir "$data" \
    --max-frames "$frames" ${SHOT:+--screenshot-at "$((frames - 1)):$SHOT"} 2>&1 | tail -1
