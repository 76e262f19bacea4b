#!/usr/bin/env bash
# The F1 switch and the start-up, timed from outside against a floor. In two X servers (Xvfb
# 800 x 600 x 16, where the fullscreen mode is granted: one bare, one under openbox) it runs in
# turn the native demo and switch_anchor (a plain SDL program that remakes its window and GL
# context on F1 and draws the same frame). Each starts windowed and gets F1 presses, each held
# as a person holds it and repeated when the program did not take it, until it has switched
# SWITCHES times each way, each switch waited out by a count (the new window has presented
# kSettleFrames frames) before the next key; then each starts fullscreen and windowed STARTS
# times, each ended once its window has presented kSettleFrames frames. Every wait is bounded,
# the bounds scaled to the machine's cores and load. The swap counter library (LD_PRELOAD)
# stamps every key press the program takes from SDL, every window it makes and every frame it
# presents, so a switch is timed from the key press to the first frame presented in the window
# made for it, and a start from the process's start to its first frame (the demo's start
# question left out). Prints medians and ranges and the
# demo / anchor ratios (goal: within 1.2 x; a verdict needs kVerdictSwitches switches each way and
# kVerdictStarts starts, a briefer run prints the figures only).
#
#   bench/switch_latency.sh [SWITCHES-EACH-WAY (24)] [STARTS (5)]
#
# Uses build/linux/bin (or VELMORA_BENCH_BIN) and the first free X displays of
# VELMORA_SWITCH_DISPLAYS ("FIRST LAST", default "81 89"). Exits 1 only when a program cannot be
# run or measured; a missed goal is reported, not failed (the machine is shared).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VELMORA_BENCH_BIN:-$root/build/linux/bin}
switches=${1:-24}
starts=${2:-5}
readonly kGoal=1.2          # demo / anchor
readonly kVerdictSwitches=12  # switches each way a switch time's verdict needs
readonly kVerdictStarts=5     # starts each way a start-up time's verdict needs
readonly kWait=20           # seconds a window may take to appear or a program to end
readonly kF1Scancode=58     # SDL's scancode of F1, as the swap counter logs it
readonly kAnchorTitle=switch_anchor

# shellcheck source-path=SCRIPTDIR source=bench_session.sh
source "$root/bench/bench_session.sh"
bench_begin switch
export XVFB_DISPLAYS=${VELMORA_SWITCH_DISPLAYS:-81 89}

# die MESSAGE: says what failed, with the programs' last words, and ends with 1.
die() {
  echo "switch_latency: $*" >&2
  tail -n 5 "$work/programs.out" >&2 2>/dev/null
  exit 1
}

# --- one program's run -------------------------------------------------------------------------

# press_f1 DISPLAY TITLE COUNT LOG: COUNT switches by F1, each on the window then showing
# TITLE, each settled before the next; prints the last window's id.
press_f1() {
  local window i
  await_settled "$4" 1 || return 1
  for ((i = 0; i < $3; i++)); do
    window=$(await_window "$1" "$2" "$wait_bound") || return 1
    switch_by_f1 "$1" "$window" "$4" || return 1
  done
  await_window "$1" "$2" "$wait_bound"
}

# --- reading the logs --------------------------------------------------------------------------

# switch_times LOG: one line per F1 press, "WAY MS": to-full or to-window (the run starts
# windowed), and the ms from the press to the first frame after the last window made before
# the next press.
switch_times() {
  awk -v f1="$kF1Scancode" '
    function close_switch() {
      if (key && frame) printf "%s %.2f\n", (n % 2 ? "to-full" : "to-window"), (frame - key) / 1e6
      key = 0
    }
    $1 == "key" && $3 == f1 { close_switch(); key = $2; made = 0; frame = 0; n++ }
    $1 == "window" && key { made = $2; frame = 0 }
    $1 == "swap" && key && made && !frame { frame = $2 }
    END { close_switch() }' "$1"
}

