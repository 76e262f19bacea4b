# shellcheck shell=bash disable=SC2154  # here: set by the caller
# What packages.sh and desktops.sh share: the release packages unpacked as users unpack them
# (each zip into a fresh folder, the Debian package into a fresh root), and run.sh runs started
# side by side, each in its own environment and log, then awaited and printed in turn. Sourced
# with the caller's arguments ([PACKAGES_DIR], default build/packages) once here is set to the
# caller's folder; work is a fresh folder, removed at the exit.

root=$(cd "$here/../.." && pwd)
packages=${1:-$root/build/packages}
unset WINEARCH  # each Wine run in the default prefix that wine makes, unless it sets another
work=$(mktemp -d "/tmp/velmora-$(basename "$0" .sh)-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
failed_runs=()
run_names=()
run_pids=()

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

# start_run NAME [VARIABLE=VALUE...] -- RUN...: one run.sh run in its own environment, in the
# background; its output goes to its own log.
start_run() {
  local name=$1 settings=()
  shift
  while [ "$1" != -- ]; do settings+=("$1"); shift; done
  shift
  env "${settings[@]}" bash "$here/run.sh" "$@" >"$work/run-${#run_names[@]}.log" 2>&1 &
  run_names+=("$name")
  run_pids+=($!)
}

# finish_runs WHAT: waits for every run, prints each one's lines under its name and a closing
# line; 1 when a run failed.
finish_runs() {
  local i started=$SECONDS
  for i in "${!run_names[@]}"; do
    wait "${run_pids[i]}" || failed_runs+=("${run_names[i]}")
    printf '\n       %s %s (done %ds after the first was awaited)\n' "$1" "${run_names[i]}" \
      $((SECONDS - started))
    cat "$work/run-$i.log"
  done
  if [ ${#failed_runs[@]} -eq 0 ]; then
    echo "$1: every run passed"
  else
    echo "$1: failed: ${failed_runs[*]}"
    return 1
  fi
}
