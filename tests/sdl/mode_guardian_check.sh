#!/usr/bin/env bash
# The display mode's guardian, on a real Xorg server whose mode can change (the dummy driver,
# 1920 x 1080 at 24 bits, 800 x 600 listed): while the program runs fullscreen at 800 x 600, a
# SIGKILL, an X fault and two end signals at once each leave the screen at 1920 x 1080 again
# and no process of the program behind; going back to a window ends the guardian at once.
# Prints one line per check; exits 1 if any failed, 77 (skipped) without root or Xorg's dummy
# driver, which Xvfb cannot stand in for (it lists one mode only).
#
#   tests/sdl/mode_guardian_check.sh VELMORA X_OTHER_CLIENT
#
# The server takes the first free display of XVFB_DISPLAYS ("FIRST LAST").
set -uo pipefail

velmora=$(realpath "$1")
other_client=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/x_session.sh
source "$root/scripts/x_session.sh"

readonly kDesktop=1920x1080
readonly kFullscreen=800x600
readonly kAppearWait=30  # the start question or the window to appear, seconds
readonly kEndWait=10     # the program to end, or the mode to come back, seconds
readonly kSkipped=77

if [ "$(id -u)" != 0 ] || ! [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
  echo "skipped: Xorg's dummy driver needs root and xserver-xorg-video-dummy"
  exit "$kSkipped"
fi

work=$(mktemp -d /tmp/velmora-guardian.XXXXXX)
app_pid=
window=
why=
guardian_pid=
guardian_lingered=
failed=0

cleanup() {
  stop_program "$app_pid"
  x_session_end
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# The mode the screen's output shows, and whether it is SIZE.
mode() { display_mode "$DISPLAY"; }
at_mode() { mode_is "$DISPLAY" "$1"; }

report() {  # NAME [WHY]: one line; a reason makes it a failure
  if [ $# -eq 1 ]; then
    echo "pass: $1"
  else
    echo "FAIL: $1: $2"
    sed 's/^/    program: /' "$work/log"
    failed=$((failed + 1))
  fi
}

# start_fullscreen: starts the program, answers Yes, and waits for its 800 x 600 window and
# its guardian (a child of its own); sets app_pid, window and guardian_pid, or sets why and
# returns 1.
start_fullscreen() {
  local box
  (cd "$(dirname "$velmora")" && exec "$velmora") >"$work/log" 2>&1 &
  app_pid=$!
  why="no start question within ${kAppearWait}s"
  box=$(await_window "$DISPLAY" "Start FullScreen?" "$kAppearWait") || return 1
  why="no window within ${kAppearWait}s of answering Yes"
  window=$(answer_until "$DISPLAY" "$box" Return Velmora "$kAppearWait") || return 1
  why="the mode is $(mode), not $kFullscreen"
  poll "$kEndWait" at_mode "$kFullscreen" || return 1
  why="no guardian"
  guardian_pid=$(pgrep -P "$app_pid") || return 1
}

# check NAME ACTION CODE: fullscreen, ACTION, then the program ends with CODE (any code for
# "any"), the mode comes back and neither the program nor its guardian is left.
check() {
  local name=$1 action=$2 code=$3
  if ! start_fullscreen; then
    report "$name" "$why"
  else
    $action
    if ! await_exit "$app_pid" "$kEndWait"; then
      report "$name" "still running after ${kEndWait}s"
    elif [ "$code" != any ] && [ "$x_session_code" != "$code" ]; then
      report "$name" "exit code $x_session_code, not $code"
    elif ! poll "$kEndWait" at_mode "$kDesktop"; then
      report "$name" "the screen stayed at $(mode)"
    elif ! poll 2 ended "$guardian_pid"; then
      report "$name" "the guardian was left"
    else
      report "$name"
    fi
  fi
  stop_program "$app_pid"
  app_pid=
  # A failed check may leave the mode changed; the next starts from the desktop's again.
  command -v xrandr >/dev/null && x_call "$DISPLAY" xrandr -s "$kDesktop" 2>/dev/null
}

sigkill() { kill -KILL "$app_pid"; }
two_signals() { kill -TERM "$app_pid" && kill -TERM "$app_pid"; }
x_fault() { "$other_client" destroy "$window"; }
# F1 puts the mode back itself: the guardian ends then, while the program goes on in a window.
back_to_window() {
  local framed
  hold_key "$DISPLAY" "$window" F1
  poll "$kEndWait" ended "$guardian_pid" || guardian_lingered=1
  framed=$(await_window "$DISPLAY" Velmora "$kAppearWait") && hold_key "$DISPLAY" "$framed" Escape
}

# A guardian killed by someone else: the program's word to it at F1 goes into a closed pipe,
# which must not end the program.
guardian_killed() {
  local framed
  kill -KILL "$guardian_pid"
  poll "$kEndWait" ended "$guardian_pid" || return
  hold_key "$DISPLAY" "$window" F1
  framed=$(await_window "$DISPLAY" Velmora "$kAppearWait") && hold_key "$DISPLAY" "$framed" Escape
}

# A guardian killed by someone else is started again, so that the program killed after it still
# leaves the desktop's mode behind.
new_guardian() { local g; g=$(pgrep -P "$app_pid" -x mode-guardian) && [ "$g" != "$1" ]; }
guardian_then_program() {
  local old=$guardian_pid
  kill -KILL "$old"
  poll "$kEndWait" ended "$old" && poll "$kEndWait" new_guardian "$old" || return
  guardian_pid=$(pgrep -P "$app_pid" -x mode-guardian)
  kill -KILL "$app_pid"
}

# The guardian is started by its name alone: pkill and killall, which match the kernel's
# process name, never take it for the program; an environment variable makes no guardian.
guardian_named() {
  [ "$(cat "/proc/$guardian_pid/comm" 2>/dev/null)" = mode-guardian ] || guardian_misnamed=1
  hold_key "$DISPLAY" "$window" Escape
}
guardian_misnamed=
version=$(VELMORA_MODE_GUARDIAN=3 "$velmora" --version 3</dev/null 2>&1)
if [ "$version" = "velmora $(cd "$root" && sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ]; then
  report "a start with VELMORA_MODE_GUARDIAN set is the program"
else
  report "a start with VELMORA_MODE_GUARDIAN set is the program" "--version said '$version'"
fi

start_xorg || { echo "FAIL: no Xorg server came up"; exit 1; }
check "SIGKILL while fullscreen" sigkill any
check "two SIGTERMs at once while fullscreen" two_signals any
check "X fault while fullscreen (window destroyed): exit 1" x_fault 1
check "F1 back to a window, then Escape: exit 0" back_to_window 0
check "guardian killed, then F1 to a window and Escape: exit 0" guardian_killed 0
check "guardian killed, then the program killed" guardian_then_program any
check "the guardian named mode-guardian, Escape: exit 0" guardian_named 0
if [ -n "$guardian_misnamed" ]; then
  report "the guardian's process name is mode-guardian" "it is not"
else
  report "the guardian's process name is mode-guardian"
fi
if [ -n "$guardian_lingered" ]; then
  report "F1 back to a window ends the guardian" "it ran on beside the window"
else
  report "F1 back to a window ends the guardian"
fi

[ "$failed" -eq 0 ]
