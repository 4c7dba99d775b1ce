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
  if [[ $preset == debug ]]; then
    # The window tests need a display: give the debug pass a virtual one (the sanitizer pass
    # skips them, since Mesa's own allocations are not ours to check).
    xvfb-run -a ctest --preset "$preset" -j "$jobs"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done
# The browser build (its library prefix is cached in the user's cache folder) and its
# end-to-end tests in headless Chromium, once.
echo "== web: build and browser tests" >&2
scripts/web.sh -j "$jobs"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/
