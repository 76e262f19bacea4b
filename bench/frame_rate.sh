#!/usr/bin/env bash
# The frame rate, counted from outside. In one X server (Xvfb, 1024 x 768 x 24, so every
# 800 x 600 window lies whole on the screen) it runs in turn, ROUNDS times: the native demo as
# shipped, same_work (the GL calls of one demo frame and nothing else) on glibc's allocator
# defaults, same_work_alloc (the same with the allocator set up as the program sets it) and
# clear_swap (clear and swap only); the first three in the opposite order every other round, so
# the shared machine's load falls on each alike. Each run lasts until the program has presented
# FRAMES-PER-RUN frames after the first kWarmUp seconds, however long that takes on the machine
# (bounded: kSlowestRate frames a second on a quiet 8-core machine, the bound scaled to the
# cores and load there are). The swap counter library (LD_PRELOAD) counts the frames each
# really presents and samples its processor time, minor page faults and peak resident size.
# Prints each program's frames per second, processor time and page faults per frame and peak
# resident size (median and range), and the ratios of the rounds' runs, median
# and range: demo / same_work (goals: frames per second >= 1.3, processor time per frame
# <= 0.85, resident size <= 1.5: the program's allocator set-up pays) and demo / same_work_alloc
# (goal: frames per second >= 0.97: nothing else around the GL work costs time). Verdicts need
# kVerdictRounds rounds; a briefer run prints the figures only. Then the demo's own "every
# 500 ms" readout read back from screenshots, each once the demo printed two more averaging
# windows (or a steady rate kept the text), against the rate counted over the same averaging
# window (must agree within 2%), the start-up time (process start to the first presented
# frame, the time the start question waits for its answer left out) and the F1 switch time (key
# sent to the first frame in the new mode, on an 800 x 600 x 16 server, where the fullscreen
# mode is granted), each the median of the rounds.
#
#   bench/frame_rate.sh [FRAMES-PER-RUN (2000, at least kFewestFrames)] [ROUNDS (5)]
#
# Uses build/linux/bin (or VELMORA_BENCH_BIN) and the first two free X displays of
# VELMORA_BENCH_DISPLAYS ("FIRST LAST", default "71 79"). Exits 1 when a program cannot be run
# or measured (ends with an error, or presents too few frames within its bound), or when the
# readout disagrees; a missed goal is reported, not failed (the machine is shared).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VELMORA_BENCH_BIN:-$root/build/linux/bin}
frames=${1:-2000}
rounds=${2:-5}
wide=    # 1024 x 768 x 24
small=   # 800 x 600 x 16
readonly kReadoutShots=3    # screenshots of the readout per demo run
readonly kAgreement=2       # percent the readout may differ from the counted rate
readonly kWait=20           # seconds any window may take to appear or a program to end
readonly kFewestFrames=240  # frames a run needs to be costed (15 usage samples)
readonly kSlowestRate=50    # frames per second the slowest program keeps up on 8 quiet cores
readonly kShotWindows=2     # averaging windows the demo prints between readout screenshots
readonly kWindowsWait=2     # seconds (scaled) they may take: a steady rate keeps its text
readonly kAveragingWindow=0.5  # seconds: the demo's averaging window ends once longer than this
readonly kLongestWindow=0.75   # seconds: a longer one is two windows that showed the same text
readonly kWindowRow=1       # the text grid's row of the "every 500 ms" readout
readonly kValueColumn=27    # the column where its value starts

# shellcheck source-path=SCRIPTDIR source=bench_session.sh
source "$root/bench/bench_session.sh"
bench_begin bench
export XVFB_DISPLAYS=${VELMORA_BENCH_DISPLAYS:-71 79}
# glibc's defaults are the defaults: the caller's own allocator settings would reach every run.
unset GLIBC_TUNABLES "${!MALLOC_@}"

die() { echo "frame_rate: $*" >&2; exit 1; }
[[ $frames =~ ^[0-9]+$ ]] || die "FRAMES-PER-RUN must be a whole number"
((frames >= kFewestFrames)) || frames=$kFewestFrames
run_bound=$(scaled $((kWait + frames / kSlowestRate)))  # seconds a run may take

