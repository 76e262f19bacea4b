# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Started in a folder without data/font.bmp: the program's box "data/font.bmp", then the
# window set-up's "ERROR", then the end.

missing_sheet_run() {  # FOLDER (not used: the program starts in an empty folder)
  local folder="$work/no-sheet" box
  mkdir -p "$folder"
  launch_answered "$wide_display" "$folder" no || return
  if box=$(await_box "$wide_display" "data/font.bmp"); then
    answer "$wide_display" "$box" ok
    if box=$(await_box "$wide_display" "ERROR"); then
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

add_scenario missing-sheet wide "native wine" missing_sheet_run
