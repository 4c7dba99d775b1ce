#!/usr/bin/env bash
# Builds orbit-server (release) and starts it for versus matches: by default on 127.0.0.1:7350
# with the application id the game uses when it has no settings. Extra arguments go to the
# server, for example: --address 0.0.0.0 (a local network), --port 7351, --log-level debug.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orbit-server
exec build/release/server/orbit-server --settings server/orbit-server.example.json "$@"
