# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# SIGTERM to the drawn window's program ends it the way closing the window does: exit code 0.
# Natively only: a Windows program has no signals (Wine ends it at once).

sigterm_run() {  # FOLDER
  start_windowed "$wide_display" "$1" || return
  poll "$kFrameWait" frame_drawn "$wide_display" "$window"
  kill -TERM "$app_pid"
  expect_exit "SIGTERM" 0
}

add_scenario sigterm wide native sigterm_run
