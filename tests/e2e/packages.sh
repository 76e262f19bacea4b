#!/usr/bin/env bash
# End-to-end checks of the release packages as users install them, through run.sh: each zip
# unzipped into a fresh folder outside the build tree and run under Wine in a fresh prefix
# (the 32-bit zip in a 32-bit one and in a default one), and the Debian package unpacked with
# dpkg-deb -x into a fresh root, whose launcher is started from /tmp. The four runs go side by
# side. Prints run.sh's lines for each package and a closing line; exits 1 if any run failed.
#
#   tests/e2e/packages.sh [PACKAGES_DIR]     (default build/packages, as cpack leaves them)
#
# The environment of run.sh (VELMORA_E2E_WM, VELMORA_E2E_ONLY, ...) is passed on; each run
# takes a quarter of the displays of VELMORA_E2E_DISPLAYS ("FIRST LAST", default "71 79").
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=runs.sh
source "$here/runs.sh"  # with this script's arguments: [PACKAGES_DIR]

# The runs go side by side, each on its own quarter of the display range.
read -r first_display last_display <<<"${VELMORA_E2E_DISPLAYS:-71 79}"
displays_each=$(((last_display - first_display + 1) / 4))

run() {  # NAME [VARIABLE=VALUE...] -- RUN: start_run on the next quarter of the displays
  local first=$((first_display + ${#run_names[@]} * displays_each)) name=$1
  shift
  start_run "$name" "VELMORA_E2E_DISPLAYS=$first $((first + displays_each - 1))" "$@"
}

if [ "$displays_each" -lt 2 ]; then
  echo "packages: VELMORA_E2E_DISPLAYS needs 8 displays or more, two for each run" >&2
  exit 2
fi
if exe=$(unzipped 64); then run win64.zip -- "wine=$exe"; else failed_runs+=("win64.zip unzipped"); fi
if exe=$(unzipped 32); then
  run win32.zip WINEARCH=win32 -- "wine=$exe"
  # The 32-bit program as most users run it: in the default (64-bit) prefix that wine makes.
  run "win32.zip, default prefix" -- "wine:x86=$exe"
else
  failed_runs+=("win32.zip unzipped")
fi
if program=$(installed_program); then
  run .deb "VELMORA_E2E_INSTALLED_ROOT=$work/root" -- "native=$program"
else
  failed_runs+=(".deb unpacked")
fi
finish_runs packages
