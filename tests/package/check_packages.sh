#!/usr/bin/env bash
# Checks the release packages in build/packages/ (made by `cpack --preset windows`, `windows-x86`
# and `linux`, or scripts/release.sh): each zip holds exactly its folder's files, the .exe files
# are of their architecture, carry the version, the manifest (DPI aware, Common Controls 6,
# asInvoker, no Windows 8+ supportedOS) and the icon sizes, and import only system DLLs; the
# Debian package passes lintian without errors or warnings and holds the games layout, its
# desktop entry, AppStream entry and man page are valid, and its program answers --version,
# --help and a wrong option with no display; the tarball unpacks into one folder holding the
# same tree, as `cmake --install` gives it. Prints one line per check and a closing
# "N passed, M failed"; exits 1 if any failed.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
packages=${1:-$root/build/packages}
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
deb=$packages/velmora_${version}_amd64.deb
tarball=$packages/velmora-$version-linux-x86_64.tar.gz
readonly kLintianWait=300  # seconds
readonly kProgramWait=20   # seconds for an answer to an option

work=$(mktemp -d /tmp/velmora-packages.XXXXXX)
trap 'rm -rf "$work"' EXIT
# shellcheck source-path=SCRIPTDIR source=tally.sh
source "$root/tests/package/tally.sh"
check() {  # NAME DETAIL COMMAND...: passes when COMMAND succeeds; DETAIL tells what was seen
  local name=$1 detail=$2
  shift 2
  if "$@"; then pass "$name"; else fail "$name" "$detail"; fi
}
same() { [ "$1" = "$2" ]; }
quietly() { "$@" >/dev/null 2>&1; }
holds() { if [ -z "$2" ]; then [ -z "$1" ]; else contains "$1" "$2"; fi; }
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

