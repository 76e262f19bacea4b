# shellcheck shell=bash disable=SC2034,SC2154  # run.sh, lib.sh and app.sh define the shared names
# The installed Linux command of a package unpacked into VELMORA_E2E_INSTALLED_ROOT (packages.sh
# sets it; other runs have nothing to check here): started from an empty folder in /tmp and
# through a symbolic link, it draws with the installed sheet; with that sheet gone it shows
# the missing-sheet boxes and ends with exit code 1.

# launcher_draws PROGRAM FOLDER HOW: PROGRAM started in FOLDER draws its readouts.
launcher_draws() {
  local program=$1  # seen by launch
  start_windowed "$wide_display" "$2" || return
  if poll "$kFrameWait" frame_drawn "$wide_display" "$window"; then
    pass "installed command $3 draws with the installed sheet"
  else
    fail "installed command $3 draws with the installed sheet" "no readout ink in rows 0-1"
  fi
  end_with "$wide_display" "$window" escape
}

installed_run() {  # FOLDER (not used: the command is started from folders without the sheet)
  local installed=${VELMORA_E2E_INSTALLED_ROOT:-} launcher sheet empty=$work/elsewhere
  [ -n "$installed" ] || return 0
  launcher=$installed/usr/games/velmora
  sheet=$installed/usr/share/games/velmora/data/font.bmp
  mkdir -p "$empty" "$work/links"
  ln -sf "$launcher" "$work/links/velmora"
  launcher_draws "$launcher" "$empty" "started from an empty folder in /tmp"
  launcher_draws "$work/links/velmora" / "started through a symbolic link from /"

  mv "$sheet" "$work/sheet-away.bmp" || { fail "installed sheet moved away" "mv failed"; return; }
  local program=$launcher  # seen by launch
  missing_sheet_run
  mv "$work/sheet-away.bmp" "$sheet"
}

add_scenario installed wide "native" installed_run
