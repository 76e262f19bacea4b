#!/usr/bin/env bash
# Checks the release packages in build/packages/ (made by `cpack --preset windows`, `windows-x86`
# and `linux`): each zip holds exactly its folder's files, the .exe files are of their
# architecture, carry the version and import only system DLLs; the Debian package passes lintian
# without errors and holds the games layout; the tarball and `cmake --install` give the same
# tree. Prints one line per check and a closing "N passed, M failed"; exits 1 if any failed.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
packages=${1:-$root/build/packages}
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
deb=$packages/velmora_${version}_amd64.deb
tarball=$packages/velmora-$version-linux-x86_64.tar.gz
readonly kLintianWait=300  # seconds

work=$(mktemp -d /tmp/velmora-packages.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

pass() { passed=$((passed + 1)); printf 'PASS  %s\n' "$1"; }
fail() { failed=$((failed + 1)); printf 'FAIL  %s: %s\n' "$1" "$2"; }
check() {  # NAME DETAIL COMMAND...: passes when COMMAND succeeds; DETAIL tells what was seen
  local name=$1 detail=$2
  shift 2
  if "$@"; then pass "$name"; else fail "$name" "$detail"; fi
}
same() { [ "$1" = "$2" ]; }
starts_with() { [[ "$1" == "$2"* ]]; }
contains() { [[ "$1" == *"$2"* ]]; }
# all_of COMMAND... [-- COMMAND...]...: every command, split at "--", succeeds.
all_of() {
  local command=()
  while [ $# -gt 0 ]; do
    if [ "$1" = -- ]; then "${command[@]}" || return 1; command=(); else command+=("$1"); fi
    shift
  done
  "${command[@]}"
}

# --- Windows zips ------------------------------------------------------------------------------

# The DLLs a Windows build may import: the system's own, nothing shipped beside the program.
system_dll() {
  case "${1,,}" in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | glu32.dll | winmm.dll | msvcrt.dll) ;;
    api-ms-win-crt-*.dll) ;;
    *) return 1 ;;
  esac
}

# version_value EXE NAME: the value of NAME in the version resource (UTF-16 strings).
version_value() { strings -el "$1" | awk -v n="$2" 'found {print; exit} $0 == n {found = 1}'; }

