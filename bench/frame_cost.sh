#!/usr/bin/env bash
# Instructions per frame of the demo's frame: runs frame_cost under valgrind's callgrind,
# drawing N frames (first argument, 50 by default) in an offscreen 800 x 600 context after a
# few warm-up frames, collecting only in those N, and prints the inclusive instruction counts
# of DrawFrame alone and of DrawFrame with glFinish (the software rasteriser's work), each
# divided by N.
# Usage: bench/frame_cost.sh [frames] [build folder, build/linux by default]
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-50}
bin=${2:-build/linux}/bin/frame_cost
[ -x "$bin" ] || { echo "frame_cost.sh: $bin not built" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# llvmpipe rasterises in the calling thread, so glFinish carries the rasterising.
LP_NUM_THREADS=0 valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
  --collect-atstart=no --toggle-collect='DrawFinishedFrames(int)' \
  "$bin" "$frames" >"$out/log" 2>&1 || { cat "$out/log" >&2; exit 1; }

# The inclusive Ir of one function, from callgrind_annotate's inclusive listing.
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.out" 2>/dev/null |
    awk -v name="$1" '!found && $0 ~ name { gsub(",", "", $1); print $1; found = 1 }'
}
frame=$(inclusive ':DrawFrame\\(\\)')
finished=$(inclusive ':DrawFinishedFrames\\(int\\)')
if [ -z "$frame" ] || [ -z "$finished" ]; then
  echo "frame_cost.sh: no counts found" >&2
  exit 1
fi
echo "frames: $frames"
echo "instructions per frame, DrawFrame: $((frame / frames))"
echo "instructions per frame, DrawFrame and glFinish: $((finished / frames))"
