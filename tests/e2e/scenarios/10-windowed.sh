# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# No at the start question: the 800 x 600 window, the two readouts where the text grid puts
# them and nothing else at the top, the cube drawn and turning, the readouts changing, the
# averaging window's value past its first "0.", the help panel while H is held, and the end on
# a close request.

windowed_run() {  # FOLDER
  local geometry_seen
  start_windowed "$wide_display" "$1" || return
  pass "start question appears, No opens the \"Velmora\" window"
  geometry_seen=$(geometry "$wide_display" "$window")
  check "client area is 800 x 600" "saw x y w h = $geometry_seen" \
    [ "${geometry_seen#* * }" = "800 600" ]

  last_shot=
  if ! poll "$kFrameWait" frame_drawn "$wide_display" "$window"; then
    fail "first frame drawn" "no readout ink in rows 0-1 within ${kFrameWait}s"
    end_with "$wide_display" "$window" escape
    return
  fi
  readout_layout "$last_shot"
  changes_after "$last_shot"
  sleep 1
  window_readout_past_zero "$1/data/font.bmp"
  help_rows "$wide_display" "$window"
  end_with "$wide_display" "$window" close
}

# changes_after FILE: the per-frame value and the cube change in one of the next shots.
changes_after() {
  local file per_frame_changed=0 spun=0
  for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.25
    file=$(shoot "$wide_display" "$window") || continue
    differs "$1" "$file" "$kValueX" 0 "$kValueWidth" "$kRowHeight" && per_frame_changed=1
    # shellcheck disable=SC2086  # kCubeRegion is "x y w h"
    differs "$1" "$file" $kCubeRegion && spun=1
    [ $per_frame_changed = 1 ] && [ $spun = 1 ] && break
  done
  check "per-frame readout changes between screenshots" "value crop equal in 9 shots" \
    [ $per_frame_changed = 1 ]
  check "cube turns between screenshots" "centre crop equal in 9 shots" [ $spun = 1 ]
}

# window_readout_past_zero SHEET: the averaging window's value, read back glyph by glyph with
# the sheet (the frame-rate benchmark's reader), is a rate, not the "0." it starts at. Read, not
# judged by its ink: on a loaded machine the rate is small, and "1." has less ink than "0.".
window_readout_past_zero() {
  local file text=
  convert "$1" -depth 8 "$work/sheet.ppm" 2>/dev/null
  file=$(shoot "$wide_display" "$window") && convert "$file" -depth 8 "$work/readout.ppm" &&
    text=$(python3 "$root/bench/read_readout.py" "$work/readout.ppm" "$work/sheet.ppm" 1 \
             "$kValueColumn")
  check "500 ms readout is not \"0.\" after a second" "read \"$text\"" past_zero_text "$text"
}

# readout_layout FILE: labels and values in rows 0 and 1, nothing between them or in row 2,
# the cube in the middle.
readout_layout() {
  local l0 v0 l1 v1 gap empty cube gap_x
  gap_x=$(($(text_width ${#kWindowLabel}) + 1))
  l0=$(ink "$1" 0 0 "$(text_width ${#kFrameLabel})" "$kRowHeight")
  v0=$(ink "$1" "$kValueX" 0 "$kValueWidth" "$kRowHeight")
  l1=$(ink "$1" 0 "$(row_y 1)" "$(text_width ${#kWindowLabel})" "$kRowHeight")
  v1=$(ink "$1" "$kValueX" "$(row_y 1)" "$kValueWidth" "$kRowHeight")
  gap=$(ink "$1" "$gap_x" 0 $((kValueX - gap_x)) $((2 * kRowHeight)))
  empty=$(ink "$1" 0 "$(row_y 2)" 800 "$kRowHeight")
  # shellcheck disable=SC2086  # kCubeRegion is "x y w h"
  cube=$(ink "$1" $kCubeRegion 10)
  check "row 0 label and value drawn (x 0, x $kValueX)" \
    "ink label=$l0 value=$v0, want >= $kGlyphInk" both_inked "$l0" "$v0"
  check "row 1 label and value drawn (x 0, x $kValueX)" \
    "ink label=$l1 value=$v1, want >= $kGlyphInk" both_inked "$l1" "$v1"
  check "nothing between labels and values, nothing in row 2" \
    "ink x $gap_x-$((kValueX - 1)) = $gap, row 2 = $empty, want 0 and 0" \
    both_zero "$gap" "$empty"
  check "cube drawn in the middle" "lit pixels in the centre = $cube, want >= 500" \
    at_least "$cube" 500
}

both_inked() { at_least "$1" "$kGlyphInk" && at_least "$2" "$kGlyphInk"; }
both_zero() { [ "$1" = 0 ] && [ "$2" = 0 ]; }
# past_zero_text TEXT: a rate's text other than the starting "0.".
past_zero_text() { [[ $1 =~ ^[0-9] ]] && [ "$1" != "0." ]; }

# The help panel while H is held, and gone once it is released.
help_rows() {  # DISPLAY ID
  help_seen=
  if poll 2 help_hidden "$1" "$2"; then pass "no help panel before H"
  else fail "no help panel before H" "ink in rows 3 4 6 7 = $help_seen, want 0 in 3 4 6"; fi
  key_down "$1" "$2" h
  if poll "$kKeyWait" help_shown "$1" "$2"; then pass "H held shows the help rows 3-7"
  else fail "H held shows the help rows 3-7" "ink in rows 3 4 6 7 = $help_seen, want >= $kGlyphInk"; fi
  key_up "$1" h
  if poll "$kKeyWait" help_hidden "$1" "$2"; then pass "H released removes the help rows"
  else fail "H released removes the help rows" "ink in rows 3 4 6 7 = $help_seen, want 0 in 3 4 6"; fi
}

add_scenario windowed wide "native wine" windowed_run
