# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Yes on the 800 x 600 x 16 screen under a window manager: the fullscreen window covers the
# screen without a frame; F1 goes to a framed window, F1 back to fullscreen, F1 to a window again.
# Each new window has the keyboard focus without a click: H pressed on whatever has the focus
# shows the help panel in it.

wm_switch_run() {  # FOLDER
  local d=$small_display
  needs_wm "$d" wm-switch || return
  launch_answered "$d" "$1" yes || return
  await_fullscreen "$d" "Yes opens fullscreen" || return
  fullscreen_unframed "$d" "Yes at the start" &&
    switch_with_f1 "$d" "F1 to a window" framed_window &&
    switch_with_f1 "$d" "F1 to fullscreen" fullscreen_unframed &&
    switch_with_f1 "$d" "F1 to a window again" framed_window
  end_with "$d" "$window" escape
}

# switch_with_f1 DISPLAY WHEN CHECK: F1 gives a new drawn window, which CHECK judges.
switch_with_f1() {
  hold_key "$1" "$window" F1
  if ! poll "$kBoxWait" new_window_drawn "$1"; then
    fail "$2: a new window is drawn" "none within ${kBoxWait}s"
    return 1
  fi
  window=$new
  "$3" "$1" "$2"
}

# fullscreen_unframed DISPLAY WHEN: the window and its frame both cover the screen exactly,
# then the focus check.
fullscreen_unframed() {
  local client outer screen
  screen=$(display_mode "$1")
  client=$(geometry "$1" "$window")
  outer=$(geometry "$1" "$(frame_of "$1" "$window")")
  check "$2: fullscreen covers the $screen screen, no frame" \
    "client x y w h = $client, frame = $outer" \
    [ "$client $outer" = "0 0 ${screen/x/ } 0 0 ${screen/x/ }" ]
  help_in_focus "$1" "$2"
}

# framed_window DISPLAY WHEN: the window is in a frame with a title bar, then the focus check.
# The frame is not held to an 800 x 600 client area here: with it the window outgrows this
# screen, and a window manager may fit a resizable window to the screen, as Windows does.
framed_window() {
  local client outer
  client=$(geometry "$1" "$window")
  outer=$(geometry "$1" "$(frame_of "$1" "$window")")
  check "$2: a frame with a title bar" "client x y w h = $client, frame = $outer" \
    framed "$outer" "$client"
  help_in_focus "$1" "$2"
}

# Wine: under icewm (always) and fluxbox (now and then) a window Wine maps does not get the
# keyboard focus: the manager offers it (WM_TAKE_FOCUS) and Wine does not take it. Can go once
# Wine answers WM_TAKE_FOCUS for a window it has just mapped (8.0 does not).
readonly kWineUnfocused="icewm fluxbox"

# help_in_focus DISPLAY WHEN: H pressed without focusing any window shows the help panel; 1 when
# the panel is still there after H is released, which would blur the next window's check.
help_in_focus() {
  help_seen=
  if [ "$kind" = wine ] && [[ " $kWineUnfocused " == *" $session_wm "* ]]; then
    echo "       $label $2: H without a click: not checked for Wine under $session_wm"
    return 0
  fi
  key_down_in_focus "$1" h
  if poll "$kKeyWait" help_shown "$1" "$window"; then
    pass "$2: H goes to the window without a click, help shown"
  else
    fail "$2: H goes to the window without a click, help shown" \
      "ink in help rows 3 4 6 7 = $help_seen; window $window, $(focus_seen "$1")"
  fi
  key_up "$1" h
  poll "$kKeyWait" help_hidden "$1" "$window"
}

add_scenario wm-switch small "native wine" wm_switch_run
