#!/usr/bin/env bash
# Makes the whole release from this clone: builds the program of the three package presets
# (linux, windows, windows-x86) side by side, packages each with CPack into build/packages/,
# and writes SHA256SUMS there beside the six release files (the Windows installers are made
# beside the zips, by the same CPack step). The files are reproducible: the
# same commit gives the same bytes in any folder at any time (dates from the commit's time).
# Exits non-zero on any failure.
#
#   bash scripts/release.sh        (VELMORA_JOBS: build jobs in all, default the processors)
set -euo pipefail
cd "$(dirname "$0")/.."

readonly presets=(linux windows windows-x86)
packages=build/packages
# The modes of the files CPack itself writes (the Debian package's members) follow the umask.
umask 022

bash scripts/install-deps.sh
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "release: the work tree has changes not committed; the files are dated by the commit" >&2
fi

jobs=${VELMORA_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] || jobs=1
jobs_each=$(((jobs + ${#presets[@]} - 1) / ${#presets[@]}))
log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT

# package PRESET: configures, builds what the package holds (the program; its icon and font
# sheet come with it) and packages it; the output goes to a log shown on failure.
package() {
  cmake --preset "$1" && cmake --build --preset "$1" -j "$jobs_each" --target velmora &&
    cpack --preset "$1"
}

rm -rf "$packages"
pids=()
for preset in "${presets[@]}"; do
  package "$preset" >"$log_dir/$preset.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!presets[@]}"; do
  wait "${pids[i]}" || failed+=("${presets[i]}")
done
for preset in "${failed[@]}"; do
  printf '\n==== release: %s failed\n' "$preset" >&2
  tail -n 40 "$log_dir/$preset.log" >&2
done
[ ${#failed[@]} -eq 0 ] || exit 1

# CPack's staging folder, and the metadata its External generator writes beside the archives.
rm -rf "$packages/_CPack_Packages" "$packages"/*.json
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd "$packages" &&
  sha256sum "velmora-$version-win64.zip" "velmora-$version-win32.zip" \
    "velmora-$version-win64.msi" "velmora-$version-win32.msi" \
    "velmora_${version}_amd64.deb" "velmora-$version-linux-x86_64.tar.gz" >SHA256SUMS)
echo "release: $(pwd)/$packages"
(cd "$packages" && stat -c '  %s  %n' -- *)
