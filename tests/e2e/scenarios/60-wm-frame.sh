# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Under a window manager: the window in its frame, the title "Velmora" in the title bar above an
# 800 x 600 client area, and the frame's own close button ending the program with exit code 0.

# The title text stands out of its bar either way: white on a dark bar (openbox, icewm), dark on
# a light one (fluxbox, xfwm4).
readonly kTitleInkLevel=90  # percent: text on a dark bar is brighter than this
readonly kTitleDarkLevel=40 # percent: text on a light bar is darker than this
readonly kLightBar=50       # percent: a bar brighter than this on average is a light one
readonly kTitleLeft=30      # pixels at the bar's left end left out: the window menu's icon
readonly kTitleRight=110    # pixels at its right end left out: the buttons

wm_frame_run() {  # FOLDER
  local d=$wide_display client client_y frame outer title ink_seen button
  needs_wm "$d" wm-frame || return
  start_windowed "$d" "$1" || return
  poll "$kFrameWait" frame_drawn "$d" "$window"
  client=$(geometry "$d" "$window")
  read -r _ client_y _ <<<"$client"
  frame=$(frame_of "$d" "$window")
  outer=$(geometry "$d" "$frame")
  check "in a frame: client area 800 x 600 with a title bar above it" \
    "frame $frame x y w h = $outer, client $window = $client" framed_client "$outer" "$client"
  title=$(shown_title "$d" "$window")
  ink_seen=$(title_ink "$d" "$outer" "$client")
  check "the title bar shows the title \"Velmora\"" \
    "title \"$title\", white pixels in the title bar $ink_seen, want >= $kGlyphInk" \
    titled "$title" "$ink_seen"

  if ! button=$(close_button "$d" "$frame" "$client_y"); then
    fail "the frame has a close button" "no shown square button in the title bar of $frame"
    end_with "$d" "$window" escape
    return
  fi
  # shellcheck disable=SC2086  # button is "X Y"
  DISPLAY=$d timeout "$kXdotoolWait" xdotool mousemove --sync $button click 1
  expect_exit "the frame's close button (at $button)" 0
}

framed_client() { framed "$1" "$2" && [ "${2#* * }" = "800 600" ]; }
titled() { [ "$1" = Velmora ] && at_least "$2" "$kGlyphInk"; }

# shown_title DISPLAY ID: the title the window manager shows for the window: its visible name,
# or the window's own name where it sets none.
shown_title() {
  local property value
  for property in _NET_WM_VISIBLE_NAME _NET_WM_NAME WM_NAME; do
    value=$(x_call "$1" xprop -id "$2" "$property" 2>/dev/null)
    case "$value" in *' = "'*) value=${value#*= \"}; echo "${value%\"}"; return 0 ;; esac
  done
  return 1
}

# title_ink DISPLAY FRAME CLIENT: pixels of the title text's brightness (see kTitleInkLevel) in
# the band of the frame above the client but its ends, on a screenshot of the screen.
title_ink() {
  local fy cx cy cw file band=$work/title-band.png mean
  read -r _ fy _ <<<"$2"
  read -r cx cy cw _ <<<"$3"
  [ "${cy:-0}" -gt "${fy:-0}" ] || return 1
  file=$(shoot "$1" root) || return 1
  cw=$((cw - kTitleLeft - kTitleRight))
  convert "$file" -crop "${cw}x$((cy - fy))+$((cx + kTitleLeft))+$fy" +repage -colorspace Gray \
    "$band" || return 1
  mean=$(convert "$band" -format '%[fx:round(100*mean)]' info:) || return 1
  if [ "$mean" -gt "$kLightBar" ]; then
    convert "$band" -negate -threshold "$((100 - kTitleDarkLevel))%" \
      -format '%[fx:round(mean*w*h)]' info:
  else
    ink "$band" 0 0 "$cw" $((cy - fy)) "$kTitleInkLevel"
  fi
}

# close_button DISPLAY FRAME CLIENT_Y: prints "X Y", the middle of the frame's close button: the
# rightmost shown button in the title bar, above the client's top. A button is a window 8 to 32
# pixels a side and nearly square (xfwm4's are 21 x 29; the frame's edges are thinner).
close_button() {
  local id size x y best=-1 at=
  while read -r id size x y; do
    window_gone "$1" "$id" && continue
    [ "$x" -gt "$best" ] && best=$x && at="$((x + ${size%x*} / 2)) $((y + ${size#*x} / 2))"
  done < <(x_call "$1" xwininfo -tree -id "$2" 2>/dev/null | awk -v top="$3" '
    NF > 2 && $(NF - 1) ~ /^[0-9]+x[0-9]+\+/ && $NF ~ /^\+[0-9]+\+[0-9]+$/ {
      split($(NF - 1), g, /[x+]/); split($NF, a, "+")
      w = g[1]; h = g[2]
      if (w >= 8 && h >= 8 && w <= 32 && h <= 32 && w - h <= 10 && h - w <= 10 && a[3] < top)
        print $1, w "x" h, a[2], a[3]
    }')
  [ -n "$at" ] && echo "$at"
}

add_scenario wm-frame wide "native wine" wm_frame_run
