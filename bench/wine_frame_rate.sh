#!/usr/bin/env bash
# The Windows build's frame rate under Wine, with glibc's allocator as it comes and with the
# settings the Linux program makes for itself, given as glibc's environment variables (a Windows
# program cannot call glibc, but Mesa, under Wine's OpenGL, allocates through it). In one X
# server (Xvfb, 1024 x 768 x 24) and one Wine prefix it runs velmora.exe windowed, the two ways
# in turn, ROUNDS times. The swap counter library (LD_PRELOAD) counts the frames presented and
# samples the process's processor time, minor page faults and peak resident size. Prints each as
# a median with its range, and the with / without ratios of the rounds' neighbouring runs.
#
#   bench/wine_frame_rate.sh [SECONDS-PER-RUN (8)] [ROUNDS (5)]
#
# Uses build/windows/bin/velmora.exe (or VELMORA_BENCH_EXE), the swap counter of build/linux/bin
# (or VELMORA_BENCH_BIN) and the first free X display of VELMORA_BENCH_DISPLAYS ("FIRST LAST",
# default "71 79"). Exits 1 when the program cannot be run or measured.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VELMORA_BENCH_BIN:-$root/build/linux/bin}
exe=${VELMORA_BENCH_EXE:-$root/build/windows/bin/velmora.exe}
seconds=${1:-8}
rounds=${2:-5}
readonly kWait=60  # seconds the window may take to appear (Wine starts slowly) or a program to end
# The Linux program's allocator settings (platform/sdl/startup_allocator.cpp), as the README gives
# them to Wine users.
readonly kSettings=(MALLOC_TRIM_THRESHOLD_=33554432 MALLOC_TOP_PAD_=4194304
                    MALLOC_MMAP_THRESHOLD_=4194304)

# shellcheck source-path=SCRIPTDIR source=bench_session.sh
source "$root/bench/bench_session.sh"
bench_begin wine
export XVFB_DISPLAYS=${VELMORA_BENCH_DISPLAYS:-71 79}
# glibc's defaults are the defaults: the caller's own allocator settings would reach both sides.
unset GLIBC_TUNABLES "${!MALLOC_@}"

die() { echo "wine_frame_rate: $*" >&2; tail -n 5 "$work/programs.out" >&2 2>/dev/null; exit 1; }

# exe_run NAME [VARIABLE=VALUE...]: one windowed run of SECONDS, counted, with the variables set.
exe_run() {
  local name=$1 log="$work/$1-$round.log" window clean_end
  shift
  launch_counted "$wide" "$log" env "$@" wine "$(basename "$exe")"
  # Wine: its message box takes N for No; Escape, which SDL's takes, does nothing there.
  # Until: always, as on Windows for a box without Cancel.
  window=$(answer_question "$wide" n) || die "velmora.exe did not open its window ($name)"
  sleep "$seconds"
  clean_end=$(now_ns)
  end_by_escape "$wide" "$window" || die "velmora.exe ended with exit code $? ($name)"
  run_figures "$log" "$clean_end" >>"$work/$name.figures" || die "no frames counted ($name)"
}

[ -f "$exe" ] || die "$exe not built"
[ -f "$counter" ] || die "$counter not built"
bin=$(dirname "$exe")  # the program starts in its own folder, where data/font.bmp is
wine_env "$work/wine"
start_xvfb 1024x768x24 || die "no X server"
wide=$DISPLAY
DISPLAY=$wide wine_boot || die "the Wine prefix could not be made"
echo "wine_frame_rate: $rounds rounds of $seconds s each way, velmora.exe at 800 x 600" \
  "(Xvfb $wide, $(wine --version)), llvmpipe; load: $(uptime | sed 's/.*load/load/')"
echo "with: ${kSettings[*]}"
for ((round = 1; round <= rounds; round++)); do
  # Each side goes first in every other round, so the load's drift falls on both alike.
  if ((round % 2)); then
    exe_run without
    exe_run with "${kSettings[@]}"
  else
    exe_run with "${kSettings[@]}"
    exe_run without
  fi
done
wine_end
figures_table without with
ratio_lines with without "with / without"
echo "load at the end: $(uptime | sed 's/.*load/load/')"
