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
