#!/usr/bin/env bash
# Builds the browser's realtime client with em++ into a probe page, serves it with
# `orbit-server --web-root` and opens it in headless Chromium: two clients of the page connect,
# match, exchange a reliable event, and one rejoins and gets what it missed (tools/webprobe).
#   scripts/check-web-client.sh [BUILD_DIR]   (default build/debug: where orbit-server is)
# Without Chromium it stops after the compile check. Exit 0 when everything asked passed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/debug}
command -v em++ >/dev/null || { echo "check-web-client: em++ is missing (scripts/setup.sh installs emscripten)" >&2; exit 1; }
out=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$out"
}
trap cleanup EXIT
src=(tools/webprobe/RealtimeProbe.cpp
     src/platform/services/RealtimeBrowserClient.cpp src/platform/services/RealtimeProtocolClient.cpp
     src/protocol/Messages.cpp src/protocol/WireReader.cpp src/protocol/WireWriter.cpp src/platform/core/Log.cpp)
(cd "$root" && em++ -std=c++20 -O1 -Wall -Wextra -Werror -Wno-missing-field-initializers -fexceptions -Isrc \
  "${src[@]}" -lwebsocket.js -sEXIT_RUNTIME=0 -o "$out/probe.js")
printf '<!doctype html><html><head><title>RUNNING</title></head><body><script src="probe.js"></script></body></html>\n' \
  >"$out/index.html"
echo "check-web-client: the browser client compiles and links with em++"
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ]; then echo "check-web-client: no Chromium: the page was not run"; exit 0; fi
server="$build/server/orbit-server"
[ -x "$server" ] || { echo "check-web-client: $server is not built" >&2; exit 1; }
"$server" --port 0 --port-file "$out/port" --web-root "$out" --ranking-file "" --app-id orbit-breaker \
  --grace-ms 10000 --log-level warn >"$out/server.log" 2>&1 &
pid=$!
for _ in $(seq 100); do [ -s "$out/port" ] && break; sleep 0.05; done
port=$(cat "$out/port")
# The page prints its outcome to the console; the browser's log carries it.
"$chromium" --headless --no-sandbox --disable-gpu --user-data-dir="$out/profile" --remote-debugging-port=0 \
  --enable-logging=stderr --v=0 "http://127.0.0.1:$port/" >"$out/chromium.log" 2>&1 &
browser=$!
verdict=""
for _ in $(seq 300); do
  verdict=$(grep -o '\(PASS\|FAIL\)[^"]*' "$out/chromium.log" | head -1 || true)
  [ -n "$verdict" ] && break
  sleep 0.1
done
kill "$browser" 2>/dev/null || true
wait "$browser" 2>/dev/null || true
echo "check-web-client: page says: ${verdict:-nothing in 30 s}"
case "$verdict" in PASS*) exit 0 ;; *) tail -20 "$out/chromium.log" "$out/server.log" >&2; exit 1 ;; esac
