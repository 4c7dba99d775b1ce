#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite:
# first a debug build, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
for preset in debug asan; do
  echo "== $preset: configure and build" >&2
  cmake --preset "$preset" -DOB_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests" >&2
  ctest --preset "$preset" -j "$jobs"
done
