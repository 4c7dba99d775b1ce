#!/usr/bin/env bash
# Saves of headless games played by the autoplayer, from a folder whose nickname is set: the
# fsync and rename calls (each atomic save is one rename and two fsyncs: the file and its folder),
# the renames per saved file, and the time spent inside those calls on the main thread and on the
# other threads (the save writer), from strace's -T per thread id.
# Usage: bench/scripts/save-writes.sh [BUILD_DIR] [GAMES]   (default build/release, 1)
set -euo pipefail
build=${1:-build/release}
games=${2:-1}
for f in "$build/src/app/orbit-breaker" "$build/tools/orbit-save/orbit-save"; do
    [[ -x $f ]] || { echo "save-writes: no $f (build the release preset first)" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "save-writes: strace is not installed" >&2; exit 1; }
data=$(mktemp -d)
trace=$(mktemp)
trap 'rm -rf "$data" "$trace"' EXIT
"$build/tools/orbit-save/orbit-save" set --assets "$build/assets" "$data" PlayerData.nickName=Bench >/dev/null
strace -f -qq -T -e trace=fsync,rename -o "$trace" \
    "$build/src/app/orbit-breaker" --headless --assets "$build/assets" --data-dir "$data" \
    --autoplay perfect --games "$games" >/dev/null 2>&1
echo "games=$games fsync=$(grep -c 'fsync(' "$trace") rename=$(grep -c 'rename(' "$trace")"
grep -o 'rename("[^"]*", "[^"]*"' "$trace" | sed 's/.*, "//; s/"$//' | xargs -r -n1 basename | sort | uniq -c
# The first thread id strace sees is the process's main thread.
awk '
    NR == 1 { main = $1 }
    match($0, /<[0-9.]+>$/) {
        t = substr($0, RSTART + 1, RLENGTH - 2)
        if ($1 == main) { mc++; mt += t } else { oc++; ot += t }
    }
    END {
        printf "main thread: %d calls, %.1f ms in fsync/rename; other threads: %d calls, %.1f ms\n", mc, mt * 1000, oc, ot * 1000
        if ('"$games"' > 0) printf "main thread per game: %.1f ms\n", mt * 1000 / '"$games"'
    }' "$trace"
