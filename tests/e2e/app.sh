# shellcheck shell=bash disable=SC2034,SC2154  # shares variables with run.sh and scenarios
# The program under test in the end-to-end checks: started (natively or under Wine) from a
# folder, its boxes answered as a keyboard user does, its windows waited for and measured, and
# its end awaited with the exit code. Sourced by run.sh after lib.sh.

kind=      # native or wine
program=   # the native program or the .exe, an absolute path
app_pid=
app_log=   # where the program's output goes; a scenario may point it elsewhere for one start
app_env=() # NAME=VALUE settings of the program's environment, for a scenario's starts
exit_code=
window=    # the "Velmora" window's id, once a start has found it
last_shot=

# Bounds on every wait, in seconds.
readonly kBoxWait=30   # a message box or window to appear (Wine's first start is slow)
readonly kFrameWait=10 # the first drawn frame
readonly kExitWait=15  # the process to end once told to
readonly kKeyWait=5    # a key's effect to show

# launch DISPLAY FOLDER: starts the program in FOLDER with app_env; sets app_pid.
launch() {
  local runner=()
  [ "$kind" = wine ] && runner=(wine)
  (cd "$2" && DISPLAY=$1 exec env "${desktop_env[@]}" "${app_env[@]}" "${runner[@]}" "$program") \
    >>"$app_log" 2>&1 &
  app_pid=$!
}

# finish SECONDS: waits for the program to end; sets exit_code, or stops it and returns 1.
finish() {
  local result=0
  await_exit "$app_pid" "$1" || result=1
  exit_code=$x_session_code
  app_pid=
  return "$result"
}

# answer DISPLAY ID yes|no|ok: answers a message box the way a keyboard user does.
answer() {
  local key
  case "$3" in
    yes | ok) key=Return ;;
    no) if [ "$kind" = wine ]; then key=n; else key=Escape; fi ;;
  esac
  hold_key "$1" "$2" "$key"
}

# geometry DISPLAY ID: prints "X Y WIDTH HEIGHT" of the window on the screen.
geometry() {
  x_call "$1" xwininfo -id "$2" 2>/dev/null | awk '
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
  hints=$(x_call "$1" xprop -id "$2" _MOTIF_WM_HINTS 2>/dev/null)
  case "$hints" in *=*) ;; *) echo yes; return ;; esac
  IFS=', ' read -r flags _ decor _ <<<"${hints#*= }"
  if (( (flags & 2) == 0 || decor != 0 )); then echo yes; else echo no; fi
}

# await_box DISPLAY TITLE: the box's id; 1 when none appears within kBoxWait.
await_box() { await_window "$1" "$2" "$kBoxWait"; }

# answer_start DISPLAY yes|no: answers the start question of the program just launched; when
# it does not appear, reports it, ends the program and returns 1.
answer_start() {
  local box
  if ! box=$(await_box "$1" "Start FullScreen?"); then
    fail "start question appears" "no window titled \"Start FullScreen?\" within ${kBoxWait}s"
    finish 1
    return 1
  fi
  answer "$1" "$box" "$2"
}

# Starts the program on DISPLAY from FOLDER and answers the start question.
launch_answered() {  # DISPLAY FOLDER yes|no
  launch "$1" "$2"
  answer_start "$1" "$3"
}

frame_drawn() {  # DISPLAY ID: the readout labels are on screen
  local file
  file=$(shoot "$1" "$2") || return 1
  [ "$(ink "$file" 0 0 $((${#kFrameLabel} * kColumnWidth)) $((2 * kRowHeight)))" -ge \
    "$kGlyphInk" ] && last_shot=$file
}

# await_drawn DISPLAY: waits for the "Velmora" window and its first frame; sets window.
await_drawn() {
  window=$(await_box "$1" Velmora) && poll "$kFrameWait" frame_drawn "$1" "$window"
}

