#!/usr/bin/env bash
# The source gates: shellcheck on every tracked shell script, clang-format (the repo's
# .clang-format) on every tracked C and C++ file, changing nothing, the same column limit for
# shell and CMake files as .clang-format sets for C++, the "Until:" trailer on every workaround
# tag (until_tags.awk), no function of the Linux backend over 15 lines (function_lines.awk) and
# no C or C++ file opening with over three comment lines (opening_lines.awk). Prints each
# finding and exits 1 when there is any.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

readonly kLintWait=300  # seconds each tool may take over the whole tree
kColumnLimit=$(sed -n 's/^ColumnLimit: *\([0-9][0-9]*\).*/\1/p' .clang-format)
readonly kColumnLimit
readonly kShellFiles=('*.sh' '*.sh.in' .ci/run)
readonly kCMakeFiles=('*CMakeLists.txt' '*.cmake' '*.cmake.in')

# Each line of the shell and CMake files longer than kColumnLimit characters, as FILE:LINE.
long_lines() {
  git ls-files -z -- "${kShellFiles[@]}" "${kCMakeFiles[@]}" |
    LC_ALL=C.UTF-8 timeout "$kLintWait" xargs -0 -r grep -H -n -E "^.{$((kColumnLimit + 1))}" |
    cut -d : -f 1,2 | sed "s/\$/: longer than $kColumnLimit columns/"
}

status=0
if ! git ls-files -z -- '*.sh' .ci/run | timeout "$kLintWait" xargs -0 -r shellcheck -x; then
  echo "lint: shellcheck findings above" >&2
  status=1
fi
if ! git ls-files -z -- '*.c' '*.cpp' '*.h' |
     timeout "$kLintWait" xargs -0 -r clang-format --dry-run -Werror; then
  echo "lint: clang-format findings above (clang-format -i FILE fixes them)" >&2
  status=1
fi
if [[ ! $kColumnLimit ]]; then
  echo "lint: no ColumnLimit in .clang-format" >&2
  status=1
elif long=$(long_lines); [[ $long ]]; then
  echo "$long"
  echo "lint: shell and CMake lines over $kColumnLimit columns above" >&2
  status=1
fi
if ! git ls-files -z -- '*.c' '*.cpp' '*.h' '*.sh' '*.py' |
     xargs -0 -r awk -f scripts/until_tags.awk; then
  echo "lint: a workaround tag says when it can go: Until: <the condition>" >&2
  status=1
fi
if ! git ls-files -z -- 'platform/sdl/*.cpp' | xargs -0 -r awk -f scripts/function_lines.awk; then
  echo "lint: a function of the Linux backend runs over 15 lines: split it" >&2
  status=1
fi
if ! git ls-files -z -- '*.c' '*.cpp' '*.h' | xargs -0 -r awk -f scripts/opening_lines.awk; then
  echo "lint: a file opens with two or three lines saying what it holds; the rest goes below" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
