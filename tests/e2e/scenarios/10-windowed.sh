# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# No at the start question: the 800 x 600 window, the two readouts where the text grid puts
# them and nothing else at the top, the cube drawn and turning, the readouts changing, the
# averaging window's value past its first "0.", the help panel while H is held, and the end on
# a close request.

windowed_run() {  # FOLDER
  local folder=$1 geometry_seen file first per_frame_changed=0 spun=0 value
  start_windowed "$wide_display" "$folder" || return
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
  first=$last_shot
  readout_layout "$first"
  for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.25
    file=$(shoot "$wide_display" "$window") || continue
    differs "$first" "$file" "$kValueX" 0 "$kValueWidth" "$kRowHeight" && per_frame_changed=1
    # shellcheck disable=SC2086  # kCubeRegion is "x y w h"
    differs "$first" "$file" $kCubeRegion && spun=1
    [ $per_frame_changed = 1 ] && [ $spun = 1 ] && break
  done
  check "per-frame readout changes between screenshots" "value crop equal in 9 shots" \
    [ $per_frame_changed = 1 ]
  check "cube turns between screenshots" "centre crop equal in 9 shots" [ $spun = 1 ]

  sleep 1
  local zero
  zero=$(zero_text_ink "$folder/data/font.bmp")
  file=$(shoot "$wide_display" "$window")
  value=$(ink "$file" "$kValueX" "$(row_y 1)" "$kValueWidth" "$kRowHeight")
  check "500 ms readout is not \"0.\" after a second" \
    "value ink $value, \"0.\" has $zero; want > 1.3 x that" \
    past_zero_text "$value" "$zero"

  help_rows "$wide_display" "$window"
  end_with "$wide_display" "$window" close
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
# past_zero_text VALUE ZERO: VALUE ink is more than 1.3 times the ink of "0.", ZERO.
past_zero_text() { [ -n "$2" ] && [ "$1" -gt $(($2 * 13 / 10)) ]; }

# The help panel while H is held, and gone once it is released. The left ends of rows 3, 4
# and 6 lie outside any position of the cube; row 7 is only checked for ink while held.
help_region() {  # FILE COLUMN ROW WIDTH: ink of WIDTH pixels of the row from the column
  ink "$1" "$(column_x "$2")" "$(row_y "$3")" "$4" "$kRowHeight"
}
help_ink() {  # FILE: prints the ink of rows 3, 4, 6, 7
  echo "$(help_region "$1" 1 3 140) $(help_region "$1" 13 4 60) $(help_region "$1" 15 6 66)" \
       "$(help_region "$1" 20 7 88)"
}
help_shown() {
  local file r3 r4 r6 r7
  file=$(shoot "$1" "$2") || return 1
  read -r r3 r4 r6 r7 <<<"$(help_ink "$file")"
  help_seen="$r3 $r4 $r6 $r7"
  at_least "$r3" "$kGlyphInk" && at_least "$r4" "$kGlyphInk" && at_least "$r6" "$kGlyphInk" &&
    at_least "$r7" "$kGlyphInk"
}
help_hidden() {
  local file r3 r4 r6 r7
  file=$(shoot "$1" "$2") || return 1
  read -r r3 r4 r6 r7 <<<"$(help_ink "$file")"
  help_seen="$r3 $r4 $r6 $r7"
  [ "$r3" = 0 ] && [ "$r4" = 0 ] && [ "$r6" = 0 ]
}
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
