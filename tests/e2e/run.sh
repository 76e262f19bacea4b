#!/usr/bin/env bash
# End-to-end checks of the demo in real X servers (Xvfb): the native build (SDL2 backend) and
# the Windows .exe under Wine, each driven with xdotool and judged on screenshots (ink counted in
# regions of the text grid, crops compared; never whole-image hashes). Prints one line per check
# and a closing "N passed, M failed"; exits 1 if any check failed.
#
#   tests/e2e/run.sh [native] [wine]      (default: both)
#
# VELMORA_NATIVE and VELMORA_EXE override the binaries (build/linux/bin/velmora and
# build/windows/bin/velmora.exe); each runs from its own folder, which holds data/font.bmp.
# The two X servers take the first free displays of VELMORA_E2E_DISPLAYS ("FIRST LAST",
# default "71 79"). VELMORA_E2E_KEEP=1 keeps the screenshots folder. VELMORA_E2E_ONLY="windowed
# escape alt-f4 refused-mode missing-sheet fullscreen" picks scenarios (default: all).
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
native_bin=${VELMORA_NATIVE:-$root/build/linux/bin/velmora}
windows_exe=${VELMORA_EXE:-$root/build/windows/bin/velmora.exe}
wide_display=     # 1024 x 768 x 24: the fullscreen mode is refused
small_display=    # 800 x 600 x 16: the fullscreen mode is granted

# Bounds on every wait, in seconds.
readonly kBoxWait=30       # a message box or window to appear (Wine's first start is slow)
readonly kFrameWait=10     # the first drawn frame
readonly kExitWait=15      # the process to end once told to
readonly kKeyWait=5        # a key's effect to show

# The text grid: 11 pixels per column, 16 per row from the top of an 800 x 600 client area;
# the regions below are written out in pixels.
readonly kValueX=297   # x of column 27, where both values start
readonly kGlyphInk=20                      # white pixels that show a text is drawn

work=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
wine_prefix=$work/wine
app_pid=
passed=0
failed=0
kind=

# --- processes -------------------------------------------------------------------------------

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  if [ -d "$wine_prefix" ]; then WINEPREFIX=$wine_prefix timeout 20 wineserver -k 2>/dev/null; fi
  stop_xvfbs
  if [ "${VELMORA_E2E_KEEP:-0}" = 1 ] || [ "$failed" -gt 0 ]; then
    echo "screenshots kept in $work/shots"
    rm -rf "$wine_prefix"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 2' INT TERM


# shellcheck source=../../scripts/x_session.sh
source "$root/scripts/x_session.sh"
export XVFB_DISPLAYS=${VELMORA_E2E_DISPLAYS:-71 79}


# launch DISPLAY FOLDER: starts the program of the current kind in FOLDER; sets app_pid.
launch() {
  local display=$1 folder=$2
  if [ "$kind" = wine ]; then
    (cd "$folder" && DISPLAY=$display WINEPREFIX=$wine_prefix WINEDEBUG=-all \
       WINEDLLOVERRIDES="mscoree,mshtml=" exec wine "$windows_exe") >>"$work/app.log" 2>&1 &
  else
    (cd "$folder" && DISPLAY=$display exec "$native_bin") >>"$work/app.log" 2>&1 &
  fi
  app_pid=$!
}

# finish SECONDS: waits for the program to end; sets exit_code, or kills it and returns 1.
finish() {
  exit_code=
  if poll "$1" eval '! running "$app_pid"'; then
    wait "$app_pid"
    exit_code=$?
    app_pid=
    return 0
  fi
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  return 1
}

# --- windows and keys ------------------------------------------------------------------------

