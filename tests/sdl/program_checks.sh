#!/usr/bin/env bash
# The native program at its ends, in a real X server: Alt+F4, the end signals (windowed and fullscreen,
# with the focus on another client's window, and while the start question waits) end it with
# exit code 0 and the screen's own mode; window-system faults (its window destroyed by another
# client, its connection killed, the X server gone) end it with exit code 1, fullscreen or not;
# with nothing to show windows on (no X server, SDL's offscreen driver) it ends with 1 at once;
# with the OpenGL library not loadable it shows its box, ends with 1 and writes SDL's reason;
# --help and --version into a pipe with no reader end it with 1.
# Every check runs the program on a fresh 800 x 600 x 16 Xvfb, where fullscreen is granted, and
# looks that no process of it is left. Prints one line per check; exits 1 if any failed.
#
#   tests/sdl/program_checks.sh VELMORA X_OTHER_CLIENT
#
# The X servers take the first free displays of XVFB_DISPLAYS ("FIRST LAST").
set -uo pipefail

velmora=$(realpath "$1")
other_client=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/x_session.sh
source "$root/scripts/x_session.sh"

readonly kScreen=800x600x16
readonly kAppearWait=30  # the start question or the window to appear, seconds
readonly kEndWait=10     # the program to end once told to, seconds
readonly kFocusHold=8    # how long the other client keeps the focus, seconds
readonly kFocusWait=5    # the other client's window to hold the focus, seconds
readonly kLeftWait=2     # what is left of the program to go once it has ended, seconds
readonly kOtherTitle=x_other_client  # the other client's window, by its title

log=$(mktemp /tmp/velmora-sdl-checks.XXXXXX)
folder=$(dirname "$velmora")         # where the program starts: it holds the font sheet
bare_folder=$(mktemp -d /tmp/velmora-sdl-bare.XXXXXX)  # one without it
marker=velmora-sdl-check-$$  # in the program's arguments, to find what it leaves behind
app_pid=
status=
helper_pid=
step_failure=
failed=0

