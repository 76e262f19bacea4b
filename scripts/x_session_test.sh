#!/usr/bin/env bash
# Checks of the X-session library as its callers use it, under set -euo pipefail: a server and
# a window manager come up, a manager that has gone is told from one that runs, the real Xorg
# server lists and switches its modes, every window manager and weston come up, and all are
# gone after x_session_end; stop_program ends a process that ignores TERM, its descendants, and
# a child it forks only when the TERM arrives (as SDL's message boxes do); poll keeps its bound.
# Prints one line a check; exits 1 on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source scripts/x_session.sh
trap x_session_end EXIT

failures=0
report() {  # NAME COMMAND...
  local name=$1
  shift
  if "$@"; then
    echo "PASS  x_session $name"
  else
    echo "FAIL  x_session $name"
    failures=$((failures + 1))
  fi
}

# A process that ignores TERM with a child that does too; on TERM it forks one more, like
# SDL's box, and waits for it. The sleeps are told apart by their length.
stubborn() {
  bash -c "trap '' TERM; sleep $kMark" &
  trap 'bash -c "trap \"\" TERM; sleep $kMark" & wait' TERM
  wait
}
readonly kMark=61.$$

# stopped_within SECONDS: a stubborn tree is stopped whole within SECONDS.
stopped_within() {
  local pid start
  stubborn &
  pid=$!
  sleep 0.3
  start=$(now_us)
  stop_program "$pid" 1
  ! pgrep -f "sleep $kMark" >/dev/null && ! running "$pid" &&
    [ $(($(now_us) - start)) -lt $(($1 * 1000000)) ]
}

# poll_bound SECONDS: a poll that never succeeds gives up after SECONDS, not much later.
poll_bound() {
  local start elapsed
  start=$(now_us)
  if poll "$1" false; then return 1; fi
  elapsed=$(($(now_us) - start))
  [ "$elapsed" -ge $(($1 * 1000000)) ] && [ "$elapsed" -lt $(($1 * 1000000 + 500000)) ]
}

wm_gone() { ! wm_owns "$1"; }

report "poll gives up after its bound" poll_bound 1
report "a TERM-proof tree is stopped whole" stopped_within 4
report "Xvfb starts on the range" start_xvfb 320x240x24
display=$DISPLAY
report "the server answers" server_answers "$display"
report "openbox owns the screen" start_wm "$display" openbox
stop_wm "$display"
# The server is kept from resetting, so the root window still names the manager's check window.
report "a window manager that has gone owns nothing" wm_gone "$display"
report "openbox owns the screen again" start_wm "$display" openbox

# xorg_desktop: the real server is at its desktop mode with 800 x 600 listed, and RandR switches
# it there and back as a program's display change does.
xorg_desktop() {
  mode_is "$1" "$kXorgDesktop" && lists_mode "$1" 800x600 && lists_mode "$1" 1024x768 &&
    x_call "$1" xrandr -s 800x600 && mode_is "$1" 800x600 &&
    x_call "$1" xrandr -s "$kXorgDesktop" && mode_is "$1" "$kXorgDesktop"
}

# each_wm DISPLAY: every window manager owns the screen in turn, and is gone once stopped.
each_wm() {
  local wm tree
  for wm in fluxbox icewm xfwm4; do
    start_wm "$1" "$wm" || return 1
    tree=("${x_session_wms[$1]}")
    mapfile -t -O 1 tree < <(descendants "${tree[0]}")
    stop_wm "$1"
    ! wm_owns "$1" && all_ended "${tree[@]}" || return 1
  done
}

# weston_up HOST: weston's Wayland socket and its XWayland display both answer.
weston_up() {
  start_weston "$1" 640x480 && [ -S "$weston_socket" ] && server_answers "$weston_display"
}

report "Xorg (dummy driver) starts on the range" start_xorg
xorg=$DISPLAY
report "Xorg is at $kXorgDesktop, lists 800x600 and 1024x768, and switches" xorg_desktop "$xorg"
report "fluxbox, icewm and xfwm4 own the screen in turn" each_wm "$xorg"
report "weston with XWayland comes up on an Xvfb" weston_up "$display"
started=("${x_session_pids[@]}" "${x_session_wms[@]}")
for pid in "${started[@]}"; do mapfile -t -O "${#started[@]}" started < <(descendants "$pid"); done
x_session_end
report "x_session_end leaves nothing running" all_ended "${started[@]}"
[ "$failures" -eq 0 ]
