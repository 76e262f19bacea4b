# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Yes on a 1024 x 768 x 24 screen, where 800 x 600 x 16 is refused: the mode message and the
# question, then an 800 x 600 window; F1 there asks the same again and goes on in a window.

refused_mode_run() {  # FOLDER
  local g
  launch_answered "$wide_display" "$1" yes || return
  accept_windowed_fallback "$wide_display" "Yes on 1024x768x24" || { finish 1; return; }
  if await_drawn "$wide_display"; then
    g=$(geometry "$wide_display" "$window")
    check "Yes to \"Chyba\" goes on in an 800 x 600 window" "saw x y w h = $g" \
      [ "${g#* * }" = "800 600" ]
  else
    fail "Yes to \"Chyba\" goes on in a window" "no drawn \"Velmora\" window"
    finish 1
    return
  fi

  hold_key "$wide_display" "$window" F1
  accept_windowed_fallback "$wide_display" "F1 on 1024x768x24" || { finish 1; return; }
  if await_drawn "$wide_display"; then
    pass "after F1 and Yes the window is drawn again"
  else
    fail "after F1 and Yes the window is drawn again" "no drawn \"Velmora\" window"
  fi
  end_with "$wide_display" "$window" escape
}

add_scenario refused-mode refused "native wine" refused_mode_run
