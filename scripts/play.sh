#!/usr/bin/env bash
# Sets up the machine, builds the game in release mode and starts it.
# Extra arguments go to the game (for example: --headless, --gallery).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orbit-breaker
exec build/release/src/app/orbit-breaker "$@"
