# shellcheck shell=bash disable=SC2034,SC2154  # run.sh, lib.sh and app.sh define the shared names
# The native program as a Wayland client of weston: No opens an 800 x 600 window with the
# readouts drawn, H held shows the help panel, F1 goes to fullscreen over the output and F1 back
# to a window, Escape ends it with exit code 0; Yes at the start gives fullscreen, and Alt+F4
# ends it; SIGTERM ends it with exit code 0 as well. Its message boxes are X11 boxes on
# weston's XWayland; keys are typed into the X server that shows weston's output, as a user
# types into the desktop. Windows are judged on weston's scene graph and on screenshots of
# that X server.

wayland_run() {  # FOLDER
  local d=$wide_display
  launch_answered "$d" "$1" no || return
  if ! poll "$kBoxWait" wayland_drawn; then
    fail "Wayland: No opens the window, drawn" "view ${view:-none} in weston's scene graph"
    finish 1
    return
  fi
  check "Wayland: the window is 800 x 600" "view x y w h = $view" [ "${view#* * }" = "800 600" ]
  wayland_help
  wayland_f1 "F1 from the window" "fullscreen over the $kWestonOutput output" covers_output &&
    wayland_f1 "F1 back" "an 800 x 600 window" in_window
  hold_wayland_key Escape
  expect_exit "Wayland: Escape" 0

  launch_answered "$d" "$1" yes || return
  check "Wayland: Yes gives fullscreen over the $kWestonOutput output" "view ${view:-none}" \
    poll "$kBoxWait" wayland_shown covers_output
  hold_wayland_key alt+F4
  expect_exit "Wayland: Alt+F4" 0

  launch_answered "$d" "$1" no || return
  poll "$kBoxWait" wayland_drawn
  kill -TERM "$app_pid"
  expect_exit "Wayland: SIGTERM" 0
}

# SDL lists 800 x 600 on Wayland (a mode it emulates by scaling), so the mode is granted and the
# fullscreen window covers the output at the output's own size.
covers_output() { [ "$view" = "0 0 ${kWestonOutput/x/ }" ]; }
in_window() { [ "${view#* * }" = "800 600" ] && ! covers_output; }
wayland_shown() { wayland_drawn && "$1"; }  # CHECK: drawn, and placed as CHECK wants

view=       # "X Y WIDTH HEIGHT" of the program's window in weston, once seen
view_shot=  # the last screenshot of it

# wayland_drawn: the "Velmora" view is in the scene graph and its readout labels are drawn.
wayland_drawn() {
  view=$(weston_view Velmora) && view_shot=$(view_shoot) &&
    at_least "$(ink "$view_shot" 0 0 "$(text_width ${#kFrameLabel})" $((2 * kRowHeight)))" \
      "$kGlyphInk"
}

# view_shoot: the window's part of a screenshot of weston's output; prints the file.
view_shoot() {
  local x y w h file
  read -r x y w h <<<"$view"
  file=$(shoot "$wayland_host" root) && convert "$file" -crop "${w}x$h+$x+$y" +repage "$file" &&
    echo "$file"
}

hold_wayland_key() {  # KEY: typed into the X server that shows weston
  DISPLAY=$wayland_host timeout "$kXdotoolWait" xdotool keydown "$1" && sleep "$kKeyHold"
  DISPLAY=$wayland_host timeout "$kXdotoolWait" xdotool keyup "$1"
}

wayland_help_shown() { wayland_drawn && at_least "$(help_region "$view_shot" 1 3 140)" "$kGlyphInk"; }
wayland_help_hidden() { wayland_drawn && [ "$(help_region "$view_shot" 1 3 140)" = 0 ]; }

wayland_help() {
  DISPLAY=$wayland_host timeout "$kXdotoolWait" xdotool keydown h
  check "Wayland: H held shows the help panel" "no ink in help row 3 of view $view" \
    poll "$kKeyWait" wayland_help_shown
  DISPLAY=$wayland_host timeout "$kXdotoolWait" xdotool keyup h
  check "Wayland: H released removes it" "ink in help row 3 of view $view" \
    poll "$kKeyWait" wayland_help_hidden
}

# wayland_f1 WHEN WHAT CHECK: F1 gives a new drawn window, WHAT, placed as CHECK (covers_output,
# in_window) wants.
wayland_f1() {
  local before=$view refused="Chyba pri inicializacii grafickeho rezimu"
  hold_wayland_key F1
  if ! poll "$kBoxWait" f1_settled "$before" "$refused" || ended "$app_pid"; then
    fail "Wayland: $1 gives a new window, drawn" "view ${view:-none}, was $before$(wayland_end)"
    return 1
  fi
  if find_window "$wide_display" "$refused" >/dev/null; then
    fail "Wayland: $1 gives a new window, drawn" "the mode was refused (box \"$refused\")"
    return 1
  fi
  check "Wayland: $1: $2" "view $view, was $before" "$3"
}

# f1_settled BEFORE REFUSED: the mode message is shown, or a drawn view placed unlike BEFORE, or
# the program has ended.
f1_settled() {
  ended "$app_pid" && return 0
  find_window "$wide_display" "$2" >/dev/null && return 0
  wayland_drawn && [ "$view" != "$1" ]
}

wayland_end() { ended "$app_pid" && echo "; the program has ended"; }

add_scenario wayland wayland native wayland_run