# await_fullscreen DISPLAY WHAT: waits for the drawn "Velmora" window after Yes (sets window);
# when the mode message comes instead, or nothing, reports WHAT failed, ends the program and
# returns 1 at once.
await_fullscreen() {
  local refused="Chyba pri inicializacii grafickeho rezimu"
  poll "$kBoxWait" shown_or_ended "$1" Velmora "$refused" && window=$(find_window "$1" Velmora) &&
    poll "$kFrameWait" frame_drawn "$1" "$window" && return 0
  if find_window "$1" "$refused" >/dev/null; then
    fail "$2" "the mode was refused: box \"$refused\" (display mode $(display_mode "$1"))"
    finish 1
  else
    finish_told
    fail "$2" "no drawn \"Velmora\" window within ${kBoxWait}s$told"
  fi
  return 1
}

# new_window_drawn DISPLAY: a "Velmora" window other than $window is there and drawn; sets new.
new_window_drawn() {
  new=$(find_window "$1" Velmora) && [ "$new" != "$window" ] && frame_drawn "$1" "$new"
}

# Starts the program and answers No; sets window to the id of the "Velmora" window, or reports
# the failed step, ends the program and returns 1.
start_windowed() {  # DISPLAY FOLDER
  window=
  launch_answered "$1" "$2" no || return 1
  if ! poll "$kBoxWait" shown_or_ended "$1" Velmora || ! window=$(find_window "$1" Velmora); then
    finish_told
    fail "No opens the window" "no window titled \"Velmora\" within ${kBoxWait}s$told"
    return 1
  fi
}

# shown_or_ended DISPLAY TITLE...: a window with one of the titles is there, or the program ended.
shown_or_ended() {
  local title
  for title in "${@:2}"; do find_window "$1" "$title" >/dev/null && return 0; done
  ended "$app_pid"
}

# finish_told: ends the program (reaped, or stopped while it still runs) and sets told to how it
# ended, for a failure's detail.
told=
finish_told() {
  told=", stopped"
  ended "$app_pid" && told=", the program had ended"
  finish 1
  [ "$told" = ", stopped" ] || told+=" with exit code $exit_code"
}

# expect_exit WHAT CODE: the program ends within kExitWait with exit code CODE.
expect_exit() {
  if finish "$kExitWait"; then
    check "$1 ends the program with exit code $2" "exit code $exit_code" [ "$exit_code" = "$2" ]
  else
    fail "$1 ends the program with exit code $2" "still running after ${kExitWait}s (killed)"
  fi
}

# Ends the program with Escape, a close request or Alt+F4 and checks that it ended with exit
# code 0.
end_with() {  # DISPLAY ID escape|close|alt-f4
  case "$3" in
    escape) hold_key "$1" "$2" Escape ;;
    close) DISPLAY=$1 "$other_client" close "$2" ;;
    alt-f4) hold_key "$1" "$2" alt+F4 ;;
  esac
  expect_exit "$3" 0
}

# Answers the refused-mode pair of boxes (the mode message, then the question) with OK, Yes.
accept_windowed_fallback() {  # DISPLAY WHEN
  local box
  if ! box=$(await_box "$1" "Chyba pri inicializacii grafickeho rezimu"); then
    fail "$2: mode message appears" "no box \"Chyba pri inicializacii grafickeho rezimu\""
    return 1
  fi
  answer "$1" "$box" ok
  if ! box=$(await_box "$1" "Chyba"); then
    fail "$2: question \"Chyba\" follows" "no box \"Chyba\" within ${kBoxWait}s"
    return 1
  fi
  answer "$1" "$box" yes
  pass "$2: mode message, then question \"Chyba\""
}

# --- under a window manager --------------------------------------------------------------------

# needs_wm DISPLAY NAME: a window manager owns DISPLAY; else notes that scenario NAME is skipped.
needs_wm() {
  wm_owns "$1" && return 0
  echo "       $label $2: no window manager on $1 (VELMORA_E2E_WM=openbox), skipped"
  return 1
}

