# Shared by the end-to-end checks and the frame-rate benchmark (source it): X servers started
# on the first free displays of XVFB_DISPLAYS and remembered for the caller's clean-up, and
# bounded polling.
# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

xvfb_pids=()  # every X server started here, for the caller's trap to stop by pid

# start_xvfb GEOMETRY: starts a server and sets DISPLAY; 1 when none comes up.
start_xvfb() {
  xvfb_start "$1" || return 1
  xvfb_pids+=("$xvfb_pid")
}

# stop_xvfbs: stops every server start_xvfb started.
stop_xvfbs() {
  local pid
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${xvfb_pids[@]}"; do wait "$pid" 2>/dev/null; done
  xvfb_pids=()
}

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds or SECONDS have passed.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# running PID: the process is alive and not yet a zombie waiting for us.
running() { [ -n "$1" ] && ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }

# hold_key DISPLAY ID KEY: focuses window ID and holds KEY down for a fifth of a second, as a
# person presses it. The program looks at its key table only between frames, so a press and
# release that both arrive within one frame (xdotool's "key" on a loaded machine) go unseen.
hold_key() {
  DISPLAY=$1 timeout 5 xdotool windowfocus --sync "$2" 2>/dev/null ||
    DISPLAY=$1 timeout 5 xdotool windowfocus "$2" || return 1
  DISPLAY=$1 timeout 5 xdotool keydown "$3" || return 1
  sleep 0.2
  # The key may have closed the window it went to; the release then finds no window.
  DISPLAY=$1 timeout 5 xdotool keyup "$3" 2>/dev/null || true
}
