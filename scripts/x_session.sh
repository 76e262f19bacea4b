# shellcheck shell=bash
# The one X-session library (source it): Xvfb servers on the first free display of a range,
# optionally with openbox owning the screen, windows found by title, keys held as a person
# holds them, screenshots, the Wine environment, stopping a program and bounded polling. Every
# wait here is bounded. Servers and window managers started here are remembered by pid; the
# caller's EXIT trap calls x_session_end.

[ -n "${x_session_loaded:-}" ] && return 0  # sourced once: the pids below must not be lost
x_session_loaded=1

x_session_pids=()        # every X server started here
declare -gA x_session_wms  # the window manager's pid, by display

readonly kServerWait=30    # seconds for an X server to answer, or a window manager to own it
                           # (a bound: fluxbox took more than 10 s on two loaded cores)
readonly kStopWait=5       # seconds a process has to end after TERM before it gets KILL
readonly kXdotoolWait=5    # seconds any one xdotool call may take
readonly kXCallWait=5      # seconds any one query of the server (xwininfo, xprop) may take
readonly kShotWait=10      # seconds one screenshot may take
readonly kKeyHold=0.2      # seconds a key is held down
readonly kBoxRetry=2       # seconds a pressed message box may take to go before another press
readonly kWineBootWait=180 # seconds to make a fresh Wine prefix (the first one is slow)
readonly kWineServerWait=60

