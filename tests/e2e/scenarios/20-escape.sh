# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Escape in the drawn window ends the program with exit code 0.

escape_run() {  # FOLDER
  start_windowed "$wide_display" "$1" || return
  poll "$kFrameWait" frame_drawn "$wide_display" "$window"
  end_with "$wide_display" "$window" escape
}

add_scenario escape wide "native wine" escape_run
