#!/usr/bin/env bash
# End-to-end checks of the release packages on the desktops people use, through run.sh, all
# side by side: on a real Xorg server (dummy driver, 1920 x 1080 x 24) bare, the installed Linux
# program and both Windows zips under Wine in default prefixes, fullscreen in 800 x 600 and the
# desktop's mode put back however the program ends; the windowed scenarios, F1 both ways and
# the frame under openbox, fluxbox, icewm and xfwm4 on that server, for the Linux program and
# the 64-bit zip; and under weston, through
# XWayland and as a native Wayland client. Prints run.sh's lines for each run and a closing
# line; exits 1 if any run failed.
#
#   tests/e2e/desktops.sh [PACKAGES_DIR]     (default build/packages, as cpack leaves them)
#
# The runs take the first free displays of VELMORA_DESKTOP_DISPLAYS ("FIRST LAST", default
# "80 99"; nine at least), which they share (a server that finds its display taken moves to the
# next); weston's XWayland takes the lowest free display number, as it does on a desktop.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=runs.sh
source "$here/runs.sh"  # with this script's arguments: [PACKAGES_DIR]
export VELMORA_E2E_DISPLAYS=${VELMORA_DESKTOP_DISPLAYS:-80 99}

readonly kWindowed="windowed escape alt-f4 sigterm"  # the windowed scenarios, Alt+F4 among them
readonly kWindowManagers="openbox fluxbox icewm xfwm4"

if ! program=$(installed_program); then
  echo "desktops: $packages/velmora_${version}_amd64.deb not unpacked" >&2
  exit 1
fi
start_run "Xorg, .deb" VELMORA_E2E_DESKTOP=xorg \
  VELMORA_E2E_ONLY="$kWindowed fullscreen mode-restored" -- "native=$program"
for bits in 64 32; do
  if exe=$(unzipped "$bits"); then
    [ "$bits" = 64 ] && win64=$exe
    start_run "Xorg, win$bits.zip, default prefix" VELMORA_E2E_DESKTOP=xorg \
      VELMORA_E2E_ONLY="$kWindowed fullscreen" -- "wine:win$bits=$exe"
  else
    failed_runs+=("win$bits.zip unzipped")
  fi
done
# One run a manager, the Linux program and the 64-bit zip in turn, so that every run fits in
# the display range.
for wm in $kWindowManagers; do
  start_run "Xorg+$wm, .deb and win64.zip (default prefix)" VELMORA_E2E_DESKTOP=xorg \
    VELMORA_E2E_WM="$wm" VELMORA_E2E_ONLY="$kWindowed wm-frame wm-switch" -- "native=$program" \
    ${win64:+"wine=$win64"}
done
start_run "weston, XWayland, .deb" VELMORA_E2E_DESKTOP=xwayland \
  VELMORA_E2E_ONLY="$kWindowed fullscreen refused-mode" -- "native=$program"
start_run "weston, Wayland, .deb" VELMORA_E2E_DESKTOP=wayland VELMORA_E2E_ONLY=wayland \
  -- "native=$program"
finish_runs desktops