# frame_of DISPLAY ID: prints the window's ancestor that is a child of the root: the window
# manager's frame, or the window itself when nothing reparented it.
frame_of() {
  local id=$2 root parent
  root=$(x_call "$1" xwininfo -root 2>/dev/null | awk '/Window id:/ {print $4; exit}')
  for _ in 1 2 3 4 5 6 7 8; do
    parent=$(x_call "$1" xwininfo -tree -id "$id" 2>/dev/null |
             awk '/Parent window id:/ {print $4}')
    [ -n "$parent" ] || return 1
    [ "$parent" = "$root" ] && { echo "$id"; return 0; }
    id=$parent
  done
  return 1
}

# framed FRAME CLIENT: given both as "X Y WIDTH HEIGHT", the frame holds the client with a title
# bar above it and no less than the client's width.
framed() {
  local fx fy fw fh cx cy cw ch
  read -r fx fy fw fh <<<"$1"
  read -r cx cy cw ch <<<"$2"
  [ -n "$fh" ] && [ -n "$ch" ] || return 1
  [ "$fy" -lt "$cy" ] && [ "$fx" -le "$cx" ] && [ "$fw" -ge "$cw" ] &&
    [ $((fy + fh)) -ge $((cy + ch)) ]
}

# key_down_in_focus DISPLAY KEY: presses KEY on whichever window has the keyboard focus, without
# focusing one first.
key_down_in_focus() { DISPLAY=$1 timeout "$kXdotoolWait" xdotool keydown "$2"; }

# focus_seen DISPLAY: prints the window with the keyboard focus and the one the window manager
# names active, for a failure's detail.
focus_seen() {
  local focus active
  focus=$(DISPLAY=$1 timeout "$kXdotoolWait" xdotool getwindowfocus 2>/dev/null)
  active=$(x_call "$1" xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{print $NF}')
  printf 'focus %s, active %s' "$(printf '0x%x' "${focus:-0}")" "${active:-none}"
}

# boxes_in_turn DISPLAY WHAT SECONDS TITLE...: each box appears within SECONDS (of the call, then
# of the box before going once answered OK); one check for the whole sequence. Measured from
# the box before going, not from the key: Wine takes up to two seconds to take a box down.
boxes_in_turn() {
  local display=$1 what=$2 bound=$3 box title step=appears seen=
  shift 3
  for title in "$@"; do
    if ! box=$(await_window "$display" "$title" "$bound"); then
      fail "$what: box \"$title\" $step" "none within ${bound}s"
      return 1
    fi
    answer "$display" "$box" ok
    if ! poll "$kBoxWait" window_gone "$display" "$box"; then
      fail "$what: box \"$title\" goes on OK" "still there after ${kBoxWait}s"
      return 1
    fi
    seen+="${seen:+, then }\"$title\""
    step="follows (once \"$title\" has gone)"
  done
  pass "$what: boxes $seen"
}

# sheet_folder NAME: a fresh folder $work/NAME with an empty data/ in it; prints its path.
sheet_folder() {
  rm -rf "${work:?}/$1"
  mkdir -p "$work/$1/data" && echo "$work/$1"
}

# msgbox_texts LOG: the text of every message box Wine showed (WINEDEBUG=trace+msgbox wrote
# them to LOG), one a line, in UTF-8; a line feed in a text stays written as \n.
msgbox_texts() {
  python3 - "$1" <<'PYTHON'
import re, sys
for line in open(sys.argv[1], encoding="latin-1"):
    found = re.search(r'trace:msgbox:MSGBOX_OnInit L"(.*)"$', line.rstrip("\n"))
    if found:
        text = re.sub(r"\\([0-9a-f]{4})", lambda code: chr(int(code.group(1), 16)), found.group(1))
        sys.stdout.buffer.write((text + "\n").encode("utf-8"))
PYTHON
}
