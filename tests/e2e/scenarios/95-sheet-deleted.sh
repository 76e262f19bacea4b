# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# The sheet deleted while the program runs: F1 reads it again for the new window, so the
# program's box "data/font.bmp" follows, then "ERROR", and the program ends with exit code 1.
# On the 800 x 600 x 16 screen, so that the fullscreen mode F1 asks for is granted.

sheet_deleted_run() {  # FOLDER: where the sheet is copied from
  local folder
  folder=$(sheet_folder sheet-deleted)
  cp "$1/data/font.bmp" "$folder/data/font.bmp" || { fail "sheet copied" "from $1"; return; }
  start_windowed "$small_display" "$folder" || return
  if ! poll "$kFrameWait" frame_drawn "$small_display" "$window"; then
    fail "with the sheet: first frame drawn" "no readout ink within ${kFrameWait}s"
    end_with "$small_display" "$window" escape
    return
  fi
  rm "$folder/data/font.bmp"
  hold_key "$small_display" "$window" F1
  boxes_in_turn "$small_display" "sheet deleted, then F1" "$kBoxWait" "data/font.bmp" ERROR
  expect_exit "sheet deleted, then F1, the boxes answered," 1
}

add_scenario sheet-deleted small "native wine" sheet_deleted_run
