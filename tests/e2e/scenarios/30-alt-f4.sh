# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Alt+F4 closes the window as its close button would (DefWindowProcA turns the system key into
# the close request, on Windows, Wine and the Linux backend alike): exit code 0.

alt_f4_run() {  # FOLDER
  start_windowed "$wide_display" "$1" || return
  poll "$kFrameWait" frame_drawn "$wide_display" "$window"
  end_with "$wide_display" "$window" alt-f4
}

add_scenario alt-f4 wide "native wine" alt_f4_run
