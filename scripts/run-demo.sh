#!/usr/bin/env bash
# Builds the native demo and starts it from its build folder. Without a usable display it runs
# the demo for a few seconds in a private Xvfb instead: answers the start question with No
# (windowed), saves screenshots in shots/ (demo.png, and demo-help.png with H held), and ends
# the demo with Escape.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora -j "$(nproc)"
cd build/linux/bin

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec ./velmora
fi

echo "run-demo: no usable display (DISPLAY=${DISPLAY:-unset}); running the demo under Xvfb"
source "$root/scripts/xvfb.sh"
xvfb_start 1024x768x24
demo_pid=
finish() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  xvfb_stop
}
trap finish EXIT

# The id of the top-level window with this exact name, waiting up to 10 seconds for it.
# (SDL's message boxes are found in the window tree: their names are UTF-8 text.)
window_named() {
  local id tries
  for ((tries = 0; tries < 100; tries++)); do
    id=$(xwininfo -root -tree | awk -v name=" \"$1\": " 'index($0, name) { print $1; exit }')
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "run-demo: no window \"$1\" appeared" >&2
  return 1
}

./velmora &
demo_pid=$!
question=$(window_named "Start FullScreen?")
xdotool windowfocus "$question" key Escape  # No: windowed
demo_window=$(window_named Velmora)
sleep 3

mkdir -p "$root/shots"
import -window "$demo_window" "$root/shots/demo.png"
xdotool windowfocus "$demo_window" keydown h
sleep 1
import -window "$demo_window" "$root/shots/demo-help.png"
xdotool keyup h key Escape

for ((tries = 0; tries < 100; tries++)); do
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$demo_pid" 2>/dev/null; then
  echo "run-demo: the demo did not end on Escape; stopping it" >&2
  kill "$demo_pid"
fi
status=0
wait "$demo_pid" || status=$?
demo_pid=
echo "run-demo: the demo ended with exit code $status; screenshots: $root/shots/demo.png," \
  "$root/shots/demo-help.png"
