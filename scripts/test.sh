#!/usr/bin/env bash
# The whole test suite from a fresh clone: installs what is missing, then runs the stages of
# the table below side by side where one does not need another's results (scripts/stages.py):
# the source gates, every preset's build and its unit tests (native, sanitizers, Windows x64
# and x86 under Wine), the release packages, the pytest suites (the programs end to end on
# Xvfb, a real Xorg under many window managers and Wayland, the package checks, the program
# at its ends), the release made again to show it reproducible, the first command in fresh
# Debian roots, the fuzzer and the benchmarks. The machine heads the output; each stage's log
# follows whole, in table order; a table of times and "N passed, M failed" end it. Exits
# non-zero on any failure. The stages take X displays from VELMORA_TEST_DISPLAYS ("FIRST
# LAST", default "20 79"; mutter's XWayland needs some below 50).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
work=$(mktemp -d /tmp/velmora-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The settled copies of the Windows unit tests' Wine prefixes that the pytest suites start from.
export VELMORA_WINE64_TEMPLATE=$work/wine64-template VELMORA_WINE32_TEMPLATE=$work/wine32-template
# Debian's Python, with Debian's pytest, python3-xlib and PIL, whatever python3 PATH finds.
readonly python=/usr/bin/python3
# The pytest workers: one and a half a core (rounded down, at least one) up to a dozen. Each
# runs one program at a time, drawing as fast as it can, but spends much of a test waiting on
# X servers, window managers and Wine.
workers=$((jobs * 3 / 2))
workers=$((workers < 1 ? 1 : workers > 12 ? 12 : workers))

# niced NICENESS COMMAND...: COMMAND (a function too) and all it starts at NICENESS.
niced() {
  renice -n "$1" -p "$BASHPID" >/dev/null
  "${@:2}"
}
build() {  # PRESET [TARGET...]
  cmake --preset "$1" -DVELMORA_TESTS=ON >/dev/null
  cmake --build --preset "$1" -j "$jobs" ${2:+--target "${@:2}"}
}
# The native suites include the Linux backend's own cases, which need an X server.
native_tests() { bash scripts/xvfb.sh ctest --preset "$1" -j "$jobs"; }
# wine_prefix 64|32: the prefix the Windows unit tests run in, and its copy PREFIX-template for
# the pytest suites. Wine: programs started at the same moment race a fresh prefix's set-up, so
# it is made, and settled, first. Until: always, as Wine makes a prefix at its first program.
wine_prefix() {
  local prefix=$work/wine$1 arch=()
  [ "$1" = 32 ] && arch=(WINEARCH=win32)
  env WINEPREFIX="$prefix" "${arch[@]}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    timeout 600 wineboot -i >/dev/null 2>&1 && WINEPREFIX=$prefix timeout 120 wineserver -w &&
    cp -a "$prefix" "$prefix-template"
}
wine_tests() {  # PRESET 64|32
  local prefix=$work/wine$2
  WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ctest --preset "$1"
  WINEPREFIX=$prefix timeout 60 wineserver -k || true
}
# suites ARGUMENTS...: the pytest suites under tests/, their 25 slowest tests named at the end,
# their temporary folders (Wine prefixes among them) in the stage's own folder, which goes with
# the run.
suites() {
  (cd tests && "$python" -m pytest -q -p xdist --durations=25 --basetemp="$VELMORA_WORK/pytest" \
    "$@")
}
# end_to_end: every suite but the release made again and the fresh roots, stages of their own.
end_to_end() {
  suites -n "$workers" --ignore=package/test_reproducible.py --ignore=fresh
}
reproducible() { suites package/test_reproducible.py; }
# fuzz: the decoder's fuzzer for a minute from the seeds; a finding is kept in build/.
fuzz() {
  local dir=$VELMORA_WORK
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
export python jobs workers work
export -f niced build native_tests wine_prefix wine_tests suites end_to_end reproducible fuzz \
  benchmarks

# The table's order is the order of precedence: the pytest suites, the longest stage, start as
# soon as the packages are made, and on a small machine, where they keep every core busy, no
# build runs beside them. Work whose pace does not matter (the sanitizer build, lint, fuzzing,
# the release made again) is niced besides. The native unit tests and the benchmarks wait for
# the packages, so that they do not take the cores the suites are about to need.
"$python" scripts/stages.py "$work" <<STAGES
# name            needs                           X    cores    bound command
lint              -                               0    1        300   niced 10 bash scripts/lint.sh
x-session         -                               3    1        300   bash scripts/x_session_test.sh
build-linux       -                               0    2        900   niced 5 build linux
build-windows     -                               0    2        900   niced 5 build windows
build-windows-x86 -                               0    2        900   niced 5 build windows-x86
wine-prefix       -                               0    1        600   niced 10 wine_prefix 64
wine32-prefix     -                               0    1        600   niced 10 wine_prefix 32
packages          build-linux,build-windows,build-windows-x86 0 1 300   bash scripts/release.sh
suites            packages,wine-prefix,wine32-prefix rest $workers 2400  end_to_end
build-asan        -                               0    2        1200  niced 15 build asan
fresh-roots       -                               2    2        1800  niced 10 suites fresh
tests-windows     build-windows,wine-prefix       0    1        300   wine_tests windows 64
tests-windows-x86 build-windows-x86,wine32-prefix 0    1        300   wine_tests windows-x86 32
tests-linux       packages                        4    2        600   native_tests linux
tests-asan        build-asan                      4    2        900   native_tests asan
fuzz              build-asan                      0    1        300   niced 10 fuzz
reproducible      packages                        0    2        1800  niced 10 reproducible
benchmarks        packages                        0    1        300   benchmarks
frame-rate        packages                        2    2        600   bench/frame_rate.sh 300 1
switch-latency    packages                        2    2        300   bench/switch_latency.sh 4 2
STAGES
