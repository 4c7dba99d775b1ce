#!/usr/bin/env bash
# Cuts the baked pictures of an asset folder to 256-colour palettes (Debian's pngquant), in
# place, for the browser build's smaller download: about 60 % fewer bytes, no visible change at
# the sizes the game draws them. The crack masks are left exact, since their two halves must
# cover the square exactly once. A picture that would lose too much, or grow, is kept as it is.
#   quantize_pngs.sh ASSET_DIR [JOBS]
set -euo pipefail
dir=${1:?usage: quantize_pngs.sh ASSET_DIR [JOBS]}
jobs=${2:-4}
command -v pngquant >/dev/null || { echo "quantize_pngs: pngquant is missing (scripts/setup.sh)" >&2; exit 1; }
find "$dir/Sprites" -name '*.png' ! -name '*Mask*' -print0 | sort -z |
  xargs -0 -P "$jobs" -n 1 sh -c '
    pngquant --quality=70-95 --speed 5 --skip-if-larger --strip --force --ext .png -- "$1"
    rc=$?
    # 98: it would grow, 99: it would lose too much; both keep the original.
    [ $rc -eq 0 ] || [ $rc -eq 98 ] || [ $rc -eq 99 ] || { echo "quantize_pngs: $1 failed ($rc)" >&2; exit 255; }
  ' sh
