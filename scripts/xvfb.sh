#!/usr/bin/env bash
# Runs a command under a private X server (Xvfb on the first free display of XVFB_DISPLAYS,
# "FIRST LAST", default "61 69"), stopped by its own pid when the command ends:
#   bash scripts/xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGS...]
# Exits with the command's status. The servers themselves are scripts/x_session.sh's.
set -u
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

screen=1024x768x24
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] COMMAND [ARGS...]" >&2; exit 2; }
trap x_session_end EXIT
start_xvfb "$screen" || exit 1
"$@"
