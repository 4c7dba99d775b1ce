#!/usr/bin/env bash
# Instructions of one whole headless frame (logic and draw list, not rasterised) at home and in a
# game at stage 1 and stage 51: callgrind collects only inside the benchmark's StepHome or
# PlayFrame, and the total is divided by the number of frames it stepped. KEEP=dir keeps the
# callgrind files there (cg.home, cg.1, cg.51) for callgrind_annotate.
# Usage: bench/scripts/frame-instructions.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=${KEEP:-$tmp}
mkdir -p "$out"
for stage in home 1 51; do
    if [ "$stage" = home ]; then
        filter='BM_HomeFrameHeadless(/.*)?$' toggle='*StepHome*' label=home
    else
        filter="BM_GameFrameHeadless/stage:$stage(/.*)?$" toggle='*PlayFrame*' label="stage $stage"
    fi
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.$stage" --collect-atstart=no \
        --toggle-collect="$toggle" \
        "$build/bench/solo/solo_bench" --benchmark_filter="$filter" \
        --benchmark_min_time=1 >/dev/null 2>&1
    python3 - "$out/cg.$stage" "$label" <<'PY'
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
print(f"{sys.argv[2]}: {total / max(frames, 1) / 1e6:.3f} M instructions a frame ({frames} frames)")
PY
done
