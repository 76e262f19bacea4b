# shellcheck shell=bash disable=SC2154  # root, bin and kWait are the sourcing script's
# What the X benchmarks (frame_rate.sh, switch_latency.sh) share; source it once root, bin and
# kWait are set: a work folder (kept with VELMORA_BENCH_KEEP=1) cleaned up with every server and
# program at exit, a program started under the swap counter and waits on its live counts, the
# demo's start question answered, a program ended with Escape, time bounds scaled to the
# machine. Brings the X-session library and the swap log's readers.

# shellcheck source-path=SCRIPTDIR source=../scripts/x_session.sh
source "$root/scripts/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=swap_log.sh
source "$root/bench/swap_log.sh"

readonly kQuestion="Start FullScreen?"
readonly kDemoTitle=Velmora
counter="$bin/libswap_counter.so"
work=
app_pid=
# The demo's "every 500 ms" value is the fourth text of its frames: DrawFrame prints each label
# before its value, the last frame's readout first (render/frame.h).
readonly kWindowSlot=3

# scaled SECONDS: a bound of SECONDS on a quiet 8-core machine, grown where cores are few or
# busy (as the test harness scales its bounds), as a whole number.
scaled() {
  awk -v s="$1" -v cores="$(nproc)" -v load="$(cut -d ' ' -f 1 /proc/loadavg)" 'BEGIN {
    f = (8 / cores > 1 ? 8 / cores : 1) * (load / cores > 1 ? load / cores : 1)
    printf "%d\n", s * (f < 12 ? f : 12) + 0.999 }'
}
wait_bound=$(scaled "$kWait")  # seconds a window may take to appear or a program to end

# The fields of the swap counter's live counts (swap_counter.c, WriteProgress).
# shellcheck disable=SC2034  # some are read by the sourcing scripts only
readonly kSwaps=1 kCounted=2 kWindows=3 kSinceWindow=4 kKeys=5 kWindowTexts=6

# count LOG FIELD: the live count FIELD of the program writing LOG (0 before its first write).
count() { awk -v f="$2" '{ n = $f } END { print n + 0 }' "$1.progress" 2>/dev/null || echo 0; }
count_reached() { [ "$(count "$1" "$2")" -ge "$3" ]; }  # LOG FIELD AT_LEAST
# await_count LOG FIELD AT_LEAST SECONDS: waits until the count is AT_LEAST, while the program
# (app_pid) runs; 1 when it ended first or SECONDS passed.
await_count() {
  poll "$4" count_or_end "$1" "$2" "$3"
  count_reached "$1" "$2" "$3"
}
count_or_end() { count_reached "$1" "$2" "$3" || ! running "$app_pid"; }

readonly kSettleFrames=8  # frames a new window presents before the next key goes to it
readonly kKeyRetry=2      # seconds a held key may take to reach the program before another

# settled LOG WINDOWS: the program has made WINDOWS windows and presented kSettleFrames frames
# in the last.
settled() {
  awk -v w="$2" -v f="$kSettleFrames" '{ ok = $3 >= w && $4 >= f } END { exit !ok }' \
    "$1.progress" 2>/dev/null
}

# await_settled LOG WINDOWS: waits (wait_bound) until settled.
await_settled() { poll "$wait_bound" settled "$1" "$2"; }

# switch_by_f1 DISPLAY ID LOG: holds F1 on window ID until the program takes a key press (again
# while it has taken none kKeyRetry seconds after a press), then waits until the window made for
# the switch settled; 1 when either takes longer than wait_bound.
switch_by_f1() {
  local keys windows deadline=$((SECONDS + wait_bound))
  keys=$(count "$3" "$kKeys")
  windows=$(count "$3" "$kWindows")
  until count_reached "$3" "$kKeys" $((keys + 1)); do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    press "$1" "$2" F1
    await_count "$3" "$kKeys" $((keys + 1)) "$(scaled "$kKeyRetry")"
  done
  await_settled "$3" $((windows + 1))
}

# bench_begin NAME: makes the work folder and sets the traps that end the benchmark cleanly.
bench_begin() {
  work=$(mktemp -d "/tmp/velmora-$1.XXXXXX")
  trap bench_end EXIT
  trap 'exit 2' INT TERM
}

# shellcheck disable=SC2317  # run by the EXIT trap
bench_end() {
  stop_program "$app_pid"
  x_session_end
  if [ "${VELMORA_BENCH_KEEP:-0}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}

# press DISPLAY ID KEY: holds KEY on the window (xdotool's complaints about a window already
# gone go to a log).
press() { hold_key "$1" "$2" "$3" 2>>"$work/xdotool.log"; }

# launch_counted DISPLAY LOG PROGRAM [ARGS...]: starts PROGRAM from the build folder with the
# swap counter writing LOG; sets app_pid. The programs' output goes to programs.out.
launch_counted() {
  local display=$1 log=$2
  shift 2
  (cd "$bin" && DISPLAY=$display VELMORA_SWAP_LOG=$log VELMORA_SWAP_PROGRESS=$log.progress \
     VELMORA_SWAP_WARM_UP=$kWarmUp VELMORA_SWAP_SLOT=$kWindowSlot LD_PRELOAD=$counter exec "$@") \
    >>"$work/programs.out" 2>&1 &
  app_pid=$!
}

# answer_question DISPLAY KEY: answers the demo's start question with KEY (Escape is No, Return
# is Yes) and prints the demo window's id.
answer_question() {
  await_window "$1" "$kQuestion" "$wait_bound" >/dev/null || return 1
  answer_until "$1" "$kQuestion" "$2" "$kDemoTitle" "$wait_bound"
}

# end_by_escape DISPLAY ID: Escape, then the program's exit code; one still running wait_bound
# seconds later is stopped and ends with 1.
end_by_escape() {
  local code=1
  press "$1" "$2" Escape
  if await_exit "$app_pid" "$wait_bound"; then
    code=$x_session_code
  else
    echo "bench: the program did not end on Escape within ${wait_bound}s; stopped" >&2
  fi
  app_pid=
  return "$code"
}

# need_built PROGRAM...: dies unless every PROGRAM (a path) is there and executable.
need_built() {
  local program
  for program in "$@"; do [ -x "$program" ] || die "$program not built"; done
}
