#!/usr/bin/env bash
# The whole test suite from a fresh clone: installs what is missing, checks the sources
# (shellcheck, clang-format), configures, builds and tests every preset (native, sanitizers,
# Windows x64 and x86 under Wine), makes and checks the release packages, runs the fuzzer
# briefly, makes the release twice more in two clones to show it reproducible, runs the
# end-to-end checks against the installed packages under Xvfb (bare and under openbox) and on
# desktops (a real Xorg server, four window managers, weston) and the benchmarks. The stages run side by side where one does not need another's
# results (scripts/stages.sh); each log is printed whole with its time, in the order below,
# and a table of times and "N passed, M failed" end the output. Exits non-zero on any failure.
#
# The stages' X servers take displays of VELMORA_TEST_DISPLAYS ("FIRST LAST", default "60 119"),
# each stage its own.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source scripts/x_session.sh
# shellcheck source-path=SCRIPTDIR source=stages.sh
source scripts/stages.sh

bash scripts/install-deps.sh

jobs=$(nproc)
work=$(mktemp -d /tmp/velmora-test.XXXXXX)
# The Windows tests' Wine prefixes, by bits; each is made by its own stage beside the builds.
declare -A wine_prefixes=([64]=$work/wine64 [32]=$work/wine32)
cleanup() {
  local prefix
  stages_end
  for prefix in "${wine_prefixes[@]}"; do
    if [ -d "$prefix" ]; then WINEPREFIX=$prefix wine_end; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# niced NICENESS COMMAND...: runs COMMAND (a function too), and all it starts, at NICENESS. Work
# whose pace does not matter (builds, prefixes, lint, fuzzing) gives way where cores are few to
# the tests beside it, whose waits are bounded.
niced() {
  renice -n "$1" -p "$BASHPID" >/dev/null
  "${@:2}"
}

build() {  # PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

# The native suites include the SDL backend's own cases, which need an X server.
native_tests() { bash scripts/xvfb.sh ctest --preset "$1"; }

# wine_prefix 64|32: makes the prefix the Windows tests run in. Wine: the tests run in
# parallel, and programs started at the same moment race a fresh prefix's set-up.
wine_prefix() {
  wine_env "${wine_prefixes[$1]}"
  if [ "$1" = 32 ]; then WINEARCH=win32 wine_boot; else wine_boot; fi
}

wine_tests() {  # PRESET 64|32
  wine_env "${wine_prefixes[$2]}"
  ctest --preset "$1"
}

packages() {
  local preset
  for preset in windows windows-x86 linux; do
    cpack --preset "$preset" >/dev/null
  done
  bash tests/package/check_packages.sh
}

# Against the packages as installed, in place of the build trees' programs they are made of.
end_to_end() { VELMORA_E2E_WM=$1 bash tests/e2e/packages.sh; }  # none|openbox
desktops() { bash tests/e2e/desktops.sh; }

# The release made twice more, in two clones: the same bytes, and the same as the packages
# checked above when the tree is that of HEAD.
reproducible() {
  local compared=()
  [ -n "$(git status --porcelain --untracked-files=no)" ] || compared=(build/packages)
  bash tests/package/reproducible.sh "${compared[@]}"
}

# fuzz: the decoder's fuzzer for a minute from the seeds; a finding is kept in build/.
fuzz() {
  local dir
  dir=$(mktemp -d "$work/fuzz.XXXXXX")
  mkdir "$dir/corpus" "$dir/findings"
  build/asan/bin/write_dib_seeds "$dir/corpus"
  if ! build/asan/bin/dib_fuzzer -max_total_time=60 -max_len=8192 \
      -artifact_prefix="$dir/findings/" "$dir/corpus" 2>"$dir/log"; then
    tail -n 40 "$dir/log"
    mkdir -p build/fuzz-findings
    cp -r "$dir/findings/." build/fuzz-findings/
    echo "fuzz: finding kept in build/fuzz-findings" >&2
    return 1
  fi
  tail -n 3 "$dir/log"
}

benchmarks() {
  build/linux/bin/number_text_bench --benchmark_min_time=0.2
  build/linux/bin/dib_bench --benchmark_min_time=0.05
  build/linux/bin/frame_bench --benchmark_min_time=0.2
}

# Brief runs: the demo against same-work and clear-and-swap loops and the readout's agreement;
# the F1 switch and the start-up against a plain SDL program, bare X and openbox.
frame_rate() { bash bench/frame_rate.sh 4 1; }
switch_latency() { bash bench/switch_latency.sh 4 2; }

# Where cores are few, the end-to-end runs, whose waits are bounded, come after the sanitizer
# build instead of beside it: on two cores its 7 minutes starved Wine past those bounds.
e2e_after=packages
[ "$jobs" -gt 2 ] || e2e_after=packages,build-asan

read -r -a displays <<<"${VELMORA_TEST_DISPLAYS:-60 119}"
stages_begin "${displays[0]:-}" "${displays[1]:-}" "$work"
# The sanitizer build, off the way to the packages and the end-to-end runs, gives way to the
# other builds too.
#     name              needs                                       X  bound  command
stage lint              -                                           0  300    niced 10 bash scripts/lint.sh
stage x-session         -                                           3  120    bash scripts/x_session_test.sh
stage build-linux       -                                           0  900    niced 10 build linux
stage build-asan        -                                           0  900    niced 15 build asan
stage build-windows     -                                           0  900    niced 10 build windows
stage build-windows-x86 -                                           0  900    niced 10 build windows-x86
stage wine-prefix       -                                           0  300    niced 10 wine_prefix 64
stage wine32-prefix     -                                           0  300    niced 10 wine_prefix 32
stage tests-linux       build-linux                                 6  300    native_tests linux
stage tests-asan        build-asan                                  6  600    native_tests asan
stage tests-windows     build-windows,wine-prefix                   0  300    wine_tests windows 64
stage tests-windows-x86 build-windows-x86,wine32-prefix             0  300    wine_tests windows-x86 32
stage packages          build-linux,build-windows,build-windows-x86 0  120    packages
stage e2e-bare          "$e2e_after"                                8  600    end_to_end none
stage e2e-openbox       "$e2e_after"                                8  600    end_to_end openbox
stage desktops          "$e2e_after"                                10 600    desktops
stage reproducible      packages                                    0  600    niced 10 reproducible
stage fuzz              build-asan                                  0  120    niced 10 fuzz
stage benchmarks        build-linux                                 0  120    benchmarks
stage frame-rate        build-linux                                 2  300    frame_rate
stage switch-latency    build-linux                                 2  300    switch_latency
stages_run
