#!/usr/bin/env bash
# End-to-end checks of the demo in real X servers (Xvfb): the native program (SDL2 backend) and
# the Windows .exe under Wine, driven with xdotool and judged on screenshots (ink counted in
# regions of the text grid, crops compared; never whole-image hashes). Prints one line per check
# and a closing "N passed, M failed"; exits 1 if any check failed.
#
#   tests/e2e/run.sh [RUN...]     RUN: KIND[:TAG][=PROGRAM], KIND native or wine
#                                 (default: native wine)
#
# native and wine run VELMORA_NATIVE and VELMORA_EXE (default build/linux/bin/velmora and
# build/windows/bin/velmora.exe); KIND=PROGRAM runs another program of that kind, for example
# an unpacked package's, and a TAG tells its lines apart (wine:zip=/tmp/unpacked/velmora.exe).
# Every program starts in its own folder, which must hold data/font.bmp.
# VELMORA_E2E_DESKTOP is what they run on: "xvfb" (default: two Xvfb servers, see below),
# "xorg" (a real Xorg server with the dummy driver, 1920 x 1080 x 24 listing 800 x 600), "xwayland"
# (weston on an Xvfb, the programs X clients of its XWayland, as SDL's default is on a Wayland
# desktop) or "wayland" (the same weston, the native program a Wayland client).
# VELMORA_E2E_WM lists the sessions the whole run is made in: "none" (default, bare X
# servers), "openbox", or "none openbox" for both in turn. The two X servers take the first
# free displays of VELMORA_E2E_DISPLAYS ("FIRST LAST", default "71 79"). VELMORA_E2E_ONLY=
# "NAME..." picks scenarios (default: all); VELMORA_E2E_KEEP=1 keeps the screenshots folder.
#
# A scenario is one file scenarios/NN-NAME.sh, sourced in the order of NN: it defines its
# function, which is called with the program's folder, and registers it with
#   add_scenario NAME SCREEN "KINDS" FUNCTION
# SCREEN says what it needs and which display it uses: wide (any screen that holds the window;
# $wide_display), refused (a screen that lists no 800 x 600 mode, so fullscreen is refused; the
# 1024 x 768 x 24 Xvfb, $wide_display), small (one where 800 x 600 is granted: the 800 x 600 x 16
# Xvfb or the Xorg server, $small_display), desktop (the Xorg server alone, whose desktop mode
# differs from the program's; $small_display) or wayland (weston, native Wayland clients; the
# X11 message boxes on $wide_display). A desktop without such a screen skips the scenario.
# A scenario for one session only returns early unless session_wm (none,
# openbox) is the one, or calls needs_wm, which notes that it is skipped in a bare session.
# lib.sh and app.sh hold what scenarios share.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/x_session.sh
source "$root/scripts/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$here/lib.sh"
# shellcheck source-path=SCRIPTDIR source=app.sh
source "$here/app.sh"

export XVFB_DISPLAYS=${VELMORA_E2E_DISPLAYS:-71 79}
read -r -a sessions <<<"${VELMORA_E2E_WM:-none}"
other_client=$root/build/linux/bin/x_other_client  # the close button's request, among others
work=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
shots=$work/shots
app_log=$work/app.log
wide_display=   # windowed scenarios; 1024 x 768 x 24 on Xvfb: the fullscreen mode is refused
small_display=  # 800 x 600 x 16 on Xvfb, or the Xorg server: the fullscreen mode is granted
desktop=${VELMORA_E2E_DESKTOP:-xvfb}
declare -A screen_on  # the screens (see above) this desktop has
desktop_env=()  # NAME=VALUE settings every program started here gets (a Wayland desktop's)
displays=()
session_wm=none
label_suffix=
label=e2e
wayland_host=   # the X server weston shows its output in (for the Wayland scenario)
readonly kWestonOutput=1024x768  # weston's output, the size of the X server that shows it
wine_env "$work/wine"

