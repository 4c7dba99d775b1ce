#!/usr/bin/env bash
# Two orbit-server nodes on a redis-server of their own (127.0.0.1, free ports), players spread
# over both by orbit-load at the game's pace, everything stopped after: the two-node part of
# compare.sh on its own, for before/after pairs.
# Usage: run-nodes.sh BUILD_DIR LABEL ROOMS SECONDS [JSON_FILE]
# Environment: SERVER=PATH (another orbit-server binary), THREADS=N (worker threads per node,
# default one per core), CORES=LIST (taskset every process there, e.g. 11-14), DRIVER_THREADS (4),
# CHURN=1: while measuring, new players keep matching through Redis (50 rooms a second) and
# redis-server is frozen (SIGSTOP) 200 ms of every second, as a slow store would be.
set -euo pipefail
build=${1:?build folder} label=${2:?label} rooms=${3:?rooms} secs=${4:?seconds} json=${5:-/dev/null}
server=${SERVER:-$build/server/orbit-server}
load=$build/bench/load/orbit-load
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
command -v redis-server > /dev/null || { echo "run-nodes.sh: redis-server is missing" >&2; exit 2; }
ulimit -n "$(ulimit -Hn)"
work=$(mktemp -d /tmp/orbit-nodes-XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -CONT "$p" 2> /dev/null || true; kill -TERM "$p" 2> /dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
average() { uptime | sed 's/.*load average: //'; }

rport=$(free_port)
"${pin[@]}" redis-server --port "$rport" --bind 127.0.0.1 --save "" --appendonly no --dir "$work" > "$work/redis.log" 2>&1 &
rpid=$!
pids+=("$rpid")
for _ in $(seq 200); do redis-cli -p "$rport" ping 2> /dev/null | grep -q PONG && break; sleep 0.05; done
start() {
    "${pin[@]}" "$server" --port 0 --port-file "$work/$1.port" --log-level warn --ranking-file "" \
        --max-pending-per-address 100000 --max-rooms 20000 --requests-per-second 1000000 --request-burst 100000 \
        --redis "redis://127.0.0.1:$rport" ${THREADS:+--threads "$THREADS"} 2> "$work/$1.log" &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 200); do [ -s "$work/$1.port" ] && break; sleep 0.05; done
    port=$(cat "$work/$1.port")
}
start a
pa=$port ida=$pid
start b
pb=$port idb=$pid
echo "-- $label (load average $(average))"
helpers=()
if [ "${CHURN:-0}" = 1 ]; then
    (
        sleep 2
        end=$((SECONDS + secs + 1))
        while [ $SECONDS -lt $end ]; do
            "${pin[@]}" "$load" --label churn --threads 1 --port "$pa" --port "$pb" --rooms 50 --warmup 0 --duration 1 \
                > /dev/null 2>&1 || true
        done
    ) &
    helpers+=($!)
    (
        sleep 2
        end=$((SECONDS + secs + 1))
        while [ $SECONDS -lt $end ]; do
            kill -STOP "$rpid"
            sleep 0.2
            kill -CONT "$rpid"
            sleep 0.8
        done
    ) &
    helpers+=($!)
fi
"${pin[@]}" "$load" --label "$label" --threads "${DRIVER_THREADS:-4}" --json "$json" --port "$pa" --port "$pb" \
    --server-pid "$ida" --server-pid "$idb" --rooms "$rooms" --warmup 3 --duration "$secs" | grep -v " t=" || true
for h in "${helpers[@]}"; do wait "$h" || true; done
kill -CONT "$rpid" 2> /dev/null || true
echo "-- after $label (load average $(average))"
grep -hE "level=(warn|error)" "$work/a.log" "$work/b.log" | sed -E 's/ts=[^ ]* //; s/conn=[0-9]+ peer=[^ ]+ //' |
    sort | uniq -c | sort -rn | head -3 | sed 's/^/   server: /' || true