# windows LOG: one line per averaging window the demo showed, "END_NS TEXT COUNTED": when its
# "every 500 ms" value (the fourth text of a frame, as the swap counter logged it) changed to
# TEXT, and the rate counted over the same frames, from the frame where the value changed before
# to this one (frames presented between them / seconds between the two prints). COUNTED is
# "-" where that is not one window: the first (it began when the window opened), and any whose
# neighbour showed the same text (the change hides the boundary, so two windows ran together).
windows() {
  awk -v shortest="$kAveragingWindow" -v longest="$kLongestWindow" -v slot="$kWindowSlot" '
    BEGIN { n = 0; frames = 0 }
    $1 == "swap" { frames++ }
    $1 == "text" && $2 == slot { end[n] = $3; text[n] = $4; first[n] = frames; n++ }
    END {
      for (i = 0; i < n; i++) {
        c = "-"
        # text 0 is the "0." of the first frame, and window 1 began when the window opened. The
        # texts are logged as they are printed, right after the averaging clock was read, so
        # their stamps bound the window more closely than the swaps do.
        if (i > 1) {
          seconds = (end[i] - end[i - 1]) / 1e9
          if (seconds > shortest && seconds < longest)
            c = sprintf("%.2f", (first[i] - first[i - 1]) / seconds)
        }
        print end[i], text[i], c
      }
    }' "$1"
}

# shown_window WINDOWS FROM_NS TO_NS TEXT: the line of WINDOWS a screenshot taken between
# FROM_NS and TO_NS that reads TEXT shows (the window current at FROM_NS or one ending by TO_NS).
shown_window() {
  awk -v from="$2" -v to="$3" -v want="$4" '
    $1 <= from { current = $0; next }
    $1 <= to { later = later "\n" $0 }
    END { print current later }' "$1" | awk -v want="$4" '$2 == want { print; found = 1; exit }
                                                         END { exit !found }'
}

# switch_time LOG KEY_NS: ms from KEY_NS to the first swap after the last window the switch made.
switch_time() {
  awk -v key="$2" '
    $1 == "window" && $2 > key && !done {made = $2}
    $1 == "swap" && made && $2 > made && !done {printf "%.0f\n", ($2 - key) / 1e6; done = 1}
    END { if (!done) exit 1 }' "$1"
}


read_value() {  # SCREENSHOT: the "every 500 ms" value as printed
  convert "$1" -depth 8 "$1.ppm" &&
    python3 "$root/bench/read_readout.py" "$1.ppm" "$work/sheet.ppm" "$kWindowRow" "$kValueColumn"
}

# --- the runs ----------------------------------------------------------------------------------

# await_frames LOG NAME: waits until the program has presented the run's frames.
await_frames() {
  await_count "$1" "$kCounted" "$frames" "$run_bound" ||
    die "$2 presented $(count "$1" "$kCounted") of $frames frames within ${run_bound}s"
}

# loop_run NAME ROUND PROGRAM [ARGUMENTS...]: PROGRAM BOUND ARGUMENTS, ended (TERM, which SDL
# hands it as a quit) once it has presented the run's frames.
loop_run() {
  local log="$work/$1-$2.log"
  launch_counted "$wide" "$log" "./$3" "$run_bound" "${@:4}"
  await_frames "$log" "$1"
  kill -TERM "$app_pid"
  await_exit "$app_pid" "$wait_bound" || die "$1 did not end on TERM within ${wait_bound}s"
  app_pid=
  [ "$x_session_code" = 0 ] ||
    die "$1 failed (see its output: $(tail -n 3 "$work/programs.out"))"
  run_figures "$log" >>"$work/$1.figures" || die "$1 presented too few frames to cost"
}

demo_run() {  # ROUND
  local log="$work/demo-$1.log" window clean_end shot shown counted line i
  launch_counted "$wide" "$log" ./velmora
  window=$(answer_question "$wide" Escape) || die "the demo did not open its window"
  await_frames "$log" demo  # counted like the loops, before any screenshot
  clean_end=$(now_ns)
  local before=() after=() shots=() printed
  for ((i = 1; i <= kReadoutShots; i++)); do
    printed=$(($(count "$log" "$kWindowTexts") + kShotWindows))
    await_count "$log" "$kWindowTexts" "$printed" "$(scaled "$kWindowsWait")"
    running "$app_pid" || die "the demo ended before its readout was taken"
    shot="$work/readout-$1-$i.png"
    before+=("$(now_ns)")
    screenshot "$wide" "$window" "$shot"
    after+=("$(now_ns)")
    shots+=("$shot")
  done
  end_by_escape "$wide" "$window" || die "the demo ended with exit code $?"
  run_figures "$log" "$clean_end" >>"$work/demo.figures" || die "the demo presented too few frames"
  startup "$log" 0 >>"$work/startup.ms" || die "no first frame in the demo's log"
  windows "$log" >"$work/windows-$1"
  awk '$3 != "-" { print $2, $3 }' "$work/windows-$1" >>"$work/window-readouts"
  for ((i = 0; i < kReadoutShots; i++)); do
    if ! shown=$(read_value "${shots[i]}") || [ -z "$shown" ]; then
      echo "screenshot $((i + 1)) of round $1 could not be read"
      continue
    fi
    if line=$(shown_window "$work/windows-$1" "${before[i]}" "${after[i]}" "$shown"); then
      read -r _ _ counted <<<"$line"
      echo "$shown $counted" >>"$work/readouts"
    else
      echo "screenshot $((i + 1)) of round $1 reads \"$shown\", which the demo did not print then"
      echo "$shown unprinted" >>"$work/readouts"
    fi
  done
}

