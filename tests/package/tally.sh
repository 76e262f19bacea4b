# shellcheck shell=bash
# The package checks' tally (source it): pass and fail print one line each and count it;
# tally_end prints the closing "N passed, M failed" and fails if any check did.
passed=0
failed=0
pass() { passed=$((passed + 1)); printf 'PASS  %s\n' "$1"; }
fail() { failed=$((failed + 1)); printf 'FAIL  %s: %s\n' "$1" "$2"; }
tally_end() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
