#!/usr/bin/env bash
# Side by side on this machine, in one run, with one driver (orbit-load, C++) at one pace:
# orbit-server with 1 worker thread and with its default (one per core), and the Colyseus 0.16
# RelayRoom peer (colyseus/peer-server.js). Then two orbit-server nodes on a redis-server of
# their own, and idle rooms. Prints every figure and a markdown summary with the ratios.
#
# Usage: bench/load/compare.sh [--quick|--full] [BUILD_DIR]     (default --quick, build/release)
#   --quick  a few minutes: smaller rooms counts, short steps
#   --full   about a quarter of an hour: 5,000 rooms at the game's pace, idle rooms up to the
#            descriptor limit, longer steps
# Needs node and npm (the peer is installed into colyseus/node_modules when missing, never
# committed) and redis-server. Everything listens on 127.0.0.1, on free ports, and is stopped
# at the end. Environment: OUT=FILE (markdown summary, default build dir), DRIVER_THREADS (8),
# SERVER=PATH (another orbit-server binary, e.g. a second build for a before/after).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mode=quick
build=""
for a in "$@"; do
    case "$a" in
        --quick) mode=quick ;;
        --full) mode=full ;;
        -h | --help) sed -n 2,14p "$0"; exit 0 ;;
        *) build=$a ;;
    esac
done
build=${build:-$root/build/release}

die() { echo "compare.sh: $*" >&2; exit 2; }
command -v node > /dev/null || die "node is missing (Debian package nodejs)"
command -v npm > /dev/null || die "npm is missing (Debian package npm): it installs the Colyseus peer"
command -v redis-server > /dev/null || die "redis-server is missing (Debian package redis-server, scripts/setup.sh)"

server=${SERVER:-$build/server/orbit-server}
if [ ! -x "$server" ] || [ ! -x "$build/bench/load/orbit-load" ]; then
    [ "$build" = "$root/build/release" ] || die "no orbit-server and orbit-load in $build"
    echo "== building orbit-server and orbit-load (release)"
    (cd "$root" && cmake --preset release > /dev/null && cmake --build --preset release -j 6 --target orbit-server orbit-load)
fi
if [ ! -d "$here/colyseus/node_modules/@colyseus/core" ]; then
    echo "== installing the Colyseus 0.16 peer into bench/load/colyseus/node_modules"
    # Peer dependencies are installed by hand: npm's automatic ones reach a host this machine cannot.
    (cd "$here/colyseus" && npm install --no-audit --no-fund --legacy-peer-deps colyseus@0.16 colyseus.js@0.16 \
        @colyseus/core@0.16 @colyseus/ws-transport@0.16 @colyseus/schema@3 \
        @colyseus/redis-presence@0.16 @colyseus/redis-driver@0.16 > /dev/null) ||
        die "npm install of the Colyseus peer failed"
fi

ulimit -n "$(ulimit -Hn)"
limit=$(ulimit -n)
threads=${DRIVER_THREADS:-8}
if [ "$mode" = full ]; then
    sat_rooms=500 step_warm=2 step_secs=5 pace_rooms=1000 pace_secs=15 big_rooms=5000 big_secs=20
    node_rooms=2000 node_secs=15 idle_both=4000
    # From below the peer's first passing step to past where orbit-server with its default threads
    # passes 50 ms (it was still under it at 90, the old top).
    ramp=0.1,0.25,0.5,0.75,1,1.5,2,3,4,6,8,11,16,22,32,45,64,90,128,180,256,360
else
    sat_rooms=300 step_warm=1 step_secs=3 pace_rooms=500 pace_secs=5 big_rooms=1000 big_secs=5
    node_rooms=500 node_secs=5 idle_both=1000
    ramp=0.25,0.5,1,2,4,8,16,32,64
fi
# Idle rooms for orbit-server: as many as the descriptors of both processes allow (2 a room each).
# The server keeps what its player limit leaves of its descriptors for handshakes in progress.
idle_max=$(((limit - 2500) / 2))
[ "$idle_max" -gt 9000 ] && idle_max=9000
[ "$mode" = quick ] && idle_max=$idle_both

work=$(mktemp -d /tmp/orbit-compare-XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -TERM "$p" 2> /dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
results="$work/results.jsonl"
: > "$results"
out=${OUT:-$build/compare-$mode.md}

free_port() { node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();});'; }
wait_file() { for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done; die "$2 did not start"; }
load() { uptime | sed 's/.*load average: //'; }
note() { echo "{\"label\":\"note\",\"kind\":\"$1\",\"text\":\"$2\"}" >> "$results"; }

