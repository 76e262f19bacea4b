#!/usr/bin/env bash
# Checks of the X-session library as scripts/run-demo.sh and the benchmarks use it, under set
# -euo pipefail: an Xvfb comes up on the range and answers, a second one takes another display,
# and both are gone after x_session_end; openbox owns the screen until stop_wm; a window is
# found by its title, answered by a key until it goes, and shot at its size; await_exit gives a
# program's exit code, or stops one that outlasts its bound; stop_program ends a process that
# ignores TERM, its descendants, and a child it forks only when the TERM arrives (as SDL's
# message boxes do); poll keeps its bound. (The tests' own servers, managers and compositors
# are the pytest harness's, checked in tests/harness_test.) Prints one line a check; exits 1
# on any failure.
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

# exit_code CODE: await_exit gives the exit code of a program that ends within its bound.
exit_code() {
  bash -c "exit $1" &
  await_exit $! 5 && [ "$x_session_code" = "$1" ]
}

# outlasting_stopped: await_exit stops a program that outlasts its bound, and returns 1.
outlasting_stopped() {
  local pid
  sleep "$kMark" &
  pid=$!
  ! await_exit "$pid" 1 && ! running "$pid"
}

# another_display FIRST: a second Xvfb comes up beside the one on FIRST, on another display.
another_display() {
  start_xvfb 320x240x24 && [ "$DISPLAY" != "$1" ] && server_answers "$DISPLAY"
}

# openbox_owns DISPLAY: openbox owns the screen once started, and no more once stopped.
openbox_owns() {
  start_wm "$1" && wm_owns "$1" && stop_wm "$1" && ! wm_owns "$1"
}

readonly kBox="x_session box $$" kAfter="x_session after $$"
# box_answered DISPLAY: a box (xmessage, Return its default) found by its title and answered
# with Return is gone, and the window titled kAfter, up before it, is found.
box_answered() {
  DISPLAY=$1 xmessage -title "$kAfter" after >/dev/null 2>&1 &
  await_window "$1" "$kAfter" 10 >/dev/null || return 1
  DISPLAY=$1 xmessage -title "$kBox" -default okay box >/dev/null 2>&1 &
  await_window "$1" "$kBox" 10 >/dev/null &&
    answer_until "$1" "$kBox" Return "$kAfter" 10 >/dev/null &&
    ! find_window "$1" "$kBox" >/dev/null
}

# shot_sized DISPLAY FILE: the window titled kAfter shot into FILE, at the window's size.
shot_sized() {
  local id size
  id=$(find_window "$1" "$kAfter") && screenshot "$1" "$id" "$2" || return 1
  size=$(x_call "$1" xwininfo -id "$id" | awk '/Width:/ {w = $2} /Height:/ {print w "x" $2}')
  [ "$(identify -format '%wx%h' "$2")" = "$size" ]
}

report "poll gives up after its bound" poll_bound 1
report "a TERM-proof tree is stopped whole" stopped_within 4
report "await_exit gives the exit code" exit_code 3
report "await_exit stops a program past its bound" outlasting_stopped
report "Xvfb starts on the range" start_xvfb 320x240x24
display=$DISPLAY
report "the server answers" server_answers "$display"
report "a second Xvfb takes another display" another_display "$display"
report "openbox owns the screen until stopped" openbox_owns "$display"
report "a box is answered and the next window found" box_answered "$display"
shot=$(mktemp /tmp/x_session_shot.XXXXXX.png)
report "a window's screenshot has its size" shot_sized "$display" "$shot"
rm -f "$shot"
started=("${x_session_pids[@]}")
for pid in "${started[@]}"; do mapfile -t -O "${#started[@]}" started < <(descendants "$pid"); done
x_session_end
report "x_session_end leaves nothing running" all_ended "${started[@]}"
[ "$failures" -eq 0 ]
