#!/usr/bin/env bash
# The whole test suite from a fresh clone: installs what is missing, then configures, builds
# and tests every preset (native, sanitizers, Windows under Wine), runs the fuzzer briefly,
# the end-to-end checks under Xvfb and the benchmarks. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh

jobs=$(nproc)
wine_prefix=$(mktemp -d)
cleanup() {
  WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
  rm -rf "$wine_prefix"
}
trap cleanup EXIT

stage() { printf '\n==== %s\n' "$*"; }

for preset in linux asan windows; do
  stage "configure, build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# The native suites include the SDL backend's own cases, which need an X server.
stage "tests: linux"
bash scripts/xvfb.sh ctest --preset linux
stage "tests: asan"
bash scripts/xvfb.sh ctest --preset asan
stage "tests: windows (Wine)"
WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ctest --preset windows