cleanup() {
  stop_program "$app_pid"
  [ -d "$WINEPREFIX" ] && wine_end
  x_session_end
  if [ "${VELMORA_E2E_KEEP:-0}" = 1 ] || [ "$failed" -gt 0 ]; then
    echo "screenshots kept in $shots"
    rm -rf "$WINEPREFIX"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# --- scenarios ---------------------------------------------------------------------------------

scenario_names=()
scenario_screens=()
scenario_kinds=()
scenario_functions=()
add_scenario() {  # NAME wide|small "KINDS" FUNCTION
  scenario_names+=("$1")
  scenario_screens+=("$2")
  scenario_kinds+=("$3")
  scenario_functions+=("$4")
}

# selected NAME: NAME is among those in VELMORA_E2E_ONLY (all when it is unset).
selected() { [ -z "${VELMORA_E2E_ONLY:-}" ] || [[ " $VELMORA_E2E_ONLY " == *" $1 "* ]]; }

# run_scenarios SCREEN FOLDER: the selected scenarios of the current kind on that screen.
run_scenarios() {
  [ -n "${screen_on[$1]:-}" ] || return 0
  local i
  for i in "${!scenario_names[@]}"; do
    [ "${scenario_screens[i]}" = "$1" ] || continue
    [[ " ${scenario_kinds[i]} " == *" $kind "* ]] || continue
    selected "${scenario_names[i]}" && "${scenario_functions[i]}" "$2"
  done
}

for file in "$here"/scenarios/*.sh; do
  # shellcheck source=/dev/null
  source "$file"
done

# --- runs --------------------------------------------------------------------------------------

# run_program KIND PROGRAM: every scenario of the kind against the program, from its folder.
run_program() {
  local folder
  kind=$1
  program=$(realpath -e "$2" 2>/dev/null) || { fail "program built" "$2 not found"; return; }
  folder=$(dirname "$program")
  if [ ! -f "$folder/data/font.bmp" ]; then
    fail "font sheet next to the program" "$folder/data/font.bmp not found"
    return
  fi
  echo "       $label program $program"
  if [ "$kind" = wine ]; then
    local started=$SECONDS
    DISPLAY=$wide_display wine_boot || { fail "Wine prefix made" "wineboot failed"; return; }
    echo "       $label prefix made in $((SECONDS - started))s"
  fi
  local screen
  for screen in wide refused small desktop wayland; do
    run_scenarios "$screen" "$folder"
    # Wine: one wineserver serves one X display, so it is ended before moving to another (as
    # long as wineserver keeps the display it first opened: 8.0 does).
    [ "$kind" = wine ] && wine_end
  done
}

# run_one RUN: RUN is KIND[:TAG][=PROGRAM]; KIND[:TAG] labels its lines.
run_one() {
  local name=${1%%=*} path
  local run_kind=${name%%:*}
  case "$run_kind" in
    native) path=${VELMORA_NATIVE:-$root/build/linux/bin/velmora} ;;
    wine) path=${VELMORA_EXE:-$root/build/windows/bin/velmora.exe} ;;
  esac
  [[ $1 == *=* ]] && path=${1#*=}
  label=$name$label_suffix
  run_program "$run_kind" "$path"
}

stop_wms() {
  local display
  for display in "${displays[@]}"; do stop_wm "$display"; done
}

# in_session WM RUN...: every run with the window manager WM (none: bare servers) on both
# servers; sets session_wm, which a scenario may look at.
in_session() {
  local run display
  session_wm=$1
  shift
  label_suffix=
  if [ "$session_wm" != none ]; then
    label_suffix=+$session_wm
    for display in "${displays[@]}"; do
      start_wm "$display" "$session_wm" && continue
      label=e2e$label_suffix
      fail "$session_wm owns $display" "no _NET_SUPPORTING_WM_CHECK on the root window"
      stop_wms
      return
    done
  fi
  for run in "$@"; do run_one "$run"; done
  stop_wms
}

runs=("$@")
[ ${#runs[@]} -eq 0 ] && runs=(native wine)
for run in "${runs[@]}"; do
  [[ $run =~ ^(native|wine)(:[^=]*)?(=.*)?$ ]] && continue
  echo "e2e: unknown run '$run' (KIND[:TAG][=PROGRAM], KIND native or wine)" >&2
  exit 2
done
# start_desktop: the servers of VELMORA_E2E_DESKTOP; sets the displays and the screens.
start_desktop() {
  case "$desktop" in
    xvfb)
      start_xvfb 1024x768x24 && wide_display=$DISPLAY && start_xvfb 800x600x16 || return 1
      small_display=$DISPLAY
      screen_on=([wide]=1 [refused]=1 [small]=1)
      echo "       e2e    X servers $wide_display (1024x768x24) and $small_display (800x600x16)"
      ;;
    xorg)
      start_xorg || return 1
      wide_display=$DISPLAY small_display=$DISPLAY
      screen_on=([wide]=1 [small]=1 [desktop]=1)
      echo "       e2e    Xorg $DISPLAY (dummy driver, $(display_mode "$DISPLAY") x 24)"
      ;;
    xwayland | wayland) start_weston_desktop || return 1 ;;
    *) echo "e2e: unknown desktop '$desktop' (xvfb xorg xwayland wayland)" >&2; return 1 ;;
  esac
  displays=("$wide_display")
  [ "$small_display" != "$wide_display" ] && [ -n "$small_display" ] && displays+=("$small_display")
  return 0
}

# start_weston_desktop: weston on an Xvfb; its XWayland is the programs' X display. XWayland
# lists 800 x 600 (an emulated mode) or not, which decides between the small and the refused
# screen.
start_weston_desktop() {
  local host
  start_xvfb "${kWestonOutput}x24" && host=$DISPLAY && start_weston "$host" "$kWestonOutput" ||
    return 1
  wide_display=$weston_display
  desktop_env=(WAYLAND_DISPLAY="$weston_socket")
  if [ "$desktop" = wayland ]; then
    screen_on=([wayland]=1)
    desktop_env+=(SDL_VIDEODRIVER=wayland)
  elif lists_mode "$wide_display" 800x600; then
    small_display=$wide_display
    screen_on=([wide]=1 [small]=1)
  else
    screen_on=([wide]=1 [refused]=1)
  fi
  # shellcheck disable=SC2034  # read by the Wayland scenario
  wayland_host=$host
  echo "       e2e    weston on $host, XWayland $weston_display, Wayland $weston_socket"
}

mkdir -p "$shots"
[ -x "$other_client" ] || { echo "e2e: $other_client not built (linux preset)" >&2; exit 2; }
start_desktop || exit 2

for wm in "${sessions[@]}"; do in_session "$wm" "${runs[@]}"; done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