# The supportedOS ids of Windows 8, 8.1 and 10/11: with any of them Windows refuses the 16-bit
# display mode instead of emulating it.
readonly kWindows8AndLater="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
                            {1f676c76-80e1-4239-95bb-83d0f6d0da78}
                            {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

# manifest_value MANIFEST-LINES KEY: the value read_manifest.py printed for KEY.
manifest_value() { sed -n "s/^$2=//p" <<<"$1"; }
no_windows_8_or_later() {
  local id
  for id in $kWindows8AndLater; do [[ "$1" != *"$id"* ]] || return 1; done
}

check_resources() {  # BITS EXE: the manifest and the icon, read back from the .exe
  local bits=$1 exe=$2 manifest dpi level controls systems sizes
  manifest=$(wrestool -x --raw -t 24 -n 1 "$exe" | python3 "$root/tests/package/read_manifest.py")
  dpi="$(manifest_value "$manifest" dpiAware) / $(manifest_value "$manifest" dpiAwareness)"
  check "win$bits manifest: per-monitor DPI aware" "dpiAware / dpiAwareness: $dpi" \
    all_of starts_with "$dpi" "true/pm / " -- contains "$dpi" "/ PerMonitorV2"
  controls=$(manifest_value "$manifest" commonControls)
  check "win$bits manifest: depends on Common Controls 6" "Common Controls: $controls" \
    same "$controls" "6.0.0.0 6595b64144ccf1df"
  level=$(manifest_value "$manifest" requestedExecutionLevel)
  check "win$bits manifest: runs asInvoker" "requestedExecutionLevel: $level" \
    same "$level" asInvoker
  systems=$(manifest_value "$manifest" supportedOS)
  check "win$bits manifest: supportedOS names no Windows 8 or later" "supportedOS: $systems" \
    all_of [ -n "$systems" ] -- no_windows_8_or_later "$systems"
  wrestool -x -t 14 "$exe" >"$work/win$bits.ico"
  sizes=$(icotool -l "$work/win$bits.ico" | sed -n 's/.*--width=\([0-9]*\) .*/\1/p' |
          tr '\n' ' ')
  check "win$bits icon: 16, 24, 32, 48 and 256 pixels" "icon sizes: $sizes" \
    same "$sizes" "16 24 32 48 256 "
}

check_zip() {  # BITS OBJDUMP FILE-TYPE
  local bits=$1 objdump=$2 type=$3 zip folder listing want exe dlls dll foreign='' seen
  folder=velmora-$version-win$bits
  zip=$packages/$folder.zip
  if [ ! -f "$zip" ]; then
    fail "win$bits zip made" "$zip not found"
    return
  fi
  listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
  want=$(printf '%s\n' "$folder/"{FONT-LICENSE.txt,LICENSE.txt,README.txt} \
                       "$folder/"{data/font.bmp,velmora.exe} | sort | tr '\n' ' ')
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
  check "win$bits README.txt says what to do when SmartScreen stops the program" \
    "no \"Run anyway\" and \"Unblock\" in it" \
    all_of grep -q "Run anyway" "$work/win$bits/$folder/README.txt" -- \
    grep -q "Unblock" "$work/win$bits/$folder/README.txt"
  check_resources "$bits" "$exe"
}

# --- Linux packages ----------------------------------------------------------------------------

# tree_of FOLDER: one line per file and link under FOLDER: mode, path, SHA-256 of the content.
tree_of() {
  (cd "$1" && find . -type f -o -type l | sort | while read -r path; do
     printf '%s %s %s\n' "$(stat -c %a "$path")" "${path#./}" "$(sha256sum <"$path" | cut -c1-64)"
   done)
}

# The hicolor icons the packages install, one a size.
hicolor_icons() {
  local size
  for size in 16 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x$size/apps/velmora.png"
  done
}

check_deb() {
  local files want lint lint_status depends launcher
  if [ ! -f "$deb" ]; then
    fail "Debian package made" "$deb not found"
    return
  fi
  dpkg-deb -x "$deb" "$work/deb"
  files=$(cd "$work/deb" && find . -type f | sort | tr '\n' ' ')
  want=$({ hicolor_icons
           printf '%s\n' games/velmora lib/games/velmora/velmora share/games/velmora/data/font.bmp \
             share/applications/velmora.desktop share/metainfo/org.example.velmora.metainfo.xml \
             share/man/man6/velmora.6.gz share/doc/velmora/copyright \
             share/doc/velmora/changelog.gz; } | sed 's|^|./usr/|' | sort | tr '\n' ' ')
  check ".deb holds the games layout" "holds: $files" same "$files" "$want"
  launcher=$work/deb/usr/games/velmora
  check ".deb launcher is executable and shellcheck clean" "$(shellcheck "$launcher")" \
    all_of [ -x "$launcher" ] -- shellcheck "$launcher"
  depends=$(dpkg-deb -f "$deb" Depends)
  check ".deb dependencies computed from the program's libraries, and libgl1" "Depends: $depends" \
    all_of contains "$depends" "libc6 " -- contains "$depends" "libsdl2-2.0-0 " -- \
    contains ", $depends," ", libgl1,"
  check ".deb recommends Mesa's drivers" "Recommends: $(dpkg-deb -f "$deb" Recommends)" \
    same "$(dpkg-deb -f "$deb" Recommends)" libgl1-mesa-dri
  lint=$(timeout "$kLintianWait" lintian --fail-on error,warning "$deb" 2>&1)
  lint_status=$?
  lint=$(grep -v 'root privileges' <<<"$lint")
  check "lintian reports no errors and no warnings" "exit status $lint_status" same "$lint_status" 0
  [ -z "$lint" ] || printf '      lintian: %s\n' "${lint//$'\n'/$'\n      lintian: '}"
  check_metadata "$work/deb/usr/share"
  check_options "$launcher" ".deb"
}

# Section, category and paths agree: games.
check_metadata() {  # SHARE: the desktop entry, the AppStream entry and the man page
  local share=$1 desktop=$1/applications/velmora.desktop categories sections date exits
  check "desktop entry valid" "$(desktop-file-validate "$desktop")" desktop-file-validate "$desktop"
  categories=$(sed -n 's/^Categories=//p' "$desktop")
  check "desktop entry in the Game category, as the package is in games" \
    "Categories=$categories, Section: $(dpkg-deb -f "$deb" Section)" \
    all_of starts_with "$categories" "Game;" -- same "$(dpkg-deb -f "$deb" Section)" games
  check "AppStream entry valid" \
    "$(appstreamcli validate --no-net "$share/metainfo/org.example.velmora.metainfo.xml" 2>&1)" \
    quietly appstreamcli validate --no-net "$share/metainfo/org.example.velmora.metainfo.xml"
  sections=$(zcat "$share/man/man6/velmora.6.gz" | sed -n 's/^\.SH "*\([^"]*\)"*$/\1/p' | tr '\n' ,)
  check "man page has OPTIONS, EXIT STATUS and ENVIRONMENT sections" "sections: $sections" \
    all_of contains "$sections" OPTIONS, -- contains "$sections" "EXIT STATUS," -- \
    contains "$sections" ENVIRONMENT,
  date=$(zcat "$share/man/man6/velmora.6.gz" | sed -n 's/^\.TH VELMORA 6 "\([^"]*\)".*/\1/p')
  check "man page dated" "date: '$date'" quietly date -d "$date"
  exits=$(zcat "$share/man/man6/velmora.6.gz" | sed -n '/^\.SH "*EXIT STATUS/,/^\.SH ENV/p')
  check "man page: exit status 1 after a failure to start" "EXIT STATUS: ${exits:0:200}" \
    contains "$exits" $'\n.B 1\nit could not start'
}

# answers PROGRAM ARGUMENT...: runs PROGRAM from /tmp with no display of any kind, its standard
# output into $work/out and its standard error into $work/err; returns its exit status.
answers() {
  local program=$1
  shift
  (cd /tmp && env -i PATH=/usr/bin:/bin timeout "$kProgramWait" "$program" "$@" \
     >"$work/out" 2>"$work/err")
}

check_options() {  # PROGRAM NAME: the options answered with no display
  local program=$1 name=$2 case arguments status out err want_status want_out want_err
  # arguments ; exit status ; standard output's first line ; what standard error holds (nothing
  # when nothing is given). An argument that is no option is ignored, as on
  # Windows: the program then starts, and with no display ends with 1.
  local cases=(
    "--version;0;velmora $version;"
    "--help;0;Usage: velmora [--version | --help];"
    "--bogus;2;;velmora: unknown option '--bogus'"
    "-h;2;;velmora: unknown option '-h'"
    "--version --help;2;;velmora: one option at most"
    "some-file --version;0;velmora $version;"
    "some-file;1;;: cannot open the display"
  )
  for case in "${cases[@]}"; do
    IFS=';' read -r arguments want_status want_out want_err <<<"$case"
    status=0
    # shellcheck disable=SC2086  # the arguments are split at spaces on purpose
    answers "$program" $arguments || status=$?
    out=$(head -n 1 "$work/out") err=$(cat "$work/err")
    check "$name velmora $arguments: exit $want_status, no display needed" \
      "exit $status; stdout: $out; stderr: ${err:0:200}" \
      all_of same "$status" "$want_status" -- same "$out" "$want_out" -- holds "$err" "$want_err"
    # A usage error shows the usage, on standard error.
    [ "$want_status" -ne 2 ] ||
      check "$name velmora $arguments: the usage on standard error" "$(head -n 3 "$work/err")" \
        grep -q '^Usage: velmora' "$work/err"
  done
  status=0
  (cd /tmp && env -i PATH=/usr/bin:/bin timeout "$kProgramWait" "$program" --version >/dev/full \
     2>/dev/null) || status=$?
  check "$name velmora --version into a full disk: exit 1" "exit $status" same "$status" 1
  answers "$program" --help
  check "$name velmora --help lists the keys and the exit status" "$(cat "$work/out")" \
    all_of grep -q '^  F1 ' "$work/out" -- grep -q '^Exit status: 0 ' "$work/out"
}

check_same_trees() {
  local top
  if [ ! -f "$tarball" ]; then
    fail "tarball made" "$tarball not found"
    return
  fi
  top=$(tar -tzf "$tarball" | cut -d/ -f1 | sort -u | tr '\n' ' ')
  check "tarball unpacks into one folder, velmora-$version-linux-x86_64" "top entries: $top" \
    same "$top" "velmora-$version-linux-x86_64 "
  mkdir "$work/tar" && tar -xzf "$tarball" -C "$work/tar"
  tree_of "$work/deb" >"$work/deb.tree"
  tree_of "$work/tar/velmora-$version-linux-x86_64" >"$work/tar.tree"
  check "tarball holds the .deb's tree (modes, paths, contents)" \
    "$(diff "$work/deb.tree" "$work/tar.tree" | head -n 5)" cmp -s "$work/deb.tree" "$work/tar.tree"
  check_options "$work/tar/velmora-$version-linux-x86_64/usr/games/velmora" tarball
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

tally_end
