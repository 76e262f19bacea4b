#!/usr/bin/env bash
# The release is reproducible: two clones of this repository's HEAD, in folders of different
# names and depths, made with different umasks, time zones and locales, each run
# scripts/release.sh side by side; the six release files and SHA256SUMS must come out byte
# for byte the same, and each SHA256SUMS must match its files. With a packages folder given,
# its six files (those the other checks ran on) must be the same too. Prints one line per check
# and a closing "N passed, M failed"; exits 1 if any failed.
#
#   tests/package/reproducible.sh [PACKAGES_DIR]     (VELMORA_JOBS: build jobs in all)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
compared=${1:-}
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
files=("velmora-$version-win64.zip" "velmora-$version-win32.zip" "velmora-$version-win64.msi"
       "velmora-$version-win32.msi" "velmora_${version}_amd64.deb"
       "velmora-$version-linux-x86_64.tar.gz")
readonly kReleaseWait=900  # seconds for one clone's whole release

work=$(mktemp -d /tmp/velmora-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
# shellcheck source-path=SCRIPTDIR source=tally.sh
source "$root/tests/package/tally.sh"

# release FOLDER UMASK TZ: clones HEAD into FOLDER and runs the release there, in that umask,
# time zone and locale; the output goes to FOLDER.log.
release() {
  git clone -q "$root" "$1" &&
    (cd "$1" && umask "$2" && TZ=$3 LC_ALL=C.UTF-8 VELMORA_JOBS=$jobs_each \
       timeout "$kReleaseWait" bash scripts/release.sh)
}
jobs=${VELMORA_JOBS:-$(nproc)}
jobs_each=$((jobs > 1 ? jobs / 2 : 1))
a=$work/a/velmora
b=$work/second-build-folder/deeper/velmora-clone
mkdir -p "${a%/*}" "${b%/*}"
start=$SECONDS
release "$a" 022 UTC >"$a.log" 2>&1 &
pid_a=$!
sleep 2  # so that no time of the two runs falls within the same second
release "$b" 002 Pacific/Auckland >"$b.log" 2>&1 &
pid_b=$!
status_a=0 status_b=0
wait "$pid_a" || status_a=$?
wait "$pid_b" || status_b=$?
echo "      two releases side by side: $((SECONDS - start)) s"
for run in "$a:$status_a" "$b:$status_b"; do
  if [ "${run##*:}" -ne 0 ]; then
    fail "release in ${run%:*}" "exit status ${run##*:}; its last lines:"
    tail -n 20 "${run%:*}.log" | sed 's/^/      /'
  fi
done

# differing_bytes A B: how many bytes of A and B differ (the longer's tail counted as well).
differing_bytes() { cmp -l "$1" "$2" 2>/dev/null | wc -l; }

for name in "${files[@]}" SHA256SUMS; do
  if cmp -s "$a/build/packages/$name" "$b/build/packages/$name"; then
    pass "$name the same from both folders"
  else
    fail "$name the same from both folders" \
      "$(differing_bytes "$a/build/packages/$name" "$b/build/packages/$name") bytes differ"
  fi
done
for folder in "$a" "$b"; do
  if (cd "$folder/build/packages" && sha256sum --quiet -c SHA256SUMS); then
    pass "SHA256SUMS matches the files in ${folder#"$work"/}"
  else
    fail "SHA256SUMS matches the files in ${folder#"$work"/}" "sha256sum -c failed"
  fi
done
if [ -n "$compared" ]; then
  for name in "${files[@]}"; do
    if cmp -s "$a/build/packages/$name" "$compared/$name"; then
      pass "$name in $compared the same as the clones'"
    else
      fail "$name in $compared the same as the clones'" \
        "$(differing_bytes "$a/build/packages/$name" "$compared/$name") bytes differ"
    fi
  done
fi

tally_end