switch_run() {  # ROUND
  local log="$work/switch-$1.log" window to_full to_window
  launch_counted "$small" "$log" ./velmora
  window=$(answer_question "$small" Escape) || die "the demo did not open its window on $small"
  await_settled "$log" 1 || die "the demo presented no frames on $small"
  to_full=$(now_ns)
  switch_by_f1 "$small" "$window" "$log" || die "no settled window after F1"
  window=$(await_window "$small" "$kDemoTitle" "$wait_bound") || die "no window after F1"
  to_window=$(now_ns)
  switch_by_f1 "$small" "$window" "$log" || die "no settled window after the second F1"
  window=$(await_window "$small" "$kDemoTitle" "$wait_bound") || die "no window after the second F1"
  end_by_escape "$small" "$window" || die "the demo ended with exit code $?"
  switch_time "$log" "$to_full" >>"$work/to-full.ms" || die "no frame after F1 to fullscreen"
  switch_time "$log" "$to_window" >>"$work/to-window.ms" || die "no frame after F1 to a window"
}

need_built "$bin/velmora" "$bin/same_work" "$bin/clear_swap"
[ -f "$counter" ] || die "$counter not built"
[ -f "$bin/data/font.bmp" ] || die "$bin/data/font.bmp missing"
convert "$bin/data/font.bmp" -depth 8 "$work/sheet.ppm" || die "cannot read the font sheet"

start_xvfb 1024x768x24 || die "no X server"
wide=$DISPLAY
start_xvfb 800x600x16 || die "no X server"
small=$DISPLAY
echo "frame_rate: $rounds rounds of $frames frames per program at 800 x 600 (Xvfb $wide)," \
  "llvmpipe; runs bounded at ${run_bound}s on $(nproc) cores"
# run NAME ROUND: one counted run of the program NAME stands for.
run() {
  case $1 in
    demo) demo_run "$2" ;;
    same_work_alloc) loop_run "$1" "$2" same_work --program-allocator ;;
    *) loop_run "$1" "$2" "$1" ;;
  esac
}

echo "load: $(uptime | sed 's/.*load/load/')"
for ((round = 1; round <= rounds; round++)); do
  order=(demo same_work same_work_alloc)
  ((round % 2)) || order=(same_work_alloc same_work demo)
  for program in "${order[@]}" clear_swap; do run "$program" "$round"; done
  switch_run "$round"
done

echo "load at the end of the runs: $(uptime | sed 's/.*load/load/')"
echo "same_work: glibc's allocator defaults; same_work_alloc: set up as the program sets it"
figures_table demo same_work same_work_alloc clear_swap
ratio_lines demo same_work "demo / same_work" 1.3 0.85 1.5
ratio_lines demo same_work_alloc "demo / same_work_alloc" 0.97
ratio_lines same_work clear_swap "same_work / clear_swap"

# agreement FILE WHAT: FILE holds "TEXT COUNTED" lines; prints the worst and median deviation
# and fails beyond the limit or when a screenshot showed a text the demo did not print.
agreement() {
  local deviations
  deviations=$(awk '$2 != "-" && $2 != "unprinted" {
                      d = 100 * ($1 - $2) / $2; printf "%.3f %s %s\n", (d < 0 ? -d : d), $1, $2 }' "$1" |
               sort -n)
  awk -v limit="$kAgreement" -v what="$2" -v unprinted="$(grep -c unprinted "$1")" '
    NF == 3 { dev[++n] = $1; worst = $1; at = $2 " against " $3 }
    END {
      if (!n) { printf "%s: nothing to compare\n", what; exit 1 }
      ok = worst <= limit && !unprinted
      printf "%s: %d compared, worst %.2f%% (%s), median %.2f%%%s (limit %d%%): %s\n", what, n,
             worst, at, dev[int((n + 1) / 2)], unprinted ? ", " unprinted " not printed" : "",
             limit, ok ? "agrees" : "DISAGREES"
      exit !ok }' <<<"$deviations"
}

status=0
agreement "$work/readouts" "readout read from screenshots against the frames counted" || status=1
agreement "$work/window-readouts" "readout of every averaging window (drawn texts) against the count" ||
  status=1
# median_line LABEL FILE: the median of the milliseconds in FILE, and every run's.
median_line() {
  echo "$1: median $(median <"$2") ms; runs: $(tr '\n' ' ' <"$2")"
}
median_line "start-up (process start to first frame, question excluded)" "$work/startup.ms"
median_line "F1 window -> fullscreen (key to first frame)" "$work/to-full.ms"
median_line "F1 fullscreen -> window (key to first frame)" "$work/to-window.ms"
exit $status