# find_window DISPLAY TITLE: prints the id of a mapped window with exactly that title.
find_window() {
  local id
  for id in $(DISPLAY=$1 xwininfo -root -tree 2>/dev/null |
              awk -v t=" \"$2\": (" 'index($0, t) {print $1}'); do
    if DISPLAY=$1 xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# await_window DISPLAY TITLE: waits for the window; prints its id.
await_window() { poll "$kBoxWait" find_window "$1" "$2"; }

window_gone() { ! DISPLAY=$1 xwininfo -id "$2" 2>/dev/null | grep -q 'IsViewable'; }

# geometry DISPLAY ID: prints "X Y WIDTH HEIGHT" of the window on the screen.
geometry() {
  DISPLAY=$1 xwininfo -id "$2" 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# A window cannot be told from the fullscreen one by its X properties alone (SDL sets none of
# them without a window manager), so F1's way back is judged on the place of the client area
# and, where the program sets them, the frame hints.
# decorations DISPLAY ID: "yes" when the window asks the window manager for a frame (no
# _MOTIF_WM_HINTS, or hints whose decorations field is unused or nonzero), else "no".
decorations() {
  local hints flags decor
  hints=$(DISPLAY=$1 xprop -id "$2" _MOTIF_WM_HINTS 2>/dev/null)
  case "$hints" in *=*) ;; *) echo yes; return ;; esac
  IFS=', ' read -r flags _ decor _ <<<"${hints#*= }"
  if (( (flags & 2) == 0 || decor != 0 )); then echo yes; else echo no; fi
}

send_keys() {  # DISPLAY ID KEY-ACTIONS...  (e.g. key Return, keydown h)
  local display=$1 id=$2
  shift 2
  DISPLAY=$display timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null ||
    DISPLAY=$display timeout 5 xdotool windowfocus "$id"
  DISPLAY=$display timeout 5 xdotool "$@"
}

# answer DISPLAY ID yes|no|ok: answers a message box the way a keyboard user does.
answer() {
  local key
  case "$3" in
    yes | ok) key=Return ;;
    no) if [ "$kind" = wine ]; then key=n; else key=Escape; fi ;;
  esac
  send_keys "$1" "$2" key "$key"
}

# --- screenshots -----------------------------------------------------------------------------

shoot() {  # DISPLAY ID: screenshot of the window (its client area); prints the file
  local file
  file="$work/shots/$kind-$(date +%s%N).png"
  DISPLAY=$1 timeout 10 import -window "$2" "$file" 2>/dev/null && echo "$file"
}

# ink FILE X Y W H [LEVEL]: pixels in the region brighter than LEVEL percent (default 60).
ink() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold "${6:-60}%" \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# differs FILE1 FILE2 X Y W H: the two screenshots differ in the region.
differs() {
  local a="$work/crop-a.png" b="$work/crop-b.png" n
  convert "$1" -crop "$5x$6+$3+$4" +repage "$a" && convert "$2" -crop "$5x$6+$3+$4" +repage "$b"
  n=$(compare -metric AE "$a" "$b" null: 2>&1)
  [ "${n%% *}" != 0 ]
}

# Ink of the text "0." as the font sheet draws it: the cells of '0' and '.' (cells 16 and 14),
# scaled to the 16-pixel glyph quads.
zero_text_ink() {  # SHEET
  local sheet=$1 size cell zero dot
  size=$(identify -format '%w' "$sheet" 2>/dev/null) || return 1
  cell=$((size / 16))
  zero=$(convert "$sheet" -crop "${cell}x${cell}+0+$cell" +repage -resize '16x16!' \
           -colorspace Gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:)
  dot=$(convert "$sheet" -crop "${cell}x${cell}+$((14 * cell))+0" +repage -resize '16x16!' \
          -colorspace Gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:)
  echo $((zero + dot))
}

# --- reporting -------------------------------------------------------------------------------

pass() { passed=$((passed + 1)); printf 'PASS  %-6s %s\n' "$kind" "$1"; }
fail() {
  failed=$((failed + 1))
  printf 'FAIL  %-6s %s: %s\n' "$kind" "$1" "$2"
  # What the screens held at the failure, for the kept screenshots folder.
  local display
  for display in "$wide_display" "$small_display"; do
    DISPLAY=$display xwininfo -root -tree >"$work/shots/failed-$failed-${display#:}.tree" 2>&1
    DISPLAY=$display timeout 10 import -window root "$work/shots/failed-$failed-${display#:}.png" 2>/dev/null
  done
}
check() {  # NAME DETAIL COMMAND...: passes when COMMAND succeeds; DETAIL tells what was seen
  local name=$1 detail=$2
  shift 2
  if "$@"; then pass "$name"; else fail "$name" "$detail"; fi
}
at_least() { [ "${1:-0}" -ge "$2" ]; }
at_most() { [ "${1:-999999}" -le "$2" ]; }

