#!/usr/bin/env bash
# End-to-end checks of the release packages as users install them, through run.sh: each zip
# unzipped into a fresh folder outside the build tree and run under Wine in a fresh prefix
# (the 32-bit zip in a 32-bit one), and the Debian package unpacked with dpkg-deb -x into a
# fresh root, whose launcher is started from /tmp. The three runs go side by side. Prints
# run.sh's lines for each package and a closing line; exits 1 if any run failed.
#
#   tests/e2e/packages.sh [PACKAGES_DIR]     (default build/packages, as cpack leaves them)
#
# The environment of run.sh (VELMORA_E2E_WM, VELMORA_E2E_ONLY, ...) is passed on; each run
# takes a third of the displays of VELMORA_E2E_DISPLAYS ("FIRST LAST", default "71 79").
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
packages=${1:-$root/build/packages}
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

work=$(mktemp -d /tmp/velmora-packages-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed_runs=()

# unzipped BITS: unzips the Windows zip into a fresh folder; prints its velmora.exe.
unzipped() {
  local folder=$work/win$1 name=velmora-$version-win$1
  mkdir "$folder" && unzip -q -d "$folder" "$packages/$name.zip" && echo "$folder/$name/velmora.exe"
}

# installed_program: unpacks the Debian package into a fresh root and prints its program. run.sh
# starts a program in the folder that holds it and reads the sheet from there, so that folder
# gets a link to the installed data for the run; the installed scenario starts the launcher
# itself, from folders without one.
installed_program() {
  local libexec=$work/root/usr/lib/games/velmora
  dpkg-deb -x "$packages/velmora_${version}_amd64.deb" "$work/root" || return 1
  ln -s "$work/root/usr/share/games/velmora/data" "$libexec/data" || return 1
  echo "$libexec/velmora"
}

# The three runs go side by side, each on its own third of the display range.
read -r first_display last_display <<<"${VELMORA_E2E_DISPLAYS:-71 79}"
displays_each=$(((last_display - first_display + 1) / 3))
run_names=()
run_pids=()

run() {  # NAME [VARIABLE=VALUE...] -- RUN: one run.sh run in its own environment, started
  local name=$1 first settings=()
  shift
  while [ "$1" != -- ]; do settings+=("$1"); shift; done
  first=$((first_display + ${#run_names[@]} * displays_each))
  settings+=("VELMORA_E2E_DISPLAYS=$first $((first + displays_each - 1))")
  env "${settings[@]}" bash "$here/run.sh" "$2" >"$work/run-${#run_names[@]}.log" 2>&1 &
  run_names+=("$name")
  run_pids+=($!)
}

if [ "$displays_each" -lt 2 ]; then
  echo "packages: VELMORA_E2E_DISPLAYS needs 6 displays or more, two for each run" >&2
  exit 2
fi
if exe=$(unzipped 64); then run win64.zip -- "wine=$exe"; else failed_runs+=("win64.zip unzipped"); fi
if exe=$(unzipped 32); then
  run win32.zip WINEARCH=win32 -- "wine=$exe"
else
  failed_runs+=("win32.zip unzipped")
fi
if program=$(installed_program); then
  run .deb "VELMORA_E2E_INSTALLED_ROOT=$work/root" -- "native=$program"
else
  failed_runs+=(".deb unpacked")
fi

for i in "${!run_names[@]}"; do
  wait "${run_pids[i]}" || failed_runs+=("${run_names[i]}")
  printf '\n       package %s\n' "${run_names[i]}"
  cat "$work/run-$i.log"
done
if [ ${#failed_runs[@]} -eq 0 ]; then
  echo "packages: every run passed"
else
  echo "packages: failed: ${failed_runs[*]}"
  exit 1
fi
