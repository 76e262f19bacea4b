# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Yes on an 800 x 600 x 16 screen, where the mode is granted: the window covers the screen with
# the readouts at its corner; F1 goes back to a window.

fullscreen_run() {  # FOLDER
  launch_answered "$small_display" "$1" yes || return
  if ! await_drawn "$small_display"; then
    fail "Yes on 800x600x16 opens fullscreen" "no drawn \"Velmora\" window"
    finish 1
    return
  fi
  check_covers_screen
  fullscreen_geometry=$(geometry "$small_display" "$window")
  fullscreen_frame=$(decorations "$small_display" "$window")
  hold_key "$small_display" "$window" F1
  check_back_in_window
  end_with "$small_display" "$window" escape
}

check_covers_screen() {
  local g file screen l0 v0
  screen=$(screen_size "$small_display")
  g=$(geometry "$small_display" "$window")
  file=$(shoot "$small_display" root)
  l0=$(ink "$file" 0 0 "$(text_width ${#kFrameLabel})" "$kRowHeight")
  v0=$(ink "$file" "$kValueX" 0 "$kValueWidth" "$kRowHeight")
  check "Yes on 800x600x16: fullscreen covers the screen" \
    "window x y w h = $g on a $screen screen, readout ink at the screen's corner $l0/$v0" \
    covers_screen "$g" "$screen" "$l0" "$v0"
}

# check_back_in_window: after F1 a new window is drawn, placed or framed unlike the fullscreen
# one; it becomes $window.
check_back_in_window() {
  local g frame
  if ! poll "$kBoxWait" new_window_drawn "$small_display"; then
    fail "F1 returns to a window" "no new drawn \"Velmora\" window within ${kBoxWait}s"
    return
  fi
  g=$(geometry "$small_display" "$new")
  frame=$(decorations "$small_display" "$new")
  check "F1 returns to a window" \
    "fullscreen: x y w h = $fullscreen_geometry, frame asked: $fullscreen_frame; now $g, $frame" \
    differs_from_fullscreen "$g" "$frame"
  window=$new
}

# covers_screen GEOMETRY SIZE LABEL_INK VALUE_INK: the window lies at 0 0 with the screen's
# size and the first readout is drawn at its corner.
covers_screen() {
  [ "$1" = "0 0 ${2/x/ }" ] && at_least "$3" "$kGlyphInk" && at_least "$4" "$kGlyphInk"
}

# differs_from_fullscreen GEOMETRY FRAME: the window lies elsewhere or asks for another frame.
differs_from_fullscreen() {
  [ "$1" != "$fullscreen_geometry" ] || [ "$2" != "$fullscreen_frame" ]
}

add_scenario fullscreen small "native wine" fullscreen_run