# --- scenarios -------------------------------------------------------------------------------

# Starts the program on DISPLAY from FOLDER and answers the start question; on failure reports
# it, ends the program and returns 1.
launch_answered() {  # DISPLAY FOLDER yes|no
  local box
  launch "$1" "$2"
  if ! box=$(await_window "$1" "Start FullScreen?"); then
    fail "start question appears" "no window titled \"Start FullScreen?\" within ${kBoxWait}s"
    finish 1
    return 1
  fi
  answer "$1" "$box" "$3"
}

# await_drawn DISPLAY: waits for the "Velmora" window and its first frame; sets window.
await_drawn() {
  window=$(await_window "$1" Velmora) && poll "$kFrameWait" frame_drawn "$1" "$window"
}

# Starts the program and answers No; sets window to the id of the "Velmora" window, or reports
# the failed step, ends the program and returns 1.
start_windowed() {  # DISPLAY FOLDER
  window=
  launch_answered "$1" "$2" no || return 1
  if ! window=$(await_window "$1" Velmora); then
    fail "No opens the window" "no window titled \"Velmora\" within ${kBoxWait}s"
    finish 1
    return 1
  fi
}

frame_drawn() {  # DISPLAY ID: the readout labels are on screen
  local file
  file=$(shoot "$1" "$2") || return 1
  [ "$(ink "$file" 0 0 253 32)" -ge "$kGlyphInk" ] && last_shot=$file
}

# Ends the program with Escape (or, with a third argument, with a close request) and checks
# that it ended with exit code 0.
end_with() {  # DISPLAY ID escape|close|alt-f4
  case "$3" in
    escape) hold_key "$1" "$2" Escape ;;
    close) DISPLAY=$1 "$work/close_window" "$2" ;;
    alt-f4) send_keys "$1" "$2" key alt+F4 ;;
  esac
  if finish "$kExitWait"; then
    check "$3 ends the program with exit code 0" "exit code $exit_code" [ "$exit_code" = 0 ]
  else
    fail "$3 ends the program with exit code 0" "still running after ${kExitWait}s (killed)"
  fi
}

windowed_run() {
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
  local l0 v0 l1 v1 gap empty cube
  l0=$(ink "$first" 0 0 258 16); v0=$(ink "$first" $kValueX 0 120 16)
  l1=$(ink "$first" 0 16 269 16); v1=$(ink "$first" $kValueX 16 120 16)
  gap=$(ink "$first" 270 0 27 32); empty=$(ink "$first" 0 32 800 16)
  cube=$(ink "$first" 250 150 300 300 10)
  check "row 0 label and value drawn (x 0, x 297)" "ink label=$l0 value=$v0, want >= $kGlyphInk" \
    eval 'at_least "$l0" $kGlyphInk && at_least "$v0" $kGlyphInk'
  check "row 1 label and value drawn (x 0, x 297)" "ink label=$l1 value=$v1, want >= $kGlyphInk" \
    eval 'at_least "$l1" $kGlyphInk && at_least "$v1" $kGlyphInk'
  check "nothing between labels and values, nothing in row 2" \
    "ink x 270-296 = $gap, row 2 = $empty, want 0 and 0" eval '[ "$gap" = 0 ] && [ "$empty" = 0 ]'
  check "cube drawn in the middle" "lit pixels in the centre = $cube, want >= 500" \
    at_least "$cube" 500

  for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.25
    file=$(shoot "$wide_display" "$window") || continue
    differs "$first" "$file" $kValueX 0 120 16 && per_frame_changed=1
    differs "$first" "$file" 250 150 300 300 && spun=1
    [ $per_frame_changed = 1 ] && [ $spun = 1 ] && break
  done
  check "per-frame readout changes between screenshots" "value crop equal in 9 shots" \
    [ $per_frame_changed = 1 ]
  check "cube turns between screenshots" "centre crop equal in 9 shots" [ $spun = 1 ]

  sleep 1
  local zero
  zero=$(zero_text_ink "$folder/data/font.bmp")
  file=$(shoot "$wide_display" "$window")
  value=$(ink "$file" $kValueX 16 120 16)
  check "500 ms readout is not \"0.\" after a second" \
    "value ink $value, \"0.\" has $zero; want > 1.3 x that" \
    eval '[ -n "$zero" ] && [ "$value" -gt $((zero * 13 / 10)) ]'

  help_rows "$wide_display" "$window"
  end_with "$wide_display" "$window" close
}