# Starts orbit-server with extra flags; sets $port and $pid. The per-client request limit is
# lifted: the ramp sends hundreds of events a second per player, which the flood guard cuts off.
start_orbit() {
    local name=$1
    shift
    rm -f "$work/$name.port"
    "$server" --port 0 --port-file "$work/$name.port" --log-level warn --ranking-file "" \
        --max-pending-per-address 100000 --max-rooms 20000 --requests-per-second 1000000 --request-burst 100000 "$@" 2> "$work/$name.log" &
    pid=$!
    pids+=("$pid")
    wait_file "$work/$name.port" "orbit-server ($name)"
    port=$(cat "$work/$name.port")
}
start_colyseus() {
    port=$(free_port)
    node "$here/colyseus/peer-server.js" "$port" > "$work/colyseus.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 200); do grep -q listening "$work/colyseus.log" 2> /dev/null && return 0; sleep 0.05; done
    die "the Colyseus peer did not start: $(cat "$work/colyseus.log")"
}
stop() {
    kill -TERM "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
drive() {  # label, then orbit-load flags
    local label=$1
    shift
    echo "-- $label (load average $(load))"
    "$build/bench/load/orbit-load" --label "$label" --threads "$threads" --json "$results" "$@" | grep -v " t=" ||
        echo "   ($label: orbit-load exited with $?)"
}
# One side: a server started, driven, stopped.
side() {  # kind label, then orbit-load flags
    local kind=$1 label=$2
    shift 2
    case "$kind" in
        orbit1) start_orbit "$label" --threads 1 ;;
        orbit) start_orbit "$label" ;;
        colyseus) start_colyseus ;;
    esac
    local wire=orbit
    [ "$kind" = colyseus ] && wire=colyseus
    drive "$label" --wire "$wire" --port "$port" --server-pid "$pid" "$@"
    stop "$pid"
    server_warnings "$label"
}
server_warnings() {  # the most frequent warnings and errors of a server's log, if any
    local log="$work/$1.log"
    [ -f "$log" ] || return 0
    grep -E "level=(warn|error)" "$log" | sed -E 's/ts=[^ ]* //; s/conn=[0-9]+ peer=[^ ]+ //' | sort | uniq -c |
        sort -rn | head -3 | sed 's/^/   server: /' || true
}

echo "== orbit-server vs Colyseus RelayRoom, $mode, $(date -u '+%F %H:%M UTC'), $(nproc) cores, load $(load)"
note start "$(date -u '+%F %H:%M UTC') | $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //') | $(nproc) cores | load $(load) | $(git -C "$root" log -1 --format='%h %s' | tr -d '"\\' | cut -c1-60)${SERVER:+; server binary $SERVER}"

echo "== saturation: $sat_rooms rooms, pace raised step by step (${step_secs} s each) until p99 passes 50 ms"
for s in orbit1:orbit-1-thread orbit:orbit-default colyseus:colyseus; do
    side "${s%%:*}" "sat-${s#*:}" --rooms "$sat_rooms" --ramp "$ramp" --warmup "$step_warm" --duration "$step_secs"
done
note sat-load "$(load)"

echo "== the game's pace: $pace_rooms rooms, ${pace_secs} s"
for s in orbit1:orbit-1-thread orbit:orbit-default colyseus:colyseus; do
    side "${s%%:*}" "pace-${s#*:}" --rooms "$pace_rooms" --warmup 3 --duration "$pace_secs"
done
if [ "$mode" = full ]; then
    # The same Colyseus side with its own Node client, as a check that orbit-load's Colyseus wire
    # costs the peer what its real client does.
    start_colyseus
    echo "-- pace-colyseus-node-driver (load average $(load))"
    node "$here/colyseus/load.js" --target colyseus --port "$port" --rooms "$pace_rooms" --duration "$pace_secs" \
        --server-pid "$pid" --json "$work/node.jsonl" | tail -1 || true
    stop "$pid"
    [ -s "$work/node.jsonl" ] && sed 's/"label":"colyseus"/"label":"pace-colyseus-node-driver","kind":"node"/' \
        "$work/node.jsonl" >> "$results"
fi
note pace-load "$(load)"

echo "== $big_rooms rooms at the game's pace, ${big_secs} s"
side orbit "big-orbit-default" --rooms "$big_rooms" --warmup 3 --duration "$big_secs"
side orbit1 "big-orbit-1-thread" --rooms "$big_rooms" --warmup 3 --duration "$big_secs"
note big-load "$(load)"

echo "== two orbit-server nodes on redis-server, $node_rooms rooms, players spread over both"
rport=$(free_port)
redis-server --port "$rport" --bind 127.0.0.1 --save "" --appendonly no --dir "$work" > "$work/redis.log" 2>&1 &
rpid=$!
pids+=("$rpid")
for _ in $(seq 200); do redis-cli -p "$rport" ping 2> /dev/null | grep -q PONG && break; sleep 0.05; done
redis-cli -p "$rport" ping 2> /dev/null | grep -q PONG || die "redis-server did not start: $(cat "$work/redis.log")"
start_orbit node-a --redis "redis://127.0.0.1:$rport"
pa=$port ida=$pid
start_orbit node-b --redis "redis://127.0.0.1:$rport"
pb=$port idb=$pid
drive "two-nodes" --port "$pa" --port "$pb" --server-pid "$ida" --server-pid "$idb" --rooms "$node_rooms" \
    --warmup 3 --duration "$node_secs"
drive "two-nodes-sat" --port "$pa" --port "$pb" --server-pid "$ida" --server-pid "$idb" --rooms "$sat_rooms" \
    --ramp "$ramp" --warmup "$step_warm" --duration "$step_secs"
stop "$ida"
stop "$idb"
stop "$rpid"
note nodes-load "$(load)"

echo "== idle rooms (seated, nothing in flight)"
side orbit "idle-orbit-default" --rooms "$idle_both" --idle --duration 5
[ "$idle_max" -ne "$idle_both" ] && {
    start_orbit idle-orbit-max --max-connections $((idle_max * 2 + 100))
    drive idle-orbit-max --port "$port" --server-pid "$pid" --rooms "$idle_max" --idle --duration 5
    stop "$pid"
    server_warnings idle-orbit-max
}
side colyseus "idle-colyseus" --rooms "$idle_both" --idle --duration 5
note end "$(load)"

node "$here/summary.js" "$results" "$mode" "$threads" | tee "$out"
cp "$results" "${out%.md}.jsonl"
echo "(summary written to $out, the measurements to ${out%.md}.jsonl)"
