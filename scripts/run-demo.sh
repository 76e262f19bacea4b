#!/usr/bin/env bash
# Installs what the demo needs (not what the tests need), builds the native demo and starts it
# from its build folder. Without a usable display it runs the demo for a few seconds in a
# private Xvfb instead: answers the start question with No (windowed), saves screenshots in
# shots/ (demo.png, and demo-help.png with H held), and ends the demo with Escape.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh demo
# The program alone: the tests need packages the demo does not install.
cmake --preset linux -DVELMORA_TESTS=OFF >/dev/null
cmake --build --preset linux --target velmora -j "$(nproc)"
cd build/linux/bin

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$root/scripts/x_session.sh"
if [ -n "${DISPLAY:-}" ] && server_answers "$DISPLAY"; then
  exec ./velmora
fi

readonly kWindowWait=10  # seconds for the question and the window to appear
readonly kExitWait=10    # seconds for the demo to end after Escape
readonly kRunning=3      # seconds the demo runs before the first screenshot
readonly kHelpShown=1    # seconds H is held before the second

echo "run-demo: no usable display (DISPLAY=${DISPLAY:-unset}); running the demo under Xvfb"
demo_pid=
finish() {
  stop_program "$demo_pid"
  x_session_end
}
trap finish EXIT
start_xvfb 1024x768x24

# await DISPLAY TITLE: the window's id, or a message and 1.
await() {
  await_window "$DISPLAY" "$1" "$kWindowWait" && return 0
  echo "run-demo: no window \"$1\" appeared" >&2
  return 1
}

./velmora &
demo_pid=$!
await "Start FullScreen?" >/dev/null
# No: windowed. Pressed again while the box stays, as one just mapped may miss the first press.
if ! demo_window=$(answer_until "$DISPLAY" "Start FullScreen?" Escape Velmora "$kWindowWait"); then
  echo "run-demo: no window \"Velmora\" appeared" >&2
  exit 1
fi
sleep "$kRunning"

mkdir -p "$root/shots"
screenshot "$DISPLAY" "$demo_window" "$root/shots/demo.png"
key_down "$DISPLAY" "$demo_window" h
sleep "$kHelpShown"
screenshot "$DISPLAY" "$demo_window" "$root/shots/demo-help.png"
key_up "$DISPLAY" h
hold_key "$DISPLAY" "$demo_window" Escape

if await_exit "$demo_pid" "$kExitWait"; then
  ending="ended with exit code $x_session_code"
else
  ending="did not end on Escape and was stopped"
fi
demo_pid=
echo "run-demo: the demo $ending; screenshots: $root/shots/demo.png, $root/shots/demo-help.png"
