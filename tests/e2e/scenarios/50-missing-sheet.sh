# shellcheck shell=bash disable=SC2154  # run.sh, lib.sh and app.sh define the shared names
# Started in a folder without data/font.bmp: the program's box "data/font.bmp", then the
# window set-up's "ERROR", then the end with exit code 1, the code of a failed start.

missing_sheet_run() {  # FOLDER (not used: the program starts in an empty folder)
  local folder
  folder=$(sheet_folder no-sheet)
  launch_answered "$wide_display" "$folder" no || return
  boxes_in_turn "$wide_display" "without data/font.bmp" "$kBoxWait" "data/font.bmp" ERROR
  expect_exit "without data/font.bmp, the boxes answered," 1
}

add_scenario missing-sheet wide "native wine" missing_sheet_run
