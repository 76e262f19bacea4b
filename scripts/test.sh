#!/usr/bin/env bash
# The whole test suite from a fresh clone: installs what is missing, checks the sources
# (shellcheck, clang-format), then configures, builds and tests every preset (native,
# sanitizers, Windows x64 and x86 under Wine), makes and checks the release packages, runs the
# fuzzer briefly (beside the release made twice more, in two clones, to show it reproducible),
# the end-to-end checks against the installed packages under Xvfb (bare and under openbox) and
# on desktops (a real Xorg server, four window managers, weston) and the benchmarks. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source scripts/x_session.sh

bash scripts/install-deps.sh

jobs=$(nproc)
wine_prefix=$(mktemp -d)
wine32_prefix=$(mktemp -d)
cleanup() {
  local prefix
  [ -z "${reproducible_pid:-}" ] || kill "$reproducible_pid" 2>/dev/null || true
  for prefix in "$wine_prefix" "$wine32_prefix"; do
    WINEPREFIX=$prefix wine_end
    rm -rf "$prefix"
  done
}
trap cleanup EXIT

stage() { printf '\n==== %s\n' "$*"; }

stage "lint: shellcheck, clang-format"
bash scripts/lint.sh
stage "X-session library: servers, window manager, stopping programs"
bash scripts/x_session_test.sh

for preset in linux asan windows windows-x86; do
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
# The tests run in parallel, so the prefix is made once before them.
wine_env "$wine_prefix"
wine_boot
ctest --preset windows
stage "tests: windows-x86 (32-bit Wine)"
wine_env "$wine32_prefix"
WINEARCH=win32 wine_boot
ctest --preset windows-x86

stage "packages: zips for Windows x64 and x86, Debian package and tarball; their checks"
for preset in windows windows-x86 linux; do
  cpack --preset "$preset" >/dev/null
done
bash tests/package/check_packages.sh

# Against the packages as installed, in place of the build trees' programs they are made of.
stage "end to end under Xvfb, bare and under openbox: the Debian package, the Windows x64 and x86 zips (Wine)"
VELMORA_E2E_WM="none openbox" bash tests/e2e/packages.sh
stage "end to end on desktops: Xorg bare and under openbox, fluxbox, icewm, xfwm4; weston (XWayland, Wayland)"
bash tests/e2e/desktops.sh

# The release made twice more, in two clones, beside the fuzzer (which takes one processor):
# the same bytes, and the same as the packages checked above when they are of HEAD.
stage "packages: reproducible (two clones, side by side with the fuzzer below)"
compared_packages=()
[ -n "$(git status --porcelain --untracked-files=no)" ] || compared_packages=(build/packages)
reproducible_log=$(mktemp)
VELMORA_JOBS=$((jobs > 1 ? jobs - 1 : 1)) bash tests/package/reproducible.sh "${compared_packages[@]}" \
  >"$reproducible_log" 2>&1 &
reproducible_pid=$!

stage "fuzz: DIB decoder, 60 s"
fuzz_dir=$(mktemp -d)
mkdir "$fuzz_dir/corpus" "$fuzz_dir/findings"
build/asan/bin/write_dib_seeds "$fuzz_dir/corpus"
if ! build/asan/bin/dib_fuzzer -max_total_time=60 -max_len=8192 \
    -artifact_prefix="$fuzz_dir/findings/" "$fuzz_dir/corpus" 2>"$fuzz_dir/log"; then
  tail -n 40 "$fuzz_dir/log"
  echo "fuzz: finding kept in $fuzz_dir/findings" >&2
  exit 1
fi
tail -n 3 "$fuzz_dir/log"
rm -rf "$fuzz_dir"
reproducible_status=0
wait "$reproducible_pid" || reproducible_status=$?
stage "packages: reproducible"
cat "$reproducible_log"
rm -f "$reproducible_log"
[ "$reproducible_status" -eq 0 ]

stage "benchmarks"
build/linux/bin/number_text_bench --benchmark_min_time=0.2
build/linux/bin/dib_bench --benchmark_min_time=0.05
build/linux/bin/frame_bench --benchmark_min_time=0.2

stage "frame rate, brief: demo against same-work and clear-and-swap loops, readout agreement"
bash bench/frame_rate.sh 4 1

stage "F1 switch and start-up, brief: demo against a plain SDL program, bare X and openbox"
bash bench/switch_latency.sh 4 2
