#!/usr/bin/env bash
# The source gates: shellcheck on every tracked shell script, clang-format (the repo's
# .clang-format) on every tracked C and C++ file, changing nothing, and the "Until:" trailer
# on every workaround tag (until_tags.awk). Prints each finding and
# exits 1 when there is any.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

readonly kLintWait=300  # seconds each tool may take over the whole tree

status=0
if ! git ls-files -z -- '*.sh' | timeout "$kLintWait" xargs -0 -r shellcheck -x; then
  echo "lint: shellcheck findings above" >&2
  status=1
fi
if ! git ls-files -z -- '*.c' '*.cpp' '*.h' |
     timeout "$kLintWait" xargs -0 -r clang-format --dry-run -Werror; then
  echo "lint: clang-format findings above (clang-format -i FILE fixes them)" >&2
  status=1
fi
if ! git ls-files -z -- '*.c' '*.cpp' '*.h' '*.sh' '*.py' |
     xargs -0 -r awk -f scripts/until_tags.awk; then
  echo "lint: a workaround tag says when it can go: Until: <the condition>" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
