#!/usr/bin/env bash
# Checks of the X-session library as scripts/run-demo.sh uses it, under set -euo pipefail: an
# Xvfb comes up on the range and answers, and is gone after x_session_end; stop_program ends a
# process that ignores TERM, its descendants, and a child it forks only when the TERM arrives
# (as SDL's message boxes do); poll keeps its bound. (The tests' own servers, managers and
# compositors are the pytest harness's, checked in tests/harness_test.) Prints one line a
# check; exits 1 on any failure.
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

report "poll gives up after its bound" poll_bound 1
report "a TERM-proof tree is stopped whole" stopped_within 4
report "Xvfb starts on the range" start_xvfb 320x240x24
display=$DISPLAY
report "the server answers" server_answers "$display"
started=("${x_session_pids[@]}")
for pid in "${started[@]}"; do mapfile -t -O "${#started[@]}" started < <(descendants "$pid"); done
x_session_end
report "x_session_end leaves nothing running" all_ended "${started[@]}"
[ "$failures" -eq 0 ]
