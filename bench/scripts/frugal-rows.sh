#!/usr/bin/env bash
# Every figure of the speed and memory table for one release build, printed as one table: the
# software game frame, the idle window's CPU, the longest frame while loading, headless launch to
# home (CPU and peak memory), the window's memory after 10 and 100 games, and the instructions of a
# headless frame in play at stage 1 and 51. Runs unattended; a row that cannot be measured says why.
#
# Usage: bench/scripts/frugal-rows.sh [--quick] [--games N] BUILD_DIR
#   --quick     the long window run plays 30 games instead of 100
#   --games N   the long window run plays N games (at least 11)
# The window games play in real time (about 23 s a game at 30 frames a second), so the long run
# bounds the time: about 40 min with 100 games, 13 min with --quick. It runs beside the headless
# and callgrind rows, after the rows that time the window and the renderer.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
long=100
build=
while (($#)); do
    case $1 in
        --quick) long=30 ;;
        --games) long=${2:-}; shift ;;
        -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "frugal-rows: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) build=$1 ;;
    esac
    shift
done
if [[ -z $build ]]; then echo "frugal-rows: give the release build folder, e.g. build/release" >&2; exit 2; fi
if ! [[ $long =~ ^[0-9]+$ ]] || ((long < 11)); then echo "frugal-rows: --games wants a number of at least 11" >&2; exit 2; fi
[[ -d $build ]] || { echo "frugal-rows: no folder $build" >&2; exit 2; }
build=$(cd "$build" && pwd)
game=$build/src/app/orbit-breaker
save=$build/tools/orbit-save/orbit-save
bench=$build/bench/solo/solo_bench
missing=()
for f in "$game" "$save" "$bench"; do [[ -x $f ]] || missing+=("$f"); done
[[ -d $build/assets/Datas ]] || missing+=("$build/assets (the baked assets)")
if ((${#missing[@]})); then
    printf 'frugal-rows: missing from the build: %s\n' "${missing[@]}" >&2
    echo "  build it with: cmake --preset release && cmake --build --preset release --target orbit-breaker orbit-save solo_bench assets" >&2
    exit 1
fi
for tool in xvfb-run valgrind python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "frugal-rows: $tool is not installed (scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
gamesPid=
samplerPid=
cleanup() {
    [[ -n $samplerPid ]] && kill "$samplerPid" 2>/dev/null
    [[ -n $gamesPid ]] && kill "$gamesPid" 2>/dev/null
    [[ -f $work/games.pid ]] && kill "$(cat "$work/games.pid")" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
declare -A row
log() { echo "[$(date +%H:%M:%S)] $*" >&2; }
# The last lines of a failed step's output, on one line.
why() { tail -n 3 "$1" 2>/dev/null | tr '\n' ' ' | cut -c1-160; }
# A fresh data folder whose nickname is set, so the home comes up without the first-start dialog.
folder() {
    local d=$work/$1
    mkdir -p "$d" && "$save" set --assets "$build/assets" "$d" PlayerData.nickName=Bench >/dev/null 2>"$work/$1.err" &&
        echo "$d"
}

# ---- the software game frame, one thread
log "BM_GameFrameDraw/threads:1 (5 repetitions)"
if timeout 600 "$bench" --benchmark_filter='BM_GameFrameDraw/threads:1$' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/draw.json" 2>"$work/draw.err"; then
    row[draw]=$(python3 - "$work/draw.json" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print(f'{b["real_time"]:.1f} {b["time_unit"]}')
PY
)
fi
[[ -n ${row[draw]:-} ]] || row[draw]="error: solo_bench failed: $(why "$work/draw.err")"

# ---- the window idle on the home screen (IDLE_RUNS runs, the median: one run swings with the load)
idleRuns=${IDLE_RUNS:-3}
log "window idle CPU on home (12 s warm-up, 10 s; $idleRuns runs)"
idleFigures=()
for ((k = 0; k < idleRuns; ++k)); do
    if out=$(timeout 180 "$here/window-idle-cpu.sh" "$build" 10 12 2>"$work/idle.err") && [[ $out == *"of a core"* ]]; then
        idleFigures+=("$(sed -n 's/.*: \([0-9.]*\) % of a core.*/\1/p' <<<"$out")")
    fi
done
if ((${#idleFigures[@]})); then
    row[idle]=$(printf '%s\n' "${idleFigures[@]}" | sort -n | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %% of a core (median of %d: %.1f-%.1f)", m, NR, v[1], v[NR] }')
else
    row[idle]="error: window-idle-cpu.sh failed: $(why "$work/idle.err")"
fi

# ---- the longest frame while loading (the first 300 frames: loading scene, then the home)
log "longest frame while loading, window (300 frames)"
loading() {
    local d
    d=$(folder loading) || { echo "error: orbit-save failed: $(why "$work/loading.err")"; return; }
    if "$game" --help 2>/dev/null | grep -q -- --frame-times; then
        timeout 180 xvfb-run -a -s "-screen 0 540x960x24" "$game" --assets "$build/assets" --data-dir "$d" \
            --max-frames 300 --frame-times "$work/frames.txt" >"$work/loading.log" 2>&1
        [[ -s $work/frames.txt ]] || { echo "error: no frame times: $(why "$work/loading.log")"; return; }
        awk '{ if ($1 > max) { max = $1; at = NR } if ($1 > 50) over++ }
             END { printf "%.0f ms at frame %d (%d frames over 50 ms)\n", max, at, over }' "$work/frames.txt"
        return
    fi
    # A build without --frame-times: the gaps between the main thread's pacing sleeps, from
    # outside (a frame and the sleep after it; frames over budget in a row add up).
    command -v strace >/dev/null || { echo "error: no --frame-times in this build, and no strace"; return; }
    timeout 180 xvfb-run -a -s "-screen 0 540x960x24" strace -f -qq -ttt --seccomp-bpf \
        -e trace=nanosleep,clock_nanosleep -o "$work/sleeps.txt" \
        "$game" --assets "$build/assets" --data-dir "$d" --max-frames 300 >"$work/loading.log" 2>&1
    [[ -s $work/sleeps.txt ]] || { echo "error: strace saw nothing: $(why "$work/loading.log")"; return; }
    awk 'NR == 1 { main = $1 } $1 == main && /sleep\(/ { if (last) { g = ($2 - last) * 1000; n++; if (g > max) { max = g; at = n } } last = $2 }
         END { printf "%.0f ms at frame ~%d (outside: no --frame-times in this build)\n", max, at }' "$work/sleeps.txt"
}
row[loading]=$(loading)

# ---- the window's memory over many games, beside the rows that follow
log "window memory over $long games (in the background; about $((long * 23 / 60 + 1)) min)"
gamesData=$(folder games) || row[games10]="error: orbit-save failed: $(why "$work/games.err")"
if [[ -n $gamesData ]]; then
    # One game more than sampled: the run is stopped once the last sample is read.
    export OB_GAME="$game" OB_ASSETS="$build/assets" OB_DATA="$gamesData" OB_GAMES=$((long + 1)) OB_PIDFILE="$work/games.pid"
    timeout $((long * 60 + 300)) xvfb-run -a -s "-screen 0 540x960x24" bash -c '
        "$OB_GAME" --assets "$OB_ASSETS" --data-dir "$OB_DATA" --autoplay timeout-at:1 --ads none \
            --games "$OB_GAMES" >"$OB_DATA/log" 2>&1 &
        echo $! >"$OB_PIDFILE"
        wait $!' >/dev/null 2>&1 &
    gamesPid=$!
fi
# "RSS now / peak" of the running game, in MiB.
rss() {
    awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { printf "%.0f MiB (peak %.0f MiB)\n", r / 1024, h / 1024 }' "/proc/$1/status"
}
# Watches the window's log for the ends of games and writes the samples to files (it runs in
# the background, beside the other rows).
sampleGames() {
    local pid=
    for _ in $(seq 1 100); do
        [[ -s $work/games.pid ]] && pid=$(cat "$work/games.pid") && break
        sleep 0.2
    done
    [[ -n $pid ]] || { echo "error: the window did not start" | tee "$work/games10" >"$work/gamesLong"; return; }
    local ended=0
    while kill -0 "$pid" 2>/dev/null; do
        ended=$(grep -c "GAME END" "$gamesData/log")
        ((ended >= 10)) && [[ ! -s $work/games10 ]] && rss "$pid" >"$work/games10"
        if ((ended >= long)); then
            rss "$pid" >"$work/gamesLong"
            kill "$pid"
            return
        fi
        sleep 0.5
    done
    local failed="error: the window run ended after $ended games: $(why "$gamesData/log")"
    [[ -s $work/games10 ]] || echo "$failed" >"$work/games10"
    echo "$failed" >"$work/gamesLong"
}
if [[ -n $gamesPid ]]; then
    sampleGames &
    samplerPid=$!
fi

# ---- headless launch to home: CPU and peak memory
log "headless launch to home (300 frames)"
if out=$(timeout 300 "$here/headless-home.sh" "$build" 300 2>"$work/home.err") && [[ $out == *peakRSS=* ]]; then
    row[homeCpu]=$(sed -n 's/.*user=\([0-9.]*\)s sys=\([0-9.]*\)s.*/\1 \2/p' <<<"$out" | awk '{ printf "%.2f s (user %.2f + sys %.2f)\n", $1 + $2, $1, $2 }')
    row[homeRss]=$(sed -n 's/.*peakRSS=\([0-9]*\)KiB.*/\1/p' <<<"$out" | awk '{ printf "%.0f MiB\n", $1 / 1024 }')
else
    row[homeCpu]="error: headless-home.sh failed: $(why "$work/home.err")"
    row[homeRss]=${row[homeCpu]}
fi

# ---- instructions of a headless frame in play
log "callgrind of a headless frame in play, stage 1 and 51"
if out=$(timeout 1200 "$here/frame-instructions.sh" "$build" 2>"$work/cg.err") && [[ $out == *"stage 51"* ]]; then
    row[cg]=$(awk '/^stage/ { v[$2] = $3 } END { printf "%s M / %s M\n", v["1:"], v["51:"] }' <<<"$out")
else
    row[cg]="error: frame-instructions.sh failed: $(why "$work/cg.err")"
fi

if [[ -n $gamesPid ]]; then
    log "waiting for the window games"
    wait "$samplerPid" 2>/dev/null
    wait "$gamesPid" 2>/dev/null
    gamesPid= samplerPid=
    [[ -s $work/games10 ]] && row[games10]=$(cat "$work/games10")
    [[ -s $work/gamesLong ]] && row[gamesLong]=$(cat "$work/gamesLong")
fi

source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null)
commit="not a git tree"
if [[ -n $source && $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) == "$source" ]]; then
    commit=$(git -C "$source" rev-parse --short HEAD)$(git -C "$source" diff --quiet HEAD 2>/dev/null || echo " with changes")
fi
echo
echo "Build $build (source ${source:-?}, commit $commit), $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| figure | measured | goal |"
echo "|---|---|---|"
echo "| software game frame 540 x 960, one thread (BM_GameFrameDraw/threads:1, median of 5) | ${row[draw]} | <= 8.3 ms |"
echo "| CPU of the window idle on home (Xvfb, 10 s a run) | ${row[idle]} | <= 5 % |"
echo "| longest frame while loading (window, first 300 frames) | ${row[loading]} | <= 50 ms |"
echo "| headless launch to home, 300 frames (CPU) | ${row[homeCpu]} | <= 0.3 s |"
echo "| peak memory, headless at home | ${row[homeRss]} | <= 120 MiB |"
echo "| memory of the window after 10 games | ${row[games10]:-error: not measured} | <= 200 MiB |"
echo "| memory of the window after $long games | ${row[gamesLong]:-error: not measured} | flat |"
echo "| instructions of a headless frame in play, stage 1 / 51 | ${row[cg]} | <= 0.3 M |"