# summary FILE: "median M (MIN-MAX, N)" of the numbers in FILE.
summary() {
  sort -n "$1" | awk '{v[NR] = $1}
    END { if (!NR) { print "none"; exit 1 }
          printf "median %.1f ms (%.1f-%.1f, %d)\n", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}


# --- the runs ----------------------------------------------------------------------------------

# switch_run SETTING DISPLAY PROGRAM: a windowed start and SWITCHES presses each way.
switch_run() {
  local log="$work/$1-$3-switch.log" title=$kAnchorTitle window way
  if [ "$3" = demo ]; then
    title=$kDemoTitle
    launch_counted "$2" "$log" ./velmora
    window=$(answer_question "$2" Escape) || die "the demo did not open its window ($1)"
  else
    launch_counted "$2" "$log" ./switch_anchor "${anchor_args[@]}"
    window=$(await_window "$2" "$title" "$wait_bound") || die "the anchor did not open ($1)"
  fi
  window=$(press_f1 "$2" "$title" $((2 * switches)) "$log") ||
    die "$3 made no settled window after F1 ($1)"
  end_by_escape "$2" "$window" || die "$3 ended with exit code $? ($1)"
  switch_times "$log" >"$work/$1-$3.switches"
  for way in to-full to-window; do
    awk -v w="$way" '$1 == w { print $2 }' "$work/$1-$3.switches" >"$work/$1-$3-$way.ms"
    [ -s "$work/$1-$3-$way.ms" ] || die "$3 presented no frame after F1 $way ($1)"
  done
}

# start_run SETTING DISPLAY PROGRAM MODE ROUND: one start in MODE (full or window).
start_run() {
  local log="$work/$1-$3-start-$4-$5.log" window answer=Escape
  if [ "$3" = demo ]; then
    [ "$4" = full ] && answer=Return
    launch_counted "$2" "$log" ./velmora
    window=$(answer_question "$2" "$answer") || die "the demo did not open its window ($1)"
  else
    if [ "$4" = full ]; then
      launch_counted "$2" "$log" ./switch_anchor --fullscreen "${anchor_args[@]}"
    else
      launch_counted "$2" "$log" ./switch_anchor
    fi
    window=$(await_window "$2" "$kAnchorTitle" "$wait_bound") || die "the anchor did not open ($1)"
  fi
  await_settled "$log" 1 || die "$3 presented no frames in its window ($1)"
  end_by_escape "$2" "$window" || die "$3 ended with exit code $? ($1)"
  startup "$log" 2 >>"$work/$1-$3-start-$4.ms" || die "no first frame in $3's log ($1)"
}

# report SETTING: the lines of one setting, demo against anchor.
report() {
  local what demo anchor enough
  for what in to-full to-window start-full start-window; do
    demo=$(median <"$work/$1-demo-$what.ms")
    anchor=$(median <"$work/$1-anchor-$what.ms")
    enough=$((switches >= kVerdictSwitches))
    [[ $what == start-* ]] && enough=$((starts >= kVerdictStarts))
    printf '  %-12s demo %s\n  %-12s anchor %s\n' "$what" "$(summary "$work/$1-demo-$what.ms")" \
      "" "$(summary "$work/$1-anchor-$what.ms")"
    awk -v d="$demo" -v a="$anchor" -v goal="$kGoal" -v enough="$enough" 'BEGIN {
      printf "  %-12s demo / anchor = %.2f (goal <= %.1f: %s)\n", "", d / a, goal,
             !enough ? "no verdict from a brief run" : (d / a <= goal) ? "met" : "missed" }'
  done
}

need_built "$bin/velmora" "$bin/switch_anchor"
[ -f "$counter" ] || die "$counter not built"

start_xvfb 800x600x16 || die "no X server"
bare=$DISPLAY
start_xvfb 800x600x16 || die "no X server"
managed=$DISPLAY
start_wm "$managed" || die "no window manager on $managed"
echo "switch_latency: $switches switches each way, $starts starts each way, per program;" \
  "Xvfb 800 x 600 x 16 ($bare bare, $managed under openbox), llvmpipe"
for setting in bare openbox; do
  display=$bare
  anchor_args=()
  # Under a window manager the anchor, like the demo, goes fullscreen through SDL.
  [ "$setting" = openbox ] && display=$managed && anchor_args=(--sdl-fullscreen)
  for program in demo anchor; do switch_run "$setting" "$display" "$program"; done
  for ((round = 1; round <= starts; round++)); do
    for program in demo anchor; do
      for mode in full window; do start_run "$setting" "$display" "$program" "$mode" "$round"; done
    done
  done
  echo "$setting (key press to first frame; process start to first frame, question left out):"
  report "$setting"
done
exit 0
