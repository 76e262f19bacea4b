# shellcheck shell=bash disable=SC2154  # root, bin and kWait are the sourcing script's
# What the X benchmarks (frame_rate.sh, switch_latency.sh) share; source it once root, bin and
# kWait are set: a work folder (kept with VELMORA_BENCH_KEEP=1) cleaned up with every server and
# program at exit, a program started under the swap counter, the demo's start question
# answered, a program ended with Escape. Brings the X-session library and the swap log's readers.

# shellcheck source-path=SCRIPTDIR source=../scripts/x_session.sh
source "$root/scripts/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=swap_log.sh
source "$root/bench/swap_log.sh"

readonly kQuestion="Start FullScreen?"
readonly kDemoTitle=Velmora
counter="$bin/libswap_counter.so"
work=
app_pid=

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
  (cd "$bin" && DISPLAY=$display VELMORA_SWAP_LOG=$log LD_PRELOAD=$counter exec "$@") \
    >>"$work/programs.out" 2>&1 &
  app_pid=$!
}

# answer_question DISPLAY KEY: answers the demo's start question with KEY (Escape is No, Return
# is Yes) and prints the demo window's id.
answer_question() {
  local box
  box=$(await_window "$1" "$kQuestion" "$kWait") || return 1
  answer_until "$1" "$box" "$2" "$kDemoTitle" "$kWait"
}

# end_by_escape DISPLAY ID: Escape, then the program's exit code; one still running kWait
# seconds later is stopped and ends with 1.
end_by_escape() {
  local code=1
  press "$1" "$2" Escape
  if await_exit "$app_pid" "$kWait"; then
    code=$x_session_code
  else
    echo "bench: the program did not end on Escape within ${kWait}s; stopped" >&2
  fi
  app_pid=
  return "$code"
}

# need_built PROGRAM...: dies unless every PROGRAM (a path) is there and executable.
need_built() {
  local program
  for program in "$@"; do [ -x "$program" ] || die "$program not built"; done
}
