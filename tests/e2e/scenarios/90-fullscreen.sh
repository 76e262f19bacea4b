# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Yes on a screen where the mode is granted (800 x 600 x 16 on Xvfb, or a 1920 x 1080 x 24
# desktop that lists 800 x 600): the window covers the screen in the 800 x 600 mode with the
# readouts at its corner; F1 goes back to a window and the desktop's own mode, F1 again to
# fullscreen; Escape ends it and puts the desktop's mode back.

fullscreen_run() {  # FOLDER
  desktop_before=$(display_mode "$small_display")
  launch_answered "$small_display" "$1" yes || return
  await_fullscreen "$small_display" "Yes opens fullscreen" || return
  check_covers_screen Yes
  fullscreen_geometry=$(geometry "$small_display" "$window")
  fullscreen_frame=$(decorations "$small_display" "$window")
  hold_key "$small_display" "$window" F1
  check_back_in_window || { end_with "$small_display" "$window" escape; return; }
  check_desktop_mode "F1 to a window"
  hold_key "$small_display" "$window" F1
  if poll "$kBoxWait" new_window_drawn "$small_display"; then
    window=$new
    check_covers_screen "F1 from the window"
  else
    fail "F1 from the window: fullscreen again" "no new drawn \"Velmora\" window within ${kBoxWait}s"
  fi
  end_with "$small_display" "$window" escape
  check_desktop_mode "Escape"
}

# check_desktop_mode WHEN: the display is back in the mode it had before the start (within
# kKeyWait: the change back may follow the window).
check_desktop_mode() {
  check "$1: the desktop is back at $desktop_before" "display mode $(display_mode "$small_display")" \
    poll "$kKeyWait" mode_is "$small_display" "$desktop_before"
}

check_covers_screen() {  # WHEN
  local g file screen l0 v0 want=800x600 shown=root
  screen=$(display_mode "$small_display")
  # XWayland: the output keeps weston's mode and the window covers it; the root window of a
  # rootless XWayland shows nothing, so the window itself is looked at.
  [ "$desktop" = xwayland ] && want=$screen shown=$window
  g=$(geometry "$small_display" "$window")
  file=$(shoot "$small_display" "$shown")
  l0=$(ink "$file" 0 0 "$(text_width ${#kFrameLabel})" "$kRowHeight")
  v0=$(ink "$file" "$kValueX" 0 "$kValueWidth" "$kRowHeight")
  check "$1: fullscreen in the $want mode covers the screen" \
    "window x y w h = $g in the $screen mode, readout ink at the screen's corner $l0/$v0" \
    covers_screen "$g" "$screen" "$want" "$l0" "$v0"
}

# check_back_in_window: after F1 a new window is drawn, placed or framed unlike the fullscreen
# one; it becomes $window.
check_back_in_window() {
  local g frame
  if ! poll "$kBoxWait" new_window_drawn "$small_display"; then
    fail "F1 returns to a window" "no new drawn \"Velmora\" window within ${kBoxWait}s"
    return 1
  fi
  g=$(geometry "$small_display" "$new")
  frame=$(decorations "$small_display" "$new")
  check "F1 returns to a window" \
    "fullscreen: x y w h = $fullscreen_geometry, frame asked: $fullscreen_frame; now $g, $frame" \
    differs_from_fullscreen "$g" "$frame"
  window=$new
}

# covers_screen GEOMETRY MODE WANT LABEL_INK VALUE_INK: the display is in the mode WANT, the
# window lies at 0 0 with its size and the first readout is drawn at its corner.
covers_screen() {
  [ "$2" = "$3" ] && [ "$1" = "0 0 ${2/x/ }" ] && at_least "$4" "$kGlyphInk" &&
    at_least "$5" "$kGlyphInk"
}

# differs_from_fullscreen GEOMETRY FRAME: the window lies elsewhere or asks for another frame.
differs_from_fullscreen() {
  [ "$1" != "$fullscreen_geometry" ] || [ "$2" != "$fullscreen_frame" ]
}

add_scenario fullscreen small "native wine" fullscreen_run