# The help panel while H is held, and gone once it is released. The left ends of rows 3, 4
# and 6 lie outside any position of the cube; row 7 is only checked for ink while held.
help_ink() {  # FILE: prints the ink of rows 3, 4, 6, 7
  echo "$(ink "$1" 11 48 140 16) $(ink "$1" 143 64 60 16) $(ink "$1" 165 96 66 16)" \
       "$(ink "$1" 220 112 88 16)"
}
help_shown() {
  local file r3 r4 r6 r7
  file=$(shoot "$1" "$2") || return 1
  read -r r3 r4 r6 r7 <<<"$(help_ink "$file")"
  help_seen="$r3 $r4 $r6 $r7"
  at_least "$r3" $kGlyphInk && at_least "$r4" $kGlyphInk && at_least "$r6" $kGlyphInk &&
    at_least "$r7" $kGlyphInk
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
  send_keys "$1" "$2" keydown h
  if poll "$kKeyWait" help_shown "$1" "$2"; then pass "H held shows the help rows 3-7"
  else fail "H held shows the help rows 3-7" "ink in rows 3 4 6 7 = $help_seen, want >= $kGlyphInk"; fi
  send_keys "$1" "$2" keyup h
  if poll "$kKeyWait" help_hidden "$1" "$2"; then pass "H released removes the help rows"
  else fail "H released removes the help rows" "ink in rows 3 4 6 7 = $help_seen, want 0 in 3 4 6"; fi
}

escape_run() {  # FOLDER
  start_windowed "$wide_display" "$1" || return
  poll "$kFrameWait" frame_drawn "$wide_display" "$window"
  end_with "$wide_display" "$window" escape
}

alt_f4_run() {  # FOLDER
  start_windowed "$wide_display" "$1" || return
  poll "$kFrameWait" frame_drawn "$wide_display" "$window"
  end_with "$wide_display" "$window" alt-f4
}

# Answers the refused-mode pair of boxes (the mode message, then the question) with OK, Yes.
accept_windowed_fallback() {  # DISPLAY WHEN
  local box
  if ! box=$(await_window "$1" "Chyba pri inicializacii grafickeho rezimu"); then
    fail "$2: mode message appears" "no box \"Chyba pri inicializacii grafickeho rezimu\""
    return 1
  fi
  answer "$1" "$box" ok
  if ! box=$(await_window "$1" "Chyba"); then
    fail "$2: question \"Chyba\" follows" "no box \"Chyba\" within ${kBoxWait}s"
    return 1
  fi
  answer "$1" "$box" yes
  pass "$2: mode message, then question \"Chyba\""
}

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

fullscreen_run() {  # FOLDER
  local g file screen_size l0 v0
  screen_size=$(DISPLAY=$small_display xdpyinfo | awk '/dimensions:/ {print $2}')
  launch_answered "$small_display" "$1" yes || return
  if ! await_drawn "$small_display"; then
    fail "Yes on 800x600x16 opens fullscreen" "no drawn \"Velmora\" window"
    finish 1
    return
  fi
  g=$(geometry "$small_display" "$window")
  file=$(shoot "$small_display" root)
  l0=$(ink "$file" 0 0 258 16); v0=$(ink "$file" $kValueX 0 120 16)
  check "Yes on 800x600x16: fullscreen covers the screen" \
    "window x y w h = $g on a $screen_size screen, readout ink at the screen's corner $l0/$v0" \
    eval '[ "$g" = "0 0 ${screen_size/x/ }" ] && at_least "$l0" $kGlyphInk && at_least "$v0" $kGlyphInk'
  fullscreen_geometry=$g
  fullscreen_frame=$(decorations "$small_display" "$window")

  hold_key "$small_display" "$window" F1
  local new
  new_window() {
    new=$(find_window "$small_display" Velmora) && [ "$new" != "$window" ] &&
      frame_drawn "$small_display" "$new"
  }
  if poll "$kBoxWait" new_window; then
    g=$(geometry "$small_display" "$new")
    local frame
    frame=$(decorations "$small_display" "$new")
    check "F1 returns to a window" \
      "fullscreen: x y w h = $fullscreen_geometry, frame asked: $fullscreen_frame; now $g, $frame" \
      eval '[ "$g" != "$fullscreen_geometry" ] || [ "$frame" != "$fullscreen_frame" ]'
    window=$new
  else
    fail "F1 returns to a window" "no new drawn \"Velmora\" window within ${kBoxWait}s"
  fi
  end_with "$small_display" "$window" escape
}

