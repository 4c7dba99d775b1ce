#!/usr/bin/env bash
# Instructions of one whole headless game frame (logic and draw list, not rasterised) at stage 1 and stage 51:
# callgrind collects only inside the benchmark's PlayFrame, and the total is divided by the
# number of frames it stepped.
# Usage: bench/scripts/frame-instructions.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for stage in 1 51; do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.$stage" --collect-atstart=no \
        --toggle-collect='*PlayFrame*' \
        "$build/bench/solo/solo_bench" --benchmark_filter="BM_GameFrameHeadless/stage:$stage\$" \
        --benchmark_min_time=1 >/dev/null 2>&1
    python3 - "$out/cg.$stage" "$stage" <<'PY'
import re, sys
names, total, frames, cfn = {}, 0, 0, None
for line in open(sys.argv[1]):
    if line.startswith('summary:') or line.startswith('totals:'):
        total = int(line.split()[1])
    m = re.match(r'(c?)fn=\((\d+)\)(?: (.*))?', line)
    if m:
        if m.group(3): names[m.group(2)] = m.group(3).strip()
        cfn = names.get(m.group(2), '') if m.group(1) else None
        continue
    if line.startswith('calls=') and cfn == 'ob::Engine::Step(double)':
        frames += int(line.split('=')[1].split()[0])
    cfn = None if not line.startswith('calls=') else cfn
print(f"stage {sys.argv[2]}: {total / max(frames, 1) / 1e6:.3f} M instructions a frame ({frames} frames)")
PY
done
