#!/usr/bin/env bash
# Builds the browser version if needed (scripts/web.sh), then serves it with its rooms from one
# orbit-server (release) and prints the address to open; Ctrl-C stops the server.
#   scripts/play-web.sh [orbit-server flags, e.g. --address 0.0.0.0 --port 8080]
# OB_WEB_ROOT=DIR serves that folder instead of looking for the build's page.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

root=${OB_WEB_ROOT:-}
if [ -z "$root" ]; then
  if [ ! -x scripts/web.sh ]; then
    echo "play-web: scripts/web.sh (the browser build) is not in this tree yet; build the page another way" >&2
    echo "          and run OB_WEB_ROOT=FOLDER_WITH_INDEX_HTML scripts/play-web.sh" >&2
    exit 1
  fi
  scripts/web.sh  # builds only what changed
  # The page folder: the newest index.html of the web build that has its .wasm beside it.
  root=$(find build -path '*web*' -name index.html -printf '%T@ %h\n' 2>/dev/null | sort -rn |
    while read -r _ dir; do ls "$dir"/*.wasm >/dev/null 2>&1 && { echo "$dir"; break; }; done || true)
  [ -n "$root" ] || { echo "play-web: scripts/web.sh ran but no page (index.html + .wasm) was found under build/" >&2; exit 1; }
fi
[ -f "$root/index.html" ] || { echo "play-web: $root has no index.html" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target orbit-server
portfile=$(mktemp)
trap 'rm -f "$portfile"' EXIT
build/release/server/orbit-server --settings server/orbit-server.example.json --web-root "$root" \
  --port-file "$portfile" "$@" &
server=$!
# Ctrl-C reaches the server too (same process group); wait for it to finish its goodbyes.
trap 'wait "$server" 2>/dev/null || true; rm -f "$portfile"; exit 0' INT TERM
for _ in $(seq 100); do [ -s "$portfile" ] && break; kill -0 "$server" 2>/dev/null || break; sleep 0.05; done
if [ ! -s "$portfile" ]; then wait "$server" || true; echo "play-web: orbit-server did not start" >&2; exit 1; fi
address=127.0.0.1
for ((i = 1; i <= $#; i++)); do [ "${!i}" = "--address" ] && { j=$((i + 1)); address=${!j}; }; done
[ "$address" = "0.0.0.0" ] && address=$(hostname -I 2>/dev/null | awk '{print $1}')
echo "play-web: open http://${address:-127.0.0.1}:$(cat "$portfile")/ (serving $root; Ctrl-C stops)"
wait "$server"
