# shellcheck shell=bash disable=SC2034,SC2154  # shares variables with run.sh and scenarios
# The program under test in the end-to-end checks: started (natively or under Wine) from a
# folder, its boxes answered as a keyboard user does, its windows waited for and measured, and
# its end awaited with the exit code. Sourced by run.sh after lib.sh.

kind=      # native or wine
program=   # the native program or the .exe, an absolute path
app_pid=
app_log=   # where the program's output goes; a scenario may point it elsewhere for one start
exit_code=
window=    # the "Velmora" window's id, once a start has found it
last_shot=

# Bounds on every wait, in seconds.
readonly kBoxWait=30   # a message box or window to appear (Wine's first start is slow)
readonly kFrameWait=10 # the first drawn frame
readonly kExitWait=15  # the process to end once told to
readonly kKeyWait=5    # a key's effect to show

# launch DISPLAY FOLDER: starts the program in FOLDER; sets app_pid.
launch() {
  if [ "$kind" = wine ]; then
    (cd "$2" && DISPLAY=$1 exec wine "$program") >>"$app_log" 2>&1 &
  else
    (cd "$2" && DISPLAY=$1 exec "$program") >>"$app_log" 2>&1 &
  fi
  app_pid=$!
}

# finish SECONDS: waits for the program to end; sets exit_code, or stops it and returns 1.
finish() {
  exit_code=
  if poll "$1" ended "$app_pid"; then
    wait "$app_pid"
    exit_code=$?
    app_pid=
    return 0
  fi
  stop_program "$app_pid"
  app_pid=
  return 1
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

# await_box DISPLAY TITLE: the box's id; 1 when none appears within kBoxWait.
await_box() { await_window "$1" "$2" "$kBoxWait"; }

# Starts the program on DISPLAY from FOLDER and answers the start question; on failure reports
# it, ends the program and returns 1.
launch_answered() {  # DISPLAY FOLDER yes|no
  local box
  launch "$1" "$2"
  if ! box=$(await_box "$1" "Start FullScreen?"); then
    fail "start question appears" "no window titled \"Start FullScreen?\" within ${kBoxWait}s"
    finish 1
    return 1
  fi
  answer "$1" "$box" "$3"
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

# Starts the program and answers No; sets window to the id of the "Velmora" window, or reports
# the failed step, ends the program and returns 1.
start_windowed() {  # DISPLAY FOLDER
  window=
  launch_answered "$1" "$2" no || return 1
  if ! window=$(await_box "$1" Velmora); then
    fail "No opens the window" "no window titled \"Velmora\" within ${kBoxWait}s"
    finish 1
    return 1
  fi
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
    close) DISPLAY=$1 "$close_window" "$2" ;;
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