cleanup() {
  stop_program "$app_pid"
  stop_program "$helper_pid"
  x_session_end
  rm -f "$log"
  rm -rf "$bare_folder"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# await_box TITLE: waits for a mapped window with exactly that title; prints its id.
await_box() { await_window "$DISPLAY" "$1" "$kAppearWait"; }

# start_program yes|no|none: starts the program and answers the start question (none leaves
# it waiting); sets window to the render window's id (or the box's, for none), or sets
# step_failure to the step that failed and returns 1.
start_program() {
  local box key=Return
  [ "$1" = no ] && key=Escape
  step_failure="no X server came up"
  start_xvfb "$kScreen" || return 1
  launch_program
  step_failure="no start question within ${kAppearWait}s"
  box=$(await_box "Start FullScreen?") || return 1
  window=$box
  [ "$1" = none ] && return 0
  step_failure="no window within ${kAppearWait}s of answering $key"
  window=$(answer_until "$DISPLAY" "$box" "$key" Velmora "$kAppearWait") || return 1
}

# launch_program [ENV...]: starts the program from its folder (which holds the font sheet, unless
# it is bare_folder) with env's arguments ENV; sets app_pid.
launch_program() {
  (cd "$folder" && exec env "$@" "$velmora" "$marker") >"$log" 2>&1 &
  app_pid=$!
}

# other_client_takes_focus: another client's window takes the input focus and keeps it; sets
# step_failure and returns 1 when the focus is not on it within kFocusWait.
other_client_takes_focus() {
  "$other_client" focus "$kFocusHold" &
  helper_pid=$!
  step_failure="the other client's window did not get the focus within ${kFocusWait}s"
  poll "$kFocusWait" focus_on_other_client
}

# focus_on_other_client: the input focus is on the other client's window.
focus_on_other_client() {
  local id focus
  id=$(find_window "$DISPLAY" "$kOtherTitle") &&
    focus=$(DISPLAY=$DISPLAY timeout "$kXdotoolWait" xdotool getwindowfocus 2>/dev/null) &&
    [ "$((focus))" -eq "$((id))" ]
}

# nothing_left: no process started with the marker is there.
nothing_left() { ! pgrep -f "$marker" >/dev/null; }

# ends_with CODE NAME: the program ends within the bound with exit code CODE, leaving no
# process behind and the screen in its own mode (while the server lives).
ends_with() {
  local code=$1 name=$2 mode
  await_end || { report "$name" "$status"; return; }
  stop_program "$helper_pid"
  helper_pid=
  if [ "$status" != "$code" ]; then report "$name" "exit code $status, not $code"; return; fi
  if ! poll "$kLeftWait" nothing_left; then report "$name" "a process was left"; return; fi
  mode=$(screen_size "$DISPLAY")
  if [ -n "$mode" ] && [ "$mode" != 800x600 ]; then report "$name" "screen left at $mode"; return; fi
  report "$name"
}

# await_end: waits (within the bound) for the program to end; sets status to its exit code, or
# stops it, sets status to why and returns 1.
await_end() {
  local result=0
  await_exit "$app_pid" "$kEndWait" || result=1
  status=${x_session_code:-"still running after ${kEndWait}s (killed)"}
  app_pid=
  return "$result"
}

report() {  # NAME [WHY]: one line; a reason makes it a failure
  if [ $# -eq 1 ]; then
    echo "pass: $1"
  else
    echo "FAIL: $1: $2"
    sed 's/^/    program: /' "$log"
    failed=$((failed + 1))
  fi
}

# check NAME ANSWER ACTION CODE: starts the program, answers, acts, and judges the end.
check() {
  local name=$1 answer=$2 action=$3 code=$4
  if ! start_program "$answer"; then
    report "$name" "$step_failure"
  else
    step_failure="$action did not complete"
    if $action; then ends_with "$code" "$name"; else report "$name" "$step_failure"; fi
  fi
  stop_program "$app_pid"
  app_pid=
  x_session_end
}

# no_display NAME ENV...: the program started with ENV (env's arguments) finds nothing to show
# windows on: it ends at once with exit code 1 and says so, before any box.
no_display() {
  local name=$1
  shift
  launch_program "$@"
  await_end || { report "$name" "$status"; return; }
  if [ "$status" != 1 ]; then report "$name" "exit code $status, not 1"; return; fi
  grep -q "cannot open the display" "$log" || { report "$name" "no word of the display"; return; }
  grep -q "no message box" "$log" && { report "$name" "a box was tried"; return; }
  report "$name"
}

# title_gone TITLE: no mapped window has that title.
title_gone() { ! find_window "$DISPLAY" "$1" >/dev/null; }

# press_while_shown TITLE KEY: presses KEY on the box of that title until it goes (a press the
# moment X maps a box may be missed). SDL's next box may take the same window id, so the
# title is what is watched.
press_while_shown() {
  local id deadline=$((SECONDS + kAppearWait))
  while id=$(find_window "$DISPLAY" "$1"); do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    hold_key "$DISPLAY" "$id" "$2"
    poll "$kBoxRetry" title_gone "$1"
  done
}

# no_gl NAME: with the OpenGL library not loadable, No to the start question brings the
# program's "ERROR" box; answered, the program ends with 1, SDL's reason on standard error.
no_gl() {
  local name=$1
  if ! start_xvfb "$kScreen"; then report "$name" "no X server came up"; return; fi
  launch_program SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1
  await_box "Start FullScreen?" >/dev/null && press_while_shown "Start FullScreen?" Escape &&
    await_box ERROR >/dev/null && press_while_shown ERROR Return
  if ! await_end; then report "$name" "$status"
  elif [ "$status" != 1 ]; then report "$name" "exit code $status, not 1"
  elif ! grep -q "cannot load the OpenGL library (libGL.so.1): Failed loading" "$log"; then
    report "$name" "SDL's reason not written"
  else report "$name"; fi
  x_session_end
}

term_elsewhere() { other_client_takes_focus && kill -TERM "$app_pid"; }
int_elsewhere() { other_client_takes_focus && kill -INT "$app_pid"; }
hup() { kill -HUP "$app_pid"; }
alt_f4() { hold_key "$DISPLAY" "$window" alt+F4; }
term_at_box() { sleep 0.5 && kill -TERM "$app_pid"; }
# The font sheet's failure box comes while the display is still switched.
term_at_fullscreen_box() {
  step_failure="no box \"data/font.bmp\" within ${kAppearWait}s"
  await_box "data/font.bmp" >/dev/null && sleep 0.5 && kill -TERM "$app_pid"
}
destroy_window() { "$other_client" destroy "$window"; }
kill_connection() { "$other_client" kill "$window"; }
kill_server() { kill "${x_session_pids[0]:?}"; }

check "SIGTERM, windowed, focus elsewhere: exit 0" no term_elsewhere 0
check "SIGTERM, fullscreen, focus elsewhere: exit 0" yes term_elsewhere 0
check "SIGINT, windowed, focus elsewhere: exit 0" no int_elsewhere 0
check "SIGINT, fullscreen, focus elsewhere: exit 0" yes int_elsewhere 0
check "SIGHUP, fullscreen: exit 0" yes hup 0
check "SIGTERM while the start question waits: exit 0" none term_at_box 0
check "Alt+F4, windowed: exit 0" no alt_f4 0
folder=$bare_folder
check "SIGTERM while the sheet's failure box waits in fullscreen: exit 1" yes term_at_fullscreen_box 1
folder=$(dirname "$velmora")
check "window destroyed by another client, windowed: exit 1" no destroy_window 1
check "window destroyed by another client, fullscreen: exit 1" yes destroy_window 1
check "connection killed by another client, fullscreen: exit 1" yes kill_connection 1
check "X server gone, windowed: exit 1" no kill_server 1
check "X server gone, fullscreen: exit 1" yes kill_server 1
no_gl "OpenGL library not loadable: exit 1, SDL's reason written"
no_display "no X server: exit 1" -u DISPLAY -u WAYLAND_DISPLAY
if start_xvfb "$kScreen"; then
  no_display "SDL's offscreen driver, with an X server: exit 1" SDL_VIDEODRIVER=offscreen
  x_session_end
else
  report "SDL's offscreen driver, with an X server: exit 1" "no X server came up"
fi

# closed_pipe NAME OPTION: the option's text written into a pipe whose reader has gone (the
# FIFO's one reader, opened read-write, closed before the program starts) fails the write:
# exit code 1, as for a full disk, not a death by SIGPIPE.
closed_pipe() {
  local name=$1 option=$2 fifo code
  fifo=$bare_folder/closed-pipe
  if ! { rm -f "$fifo" && mkfifo "$fifo"; }; then report "$name" "no FIFO made"; return; fi
  exec {reader}<>"$fifo"
  exec {writer}>"$fifo"
  exec {reader}<&-
  timeout "$kEndWait" "$velmora" "$option" 1>&"$writer" 2>"$log"
  code=$?
  exec {writer}>&-
  if [ "$code" != 1 ]; then report "$name" "exit code $code, not 1"; else report "$name"; fi
}

closed_pipe "velmora --help into a closed pipe: exit 1" --help
closed_pipe "velmora --version into a closed pipe: exit 1" --version

[ "$failed" -eq 0 ]
