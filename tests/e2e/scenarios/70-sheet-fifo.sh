# shellcheck shell=bash disable=SC2034,SC2154  # run.sh, lib.sh and app.sh define the shared names
# A FIFO at data/font.bmp, with no writer: a file that cannot be opened, refused at once instead
# of waiting in the open for a writer. The program's box "data/font.bmp" comes alone within a
# second of the window, as for a missing sheet, then "ERROR", and the program ends with exit
# code 1. (Wine: a Windows program cannot see a Unix FIFO at all, as for a missing file.)

readonly kPromptBox=1  # seconds a box may take that waits for nothing but the program

sheet_fifo_run() {  # FOLDER (not used: the program starts where the sheet is a FIFO)
  local folder log=$work/fifo.log
  folder=$(sheet_folder sheet-fifo)
  mkfifo "$folder/data/font.bmp" || { fail "FIFO made" "mkfifo $folder/data/font.bmp"; return; }
  : >"$log"
  app_log=$log launch "$wide_display" "$folder"
  answer_start "$wide_display" no || return
  if ! await_box "$wide_display" Velmora >/dev/null; then
    fail "with a FIFO for data/font.bmp: the window opens" "no \"Velmora\" within ${kBoxWait}s"
    finish 1
    return
  fi
  if boxes_in_turn "$wide_display" "with a FIFO for data/font.bmp, within ${kPromptBox}s" \
    "$kPromptBox" "data/font.bmp"; then
    boxes_in_turn "$wide_display" "with a FIFO for data/font.bmp, after them" "$kBoxWait" ERROR
  fi
  expect_exit "with a FIFO for data/font.bmp, the boxes answered," 1
}

add_scenario sheet-fifo wide "native wine" sheet_fifo_run