missing_sheet_run() {
  local folder="$work/no-sheet" box
  mkdir -p "$folder"
  launch_answered "$wide_display" "$folder" no || return
  if box=$(await_window "$wide_display" "data/font.bmp"); then
    answer "$wide_display" "$box" ok
    if box=$(await_window "$wide_display" "ERROR"); then
      answer "$wide_display" "$box" ok
      pass "without data/font.bmp: boxes \"data/font.bmp\", then \"ERROR\""
    else
      fail "without data/font.bmp: box \"ERROR\" follows" "none within ${kBoxWait}s"
    fi
  else
    fail "without data/font.bmp: box \"data/font.bmp\" appears" "none within ${kBoxWait}s"
  fi
  if finish "$kExitWait"; then
    check "without data/font.bmp the program ends with exit code 0" "exit code $exit_code" \
      [ "$exit_code" = 0 ]
  else
    fail "without data/font.bmp the program ends" "still running after ${kExitWait}s (killed)"
  fi
}

run_kind() {
  kind=$1
  local program folder
  if [ "$kind" = wine ]; then program=$windows_exe; else program=$native_bin; fi
  if [ ! -x "$program" ] && [ ! -f "$program" ]; then
    fail "program built" "$program not found"
    return
  fi
  folder=$(dirname "$program")
  if [ ! -f "$folder/data/font.bmp" ]; then
    fail "font sheet next to the program" "$folder/data/font.bmp not found"
    return
  fi
  if [ "$kind" = wine ]; then
    local started=$SECONDS
    DISPLAY=$wide_display WINEPREFIX=$wine_prefix WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" timeout 180 wineboot -i >/dev/null 2>&1 ||
      { fail "Wine prefix made" "wineboot failed"; return; }
    echo "       wine   prefix made in $((SECONDS - started))s"
  fi
  scenario windowed && windowed_run "$folder"
  scenario escape && escape_run "$folder"
  if [ "$kind" = wine ]; then scenario alt-f4 && alt_f4_run "$folder"; fi
  scenario refused-mode && refused_mode_run "$folder"
  scenario missing-sheet && missing_sheet_run
  # Wine: one wineserver serves one X display, so it is ended before moving to the other.
  if [ "$kind" = wine ]; then WINEPREFIX=$wine_prefix timeout 20 wineserver -k 2>/dev/null; fi
  scenario fullscreen && fullscreen_run "$folder"
}

# scenario NAME: NAME is among those in VELMORA_E2E_ONLY (all when it is unset).
scenario() { [ -z "${VELMORA_E2E_ONLY:-}" ] || [[ " $VELMORA_E2E_ONLY " == *" $1 "* ]]; }

mkdir -p "$work/shots"
cc -O2 -o "$work/close_window" "$root/tests/e2e/close_window.c" -lX11 || exit 2
start_xvfb 1024x768x24 || exit 2
wide_display=$DISPLAY
start_xvfb 800x600x16 || exit 2
small_display=$DISPLAY
echo "       e2e    X servers $wide_display (1024x768x24) and $small_display (800x600x16)"

kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(native wine)
for k in "${kinds[@]}"; do
  case "$k" in
    native | wine) run_kind "$k" ;;
    *) echo "e2e: unknown kind '$k' (native, wine)" >&2; exit 2 ;;
  esac
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