# now_us: microseconds since the epoch (the point may be a comma in some locales).
now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds or SECONDS (a whole
# number) have passed.
poll() {
  local deadline=$(($(now_us) + $1 * 1000000))
  shift
  until "$@"; do
    [ "$(now_us)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# running PID: the process is alive and not yet a zombie waiting for us.
running() { [ -n "$1" ] && ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }
ended() { ! running "$1"; }
# all_ended PID...: none of the processes runs.
all_ended() {
  local pid
  for pid in "$@"; do running "$pid" && return 1; done
  return 0
}

# descendants PID: the pids of the process's children, theirs, and so on.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

x_session_stopping=()  # the process being stopped and every descendant seen while it lived
# tree_ended PID: PID and every descendant seen so far have ended; notes new descendants.
tree_ended() {
  local pid
  for pid in $(descendants "$1"); do
    [[ " ${x_session_stopping[*]} " == *" $pid "* ]] || x_session_stopping+=("$pid")
  done
  for pid in "${x_session_stopping[@]}"; do running "$pid" && return 1; done
  return 0
}

# stop_program PID [SECONDS]: TERM to the process and its descendants, then KILL to any still
# there after SECONDS (kStopWait); reaps it when it is our child. Safe under set -e. SDL shows
# its message boxes from a child process, which holds the program's X connection and would
# outlive a parent killed alone; it may fork that child when the TERM arrives.
stop_program() {
  [ -n "$1" ] || return 0
  x_session_stopping=("$1")
  tree_ended "$1" || true  # notes the descendants there now
  kill -TERM "${x_session_stopping[@]}" 2>/dev/null || true
  if ! poll "${2:-$kStopWait}" tree_ended "$1"; then
    # Frozen first, so that none forks again between the last look and the KILL.
    kill -STOP "${x_session_stopping[@]}" 2>/dev/null || true
    tree_ended "$1" || true
    kill -KILL "${x_session_stopping[@]}" 2>/dev/null || true
  fi
  wait "$1" 2>/dev/null || true
  x_session_stopping=()
}

# await_exit PID SECONDS: waits for our child PID to end and sets x_session_code to its exit
# code; when it has not ended within SECONDS, stops it (stop_program) and returns 1. The code is
# a variable, not output: a subshell cannot collect the exit code of its parent's child.
# shellcheck disable=SC2034  # read by the callers
x_session_code=
await_exit() {
  x_session_code=
  if poll "$2" ended "$1"; then
    wait "$1"
    # shellcheck disable=SC2034  # read by the callers
    x_session_code=$?
    return 0
  fi
  stop_program "$1"
  return 1
}

# --- X servers and window managers -------------------------------------------------------------

# x_call DISPLAY COMMAND...: runs the X client COMMAND on DISPLAY within kXCallWait.
x_call() { DISPLAY=$1 timeout "$kXCallWait" "${@:2}"; }

# display_free N: no live X server holds display N's lock file (a killed server leaves its files
# behind, which the next server on the number takes over).
display_free() {
  [ ! -e "/tmp/.X$1-lock" ] || ! kill -0 "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" 2>/dev/null
}

# take_display N: holds display N's lock file while this shell runs, the one the tests' harness
# takes for it too (tests/harness/displays.py); 1 when another process holds it.
readonly kDisplayLocks=/tmp/velmora-displays
x_session_locks=()  # the descriptors of the display locks held here
take_display() {
  local fd
  [ -d "$kDisplayLocks" ] || mkdir -m 1777 "$kDisplayLocks" 2>/dev/null || true
  exec {fd}>>"$kDisplayLocks/$1.lock" || return 1
  if flock -n "$fd"; then
    x_session_locks+=("$fd")
    return 0
  fi
  exec {fd}>&-
  return 1
}
server_answers() { x_call "$1" xdpyinfo >/dev/null 2>&1; }
# Up while it answers; a server that lost its display to another has exited by then.
server_up() { running "$2" && server_answers "$1"; }
# holds_display N PID: the server PID holds display N's lock (another may answer there).
holds_display() { [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$2" ]; }
server_settled() { ! running "$2" || server_answers "$1"; }  # DISPLAY PID: up, or gone

# start_xvfb [WIDTHxHEIGHTxDEPTH]: Xvfb (default 1024x768x24) on the first free display of
# XVFB_DISPLAYS ("FIRST LAST", default "61 69"); exports DISPLAY. 1 when no display of the
# range comes up. -noreset: an X server resets when its last client leaves, and a client that
# connects during the reset (the program, just after the probe) is refused now and then.
start_xvfb() {
  local range n pid
  read -r -a range <<<"${XVFB_DISPLAYS:-61 69}"
  if ! [[ ${range[0]:-} =~ ^[0-9]+$ && ${range[1]:-} =~ ^[0-9]+$ ]]; then
    echo "x_session: XVFB_DISPLAYS must be two display numbers, FIRST LAST" >&2
    return 1
  fi
  for ((n = range[0]; n <= range[1]; n++)); do
    if ! display_free "$n" || ! take_display "$n"; then continue; fi
    Xvfb ":$n" -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    pid=$!
    # A server that finds the display taken (by one started at the same moment) ends at once.
    if poll "$kServerWait" server_settled ":$n" "$pid" && server_up ":$n" "$pid" &&
       holds_display "$n" "$pid"; then
      x_session_pids+=("$pid")
      export DISPLAY=":$n"
      return 0
    fi
    stop_program "$pid"
  done
  echo "x_session: no free display in ${range[0]}..${range[1]} came up" >&2
  return 1
}

# wm_owns DISPLAY: the root window names a window manager's check window and that window names
# itself; a manager that has gone leaves the root's property behind, naming a window that is no
# more.
wm_owns() {
  local id
  id=$(x_call "$1" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$id" ] &&
    x_call "$1" xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id\$"
}

# start_wm DISPLAY: starts openbox on DISPLAY and waits until it owns the screen (wm_owns); 1
# when it does not within kServerWait.
start_wm() {
  DISPLAY=$1 openbox >/dev/null 2>&1 &
  x_session_wms[$1]=$!
  poll "$kServerWait" wm_owns "$1" && return 0
  echo "x_session: openbox did not take $1 within ${kServerWait}s" >&2
  return 1
}

# stop_wm DISPLAY: stops the window manager started on DISPLAY (the server stays).
stop_wm() {
  stop_program "${x_session_wms[$1]:-}"
  unset 'x_session_wms[$1]'
}

# x_session_end: stops every window manager, then every server started here.
x_session_end() {
  local display pid
  for display in "${!x_session_wms[@]}"; do stop_wm "$display"; done
  for pid in "${x_session_pids[@]}"; do stop_program "$pid"; done
  x_session_pids=()
  local fd
  for fd in "${x_session_locks[@]}"; do exec {fd}>&-; done
  x_session_locks=()
}

# --- windows, keys, screenshots ----------------------------------------------------------------

# find_window DISPLAY TITLE: prints the id of a mapped window with exactly that title.
find_window() {
  local id
  for id in $(x_call "$1" xwininfo -root -tree 2>/dev/null |
              awk -v t=" \"$2\": (" 'index($0, t) {print $1}'); do
    if x_call "$1" xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# await_window DISPLAY TITLE SECONDS: waits for the window; prints its id.
await_window() { poll "$3" find_window "$1" "$2"; }

# key_down DISPLAY ID KEY: focuses window ID and presses KEY (xdotool names: h, F1, alt+F4).
key_down() {
  DISPLAY=$1 timeout "$kXdotoolWait" xdotool windowfocus --sync "$2" 2>/dev/null ||
    DISPLAY=$1 timeout "$kXdotoolWait" xdotool windowfocus "$2" || return 1
  DISPLAY=$1 timeout "$kXdotoolWait" xdotool keydown "$3"
}

# key_up DISPLAY KEY: releases KEY. The key may have closed the window it went to; the release
# then finds no window, which is no failure.
key_up() { DISPLAY=$1 timeout "$kXdotoolWait" xdotool keyup "$2" 2>/dev/null || true; }

# hold_key DISPLAY ID KEY: presses KEY on window ID for kKeyHold seconds, as a person does. The
# program looks at its key table only between frames, so a press and release that both arrive
# within one frame (xdotool's "key" on a loaded machine) go unseen.
hold_key() {
  key_down "$1" "$2" "$3" || return 1
  sleep "$kKeyHold"
  key_up "$1" "$3"
}

# title_gone DISPLAY TITLE: no mapped window has that title.
title_gone() { ! find_window "$1" "$2" >/dev/null; }

# answer_until DISPLAY BOX KEY TITLE SECONDS: holds KEY on the message box titled BOX, again
# while it stays kBoxRetry seconds after a press (one found the moment X maps it may miss the
# first), then waits for a window titled TITLE; prints its id, or returns 1 after SECONDS. The
# box is known by its title: X hands a closed client's window ids to the next client.
answer_until() {
  local deadline=$((SECONDS + $5)) box
  while box=$(find_window "$1" "$2"); do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    hold_key "$1" "$box" "$3" 2>/dev/null
    poll "$kBoxRetry" title_gone "$1" "$2"
  done
  await_window "$1" "$4" $((deadline - SECONDS > 0 ? deadline - SECONDS : 1))
}

# screenshot DISPLAY ID FILE: the window's contents (or the screen's, for ID root) as FILE.
screenshot() { DISPLAY=$1 timeout "$kShotWait" import -window "$2" "$3" 2>/dev/null; }

# --- Wine -------------------------------------------------------------------------------------

# wine_env PREFIX: the environment every Wine program here runs in: its own prefix, no debug
# output (unless WINEDEBUG is already set), and no prompts to install Mono or Gecko.
wine_env() {
  export WINEPREFIX=$1
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# wine_boot: makes the prefix and waits for its set-up to settle. Wine: a fresh prefix is made
# by the first program that runs in it, and programs started at the same moment race that set-up.
wine_boot() {
  timeout "$kWineBootWait" wineboot -i >/dev/null 2>&1 &&
    timeout "$kWineServerWait" wineserver -w
}

# wine_end: ends the prefix's wineserver and every program in it.
wine_end() { timeout "$kWineServerWait" wineserver -k 2>/dev/null || true; }
