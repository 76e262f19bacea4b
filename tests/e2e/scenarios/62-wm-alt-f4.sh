# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Alt+F4 under a window manager ends the program with exit code 0 both ways it can go: caught by
# openbox's own binding, which closes the window as its close button does, and passed on by an
# openbox without key bindings, so that the program's own Alt+F4 (Windows' system menu) closes it.

wm_alt_f4_run() {  # FOLDER
  local d=$wide_display
  needs_wm "$d" wm-alt-f4 || return
  [ "$session_wm" = openbox ] || return 0  # the other managers' Alt+F4: the alt-f4 scenario
  alt_f4_closes "$d" "$1" "Alt+F4 under openbox's bindings"
  stop_wm "$d"
  if XDG_CONFIG_HOME=$(keyless_openbox) start_wm "$d" openbox; then
    alt_f4_closes "$d" "$1" "Alt+F4 under openbox without key bindings"
  else
    fail "openbox without key bindings owns $d" "no _NET_SUPPORTING_WM_CHECK on the root window"
  fi
  stop_wm "$d"
  start_wm "$d" openbox || fail "openbox owns $d again" "no _NET_SUPPORTING_WM_CHECK"
}

alt_f4_closes() {  # DISPLAY FOLDER WHAT
  start_windowed "$1" "$2" || return
  poll "$kFrameWait" frame_drawn "$1" "$window"
  hold_key "$1" "$window" alt+F4
  expect_exit "$3" 0
}

# keyless_openbox: prints a configuration home whose openbox/rc.xml binds no keys.
keyless_openbox() {
  local home=$work/openbox-keyless
  mkdir -p "$home/openbox"
  cat >"$home/openbox/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard></keyboard>
</openbox_config>
XML
  echo "$home"
}

add_scenario wm-alt-f4 wide "native wine" wm_alt_f4_run
