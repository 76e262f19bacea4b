# shellcheck shell=bash disable=SC2034,SC2154  # shares variables with run.sh and scenarios
# The end-to-end checks' reporting (one PASS or FAIL line a check, the counts for the closing
# line), their screenshots and the ink counting that judges them, placed on the program's text
# grid, and the help panel judged on them. Sourced by run.sh after scripts/x_session.sh.

passed=0
failed=0
label=  # what the checks run against, first on every line: native, wine, native+openbox, ...

# The text grid of the 800 x 600 client area, in screenshot pixels from the top left.
readonly kColumnWidth=11  # pixels per column, also each glyph's pen advance
readonly kRowHeight=16    # pixels per row
readonly kGlyphSize=16    # pixels on a side of a glyph
readonly kValueColumn=27  # where both readout values start
readonly kValueX=$((kValueColumn * kColumnWidth))
readonly kValueWidth=120  # pixels that hold the longest value text
readonly kFrameLabel="Actual FPS every frame:"
readonly kWindowLabel="Actual FPS every 500 ms:"
readonly kCubeRegion="250 150 300 300"  # x y w h: the middle, which the cube always covers
readonly kGlyphInk=20      # white pixels that show a text is drawn
readonly kInkLevel=60      # percent brightness that counts as ink

column_x() { echo $(($1 * kColumnWidth)); }
row_y() { echo $(($1 * kRowHeight)); }
# text_width CHARACTERS: pixels from the first glyph's left edge to the last one's right edge.
text_width() { echo $((($1 - 1) * kColumnWidth + kGlyphSize)); }

# --- screenshots and ink -----------------------------------------------------------------------

shoot() {  # DISPLAY ID: screenshot of the window (its client area); prints the file
  local file
  file="$shots/$label-$(date +%s%N).png"
  screenshot "$1" "$2" "$file" && echo "$file"
}

# ink FILE X Y W H [LEVEL]: pixels in the region brighter than LEVEL percent (kInkLevel).
ink() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold "${6:-$kInkLevel}%" \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# differs FILE1 FILE2 X Y W H: the two screenshots differ in the region.
differs() {
  local a="$work/crop-a.png" b="$work/crop-b.png" n
  convert "$1" -crop "$5x$6+$3+$4" +repage "$a" && convert "$2" -crop "$5x$6+$3+$4" +repage "$b"
  n=$(compare -metric AE "$a" "$b" null: 2>&1)
  [ "${n%% *}" != 0 ]
}

# --- the help panel ----------------------------------------------------------------------------

# Judged on rows 3, 4, 6 and 7 of the panel. The left ends of rows 3, 4 and 6 lie outside any
# position of the cube; row 7 is only checked for ink while shown. Both checks leave what they saw
# in help_seen.
help_region() {  # FILE COLUMN ROW WIDTH: ink of WIDTH pixels of the row from the column
  ink "$1" "$(column_x "$2")" "$(row_y "$3")" "$4" "$kRowHeight"
}
help_ink() {  # FILE: prints the ink of rows 3, 4, 6, 7
  echo "$(help_region "$1" 1 3 140) $(help_region "$1" 13 4 60) $(help_region "$1" 15 6 66)" \
       "$(help_region "$1" 20 7 88)"
}
help_look() {  # DISPLAY ID: a screenshot's ink of rows 3, 4, 6, 7 into help_seen
  local file
  file=$(shoot "$1" "$2") || return 1
  help_seen=$(help_ink "$file")
}
help_shown() {
  local r3 r4 r6 r7
  help_look "$1" "$2" || return 1
  read -r r3 r4 r6 r7 <<<"$help_seen"
  at_least "$r3" "$kGlyphInk" && at_least "$r4" "$kGlyphInk" && at_least "$r6" "$kGlyphInk" &&
    at_least "$r7" "$kGlyphInk"
}
help_hidden() {
  local r3 r4 r6
  help_look "$1" "$2" || return 1
  read -r r3 r4 r6 _ <<<"$help_seen"
  [ "$r3" = 0 ] && [ "$r4" = 0 ] && [ "$r6" = 0 ]
}

# --- reporting ---------------------------------------------------------------------------------

pass() { passed=$((passed + 1)); printf 'PASS  %-6s %s\n' "$label" "$1"; }
fail() {
  failed=$((failed + 1))
  printf 'FAIL  %-6s %s: %s\n' "$label" "$1" "$2"
  # What the screens held at the failure, for the kept screenshots folder.
  local display
  for display in "${displays[@]}"; do
    x_call "$display" xwininfo -root -tree >"$shots/failed-$failed-${display#:}.tree" 2>&1
    screenshot "$display" root "$shots/failed-$failed-${display#:}.png"
  done
}
check() {  # NAME DETAIL COMMAND...: passes when COMMAND succeeds; DETAIL tells what was seen
  local name=$1 detail=$2
  shift 2
  if "$@"; then pass "$name"; else fail "$name" "$detail"; fi
}
at_least() { [ "${1:-0}" -ge "$2" ]; }
