#!/usr/bin/env bash
# Starts a release orbit-server on 127.0.0.1 (free port), runs orbit-load against it, stops it.
# Usage: run-orbit.sh BUILD_DIR [orbit-load flags...]   e.g. run-orbit.sh build/release --rooms 1000 --duration 30
set -euo pipefail
build=${1:?build folder}; shift
ulimit -n "$(ulimit -Hn)"
work=$(mktemp -d /tmp/orbit-load-XXXXXX)
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/server/orbit-server" --port 0 --port-file "$work/port" --log-level warn --ranking-file "$work/ranking.sqlite" \
    --max-connections 30000 --max-pending-per-address 100000 --max-rooms 20000 ${ORBIT_SERVER_FLAGS:-} 2> "$work/server.log" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
"$build/bench/load/orbit-load" --host 127.0.0.1 --port "$port" --server-pid "$server_pid" "$@"
status=$?
grep -E "level=(warn|error)" "$work/server.log" | sed -E 's/ts=[^ ]* //; s/conn=[0-9]+ peer=[^ ]+ //' | sort | uniq -c | sort -rn | head -5 || true
exit $status
