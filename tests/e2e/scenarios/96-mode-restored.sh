# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# On a desktop whose mode is not the program's (the Xorg server at 1920 x 1080): however the
# program ends while fullscreen in 800 x 600 (kill -9, its window destroyed by another client,
# its connection cut as xkill does, two signals at once), the desktop's mode comes back and no
# process of the program is left.

mode_restored_run() {  # FOLDER
  local ending desktop
  desktop=$(display_mode "$small_display")
  for ending in kill-9 destroyed xkill two-signals; do
    ended_fullscreen "$1" "$ending" "$desktop"
    # Put back by hand where the program left another, so that each ending is judged alone.
    mode_is "$small_display" "$desktop" || x_call "$small_display" xrandr -s "$desktop"
  done
}

# ended_fullscreen FOLDER ENDING DESKTOP: Yes, the fullscreen window drawn in 800 x 600, then
# ENDING; the mode DESKTOP comes back.
ended_fullscreen() {
  local d=$small_display desktop=$3 tree=()
  launch_answered "$d" "$1" yes || return
  await_fullscreen "$d" "$2: Yes opens fullscreen" || return
  if ! poll "$kKeyWait" mode_is "$d" 800x600; then
    fail "$2: Yes gives the 800x600 mode" "mode $(display_mode "$d")"
    finish 1
    return
  fi
  mapfile -t tree < <(descendants "$app_pid")
  end_fullscreen "$2"
  finish "$kExitWait" || fail "$2 ends the program" "still running after ${kExitWait}s (killed)"
  check "$2 while fullscreen: the desktop is back at $desktop" "mode $(display_mode "$d")" \
    poll "$kKeyWait" mode_is "$d" "$desktop"
  check "$2 while fullscreen: no process of the program left" "still running of ${tree[*]}" \
    poll "$kKeyWait" all_ended "${tree[@]}"
}

end_fullscreen() {  # ENDING
  case "$1" in
    kill-9) kill -KILL "$app_pid" ;;
    destroyed) DISPLAY=$small_display "$other_client" destroy "$window" ;;
    xkill) x_call "$small_display" xkill -id "$window" >/dev/null ;;
    two-signals) kill -TERM "$app_pid"; kill -INT "$app_pid" ;;
  esac
}

add_scenario mode-restored desktop native mode_restored_run
