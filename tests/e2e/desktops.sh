#!/usr/bin/env bash
# End-to-end checks of the release packages under the window managers people use, through
# run.sh, all side by side: the windowed scenarios, F1 both ways and the frame under openbox,
# fluxbox, icewm and xfwm4 on a real Xorg server (dummy driver, 1920 x 1080 x 24), for the
# Linux program and the 64-bit zip in a default prefix. (The bare Xorg desktop and weston are
# the pytest suites' tests/e2e/test_xorg.py, test_fullscreen.py and test_wayland.py.) Prints
# run.sh's lines for each run and a closing line; exits 1 if any run failed.
#
#   tests/e2e/desktops.sh [PACKAGES_DIR]     (default build/packages, as cpack leaves them)
#
# The runs take the first free displays of VELMORA_DESKTOP_DISPLAYS ("FIRST LAST", default
# "80 99"; four at least), which they share (a server that finds its display taken moves to the
# next).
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
win64=$(unzipped 64) || failed_runs+=("win64.zip unzipped")
# One run a manager, the Linux program and the 64-bit zip in turn, so that every run fits in
# the display range.
for wm in $kWindowManagers; do
  start_run "Xorg+$wm, .deb and win64.zip (default prefix)" VELMORA_E2E_DESKTOP=xorg \
    VELMORA_E2E_WM="$wm" VELMORA_E2E_ONLY="$kWindowed wm-frame wm-switch" -- "native=$program" \
    ${win64:+"wine=$win64"}
done
finish_runs desktops
