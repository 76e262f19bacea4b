#!/usr/bin/env bash
# A private X server for tests and the demo: Xvfb on the first free display of a range, ready
# within a bounded wait, stopped by its own pid. Either source it and call
#   xvfb_start [WIDTHxHEIGHTxDEPTH]; ...; xvfb_stop
# or run a command under it:
#   bash scripts/xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGS...]
# The displays tried are XVFB_DISPLAYS ("FIRST LAST", default "61 69").

xvfb_pid=
xvfb_ready_seconds=10

# Starts Xvfb and exports DISPLAY; returns 1 when no display of the range comes up.
xvfb_start() {
  local screen=${1:-1024x768x24}
  local range=(${XVFB_DISPLAYS:-61 69})
  local n tries
  if ! [[ ${range[0]:-} =~ ^[0-9]+$ && ${range[1]:-} =~ ^[0-9]+$ ]]; then
    echo "xvfb: XVFB_DISPLAYS must be two display numbers, FIRST LAST" >&2
    return 1
  fi
  for ((n = range[0]; n <= range[1]; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for ((tries = 0; tries < xvfb_ready_seconds * 10; tries++)); do
      if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi  # lost the display to another
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    xvfb_stop
  done
  echo "xvfb: no free display in ${range[0]}..${range[1]} came up" >&2
  return 1
}

xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  screen=1024x768x24
  if [ "${1:-}" = --screen ]; then
    screen=$2
    shift 2
  fi
  [ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] COMMAND [ARGS...]" >&2; exit 2; }
  xvfb_start "$screen" || exit 1
  trap xvfb_stop EXIT
  "$@"
  status=$?
  exit $status
fi
