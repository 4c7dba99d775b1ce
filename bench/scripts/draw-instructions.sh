#!/usr/bin/env bash
# Instructions of one software-rendered game frame at 540 x 960 on one thread (steady state: the
# benchmark draws once before it measures): callgrind collects inside SoftwareRenderer::Render.
# Usage: bench/scripts/draw-instructions.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg" --collect-atstart=no \
    --toggle-collect='ob::SoftwareRenderer::Render(ob::DrawList const&, ob::Texture&)' \
    "$build/bench/solo/solo_bench" --benchmark_filter='BM_GameFrameDraw/threads:1$' \
    --benchmark_min_time=1 >/dev/null 2>&1
python3 - "$out/cg" <<'PY'
import re, sys
names, total, frames, cfn = {}, 0, 0, None
for line in open(sys.argv[1]):
    if line.startswith('summary:'):
        total = int(line.split()[1])
    m = re.match(r'(c?)fn=\((\d+)\)(?: (.*))?', line)
    if m:
        if m.group(3): names[m.group(2)] = m.group(3).strip()
        cfn = names.get(m.group(2), '') if m.group(1) else None
        continue
    if line.startswith('calls=') and cfn and cfn.startswith('ob::SoftwareRenderer::Render(ob::DrawList'):
        frames += int(line.split('=')[1].split()[0])
print(f"draw: {total / max(frames, 1) / 1e6:.1f} M instructions a frame ({frames} frames)")
PY