check_zip() {  # BITS OBJDUMP FILE-TYPE
  local bits=$1 objdump=$2 type=$3 zip folder listing want exe dlls dll foreign='' seen
  folder=velmora-$version-win$bits
  zip=$packages/$folder.zip
  if [ ! -f "$zip" ]; then
    fail "win$bits zip made" "$zip not found"
    return
  fi
  listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
  want=$(printf '%s\n' "$folder/"{FONT-LICENSE.txt,LICENSE.txt,README.txt,data/font.bmp,velmora.exe} |
         sort | tr '\n' ' ')
  check "win$bits zip holds exactly its folder's five files" "holds: $listing" \
    same "$listing" "$want"

  unzip -q -d "$work/win$bits" "$zip" && exe=$work/win$bits/$folder/velmora.exe
  seen=$(file -b "$exe")
  check "win$bits velmora.exe is a $type program" "file says: $seen" starts_with "$seen" "$type"
  dlls=$("$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}' | tr '\n' ' ')
  for dll in $dlls; do system_dll "$dll" || foreign+="$dll "; done
  check "win$bits velmora.exe imports only system DLLs" "imports: $dlls; not allowed: $foreign" \
    all_of [ -n "$dlls" ] -- [ -z "$foreign" ]
  seen="$(version_value "$exe" ProductName) $(version_value "$exe" FileVersion)"
  seen+=" $(version_value "$exe" ProductVersion)"
  check "win$bits velmora.exe carries product Velmora, version $version" \
    "product name, file and product version: $seen" same "$seen" "Velmora $version $version"
  check "win$bits README.txt names its version and architecture, with Windows line ends" \
    "first line: $(head -n 1 "$work/win$bits/$folder/README.txt" | od -c | head -n 2)" \
    same "$(head -n 1 "$work/win$bits/$folder/README.txt")" \
    "Velmora $version for $bits-bit Windows"$'\r'
}

# --- Linux packages ----------------------------------------------------------------------------

# tree_of FOLDER: one line per file and link under FOLDER: mode, path, SHA-256 of the content.
tree_of() {
  (cd "$1" && find . -type f -o -type l | sort | while read -r path; do
     printf '%s %s %s\n' "$(stat -c %a "$path")" "${path#./}" "$(sha256sum <"$path" | cut -c1-64)"
   done)
}

check_deb() {
  local files want lint lint_status depends launcher
  if [ ! -f "$deb" ]; then
    fail "Debian package made" "$deb not found"
    return
  fi
  dpkg-deb -x "$deb" "$work/deb"
  files=$(cd "$work/deb" && find . -type f | sort | tr '\n' ' ')
  want=$(printf './usr/%s\n' games/velmora lib/games/velmora/velmora \
           share/games/velmora/data/font.bmp share/applications/velmora.desktop \
           share/icons/hicolor/48x48/apps/velmora.png share/man/man6/velmora.6.gz \
           share/doc/velmora/copyright share/doc/velmora/changelog.gz | sort | tr '\n' ' ')
  check ".deb holds the games layout" "holds: $files" same "$files" "$want"
  launcher=$work/deb/usr/games/velmora
  check ".deb launcher is executable and shellcheck clean" "$(shellcheck "$launcher")" \
    all_of [ -x "$launcher" ] -- shellcheck "$launcher"
  depends=$(dpkg-deb -f "$deb" Depends)
  check ".deb dependencies computed from the program's libraries" "Depends: $depends" \
    all_of contains "$depends" "libc6 " -- contains "$depends" "libsdl2-2.0-0 "
  lint=$(timeout "$kLintianWait" lintian --fail-on error "$deb" 2>&1)
  lint_status=$?
  lint=$(grep -v 'root privileges' <<<"$lint")
  check "lintian reports no errors" "exit status $lint_status" same "$lint_status" 0
  [ -z "$lint" ] || printf '      lintian: %s\n' "${lint//$'\n'/$'\n      lintian: '}"
  if command -v desktop-file-validate >/dev/null; then
    check "desktop entry valid" "$(desktop-file-validate "$work/deb/usr/share/applications/velmora.desktop")" \
      desktop-file-validate "$work/deb/usr/share/applications/velmora.desktop"
  fi
}

check_same_trees() {
  if [ ! -f "$tarball" ]; then
    fail "tarball made" "$tarball not found"
    return
  fi
  mkdir "$work/tar" && tar -xzf "$tarball" -C "$work/tar"
  tree_of "$work/deb" >"$work/deb.tree"
  tree_of "$work/tar" >"$work/tar.tree"
  check "tarball holds the .deb's tree (modes, paths, contents)" \
    "$(diff "$work/deb.tree" "$work/tar.tree" | head -n 5)" cmp -s "$work/deb.tree" "$work/tar.tree"
  cmake --install "$root/build/linux" --prefix "$work/install/usr" --strip >/dev/null
  tree_of "$work/install" >"$work/install.tree"
  check "cmake --install --strip gives the .deb's tree" \
    "$(diff "$work/deb.tree" "$work/install.tree" | head -n 5)" \
    cmp -s "$work/deb.tree" "$work/install.tree"
}

# --- README ------------------------------------------------------------------------------------

check_readme() {
  local name missing=
  for name in "velmora-$version-win64.zip" "velmora-$version-win32.zip" "${deb##*/}" \
              "${tarball##*/}"; do
    grep -qF "$name" "$root/README.md" || missing+="$name "
  done
  check "README.md names every package file" "not named: $missing" same "$missing" ""
}

check_zip 64 x86_64-w64-mingw32-objdump "PE32+ executable (GUI) x86-64"
check_zip 32 i686-w64-mingw32-objdump "PE32 executable (GUI) Intel 80386"
check_deb
check_same_trees
check_readme

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
