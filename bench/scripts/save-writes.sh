#!/usr/bin/env bash
# Saves of one headless game played by the autoplayer, from a folder whose nickname is set:
# the fsync and rename calls (each atomic save is one rename and two fsyncs: the file and its
# folder), and the renames per saved file.
# Usage: bench/scripts/save-writes.sh [BUILD_DIR] [GAMES]   (default build/release, 1)
set -euo pipefail
build=${1:-build/release}
games=${2:-1}
data=$(mktemp -d)
trace=$(mktemp)
trap 'rm -rf "$data" "$trace"' EXIT
"$build/tools/orbit-save/orbit-save" set --assets "$build/assets" "$data" PlayerData.nickName=Bench >/dev/null
strace -f -qq -e trace=fsync,rename -o "$trace" \
    "$build/src/app/orbit-breaker" --headless --assets "$build/assets" --data-dir "$data" \
    --autoplay perfect --games "$games" >/dev/null 2>&1
echo "games=$games fsync=$(grep -c 'fsync(' "$trace") rename=$(grep -c 'rename(' "$trace")"
grep -o 'rename("[^"]*", "[^"]*"' "$trace" | sed 's/.*, "//; s/"$//' | xargs -r -n1 basename | sort | uniq -c
