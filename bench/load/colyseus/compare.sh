#!/usr/bin/env bash
# Side by side: the same Node load driver against orbit-server and against the Colyseus relay
# room, one after the other on this machine, both on 127.0.0.1. Prints both summaries.
# Usage: compare.sh BUILD_DIR ROOMS DURATION   (run `npm install --legacy-peer-deps` here first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder}; rooms=${2:-200}; duration=${3:-20}
ulimit -n "$(ulimit -Hn)"
work=$(mktemp -d /tmp/orbit-compare-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
out="$work/results.jsonl"

"$build/server/orbit-server" --port 0 --port-file "$work/port" --log-level warn --ranking-file "$work/ranking.sqlite" --max-pending-per-address 100000 ${ORBIT_SERVER_FLAGS:-} 2> "$work/orbit.log" &
orbit=$!; pids+=("$orbit")
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
node "$here/load.js" --target orbit --port "$(cat "$work/port")" --rooms "$rooms" --duration "$duration" \
    --server-pid "$orbit" --json "$out"
kill -TERM "$orbit"; wait "$orbit" || true

cport=$((20000 + RANDOM % 20000))
node "$here/peer-server.js" "$cport" > "$work/colyseus.log" 2>&1 &
coly=$!; pids+=("$coly")
for _ in $(seq 100); do grep -q listening "$work/colyseus.log" 2>/dev/null && break; sleep 0.1; done
node "$here/load.js" --target colyseus --port "$cport" --rooms "$rooms" --duration "$duration" \
    --server-pid "$coly" --json "$out"
kill -TERM "$coly"; wait "$coly" || true

node -e '
const r = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map(JSON.parse);
const o = r.find(x => x.label === "orbit"), c = r.find(x => x.label === "colyseus");
const f = (k) => (o[k] && c[k] ? (c[k] / o[k]).toFixed(2) : "n/a");
console.log("colyseus/orbit ratios: cpu " + f("server_cpu_percent") + "x, kB/room " + f("kb_per_room") +
            "x, p50 " + f("p50_ms") + "x, p99 " + f("p99_ms") + "x, events/s " + (c.events_per_s / o.events_per_s).toFixed(2));
' "$out"
