#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the packages and the demo need, with the
# i386 architecture that 32-bit Wine comes from. Idempotent: packages already installed are
# skipped, and neither dpkg's architectures nor apt are touched when nothing is missing.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev ninja-build pkg-config
  googletest libgtest-dev libbenchmark-dev libstb-dev valgrind
  libsdl2-dev libosmesa6-dev libglu1-mesa-dev libgl1-mesa-dri
  libfreetype-dev fonts-dejavu-core
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386
  libgl1:i386 libgl1-mesa-dri:i386
  xvfb xfonts-base x11-utils xdotool imagemagick libx11-dev python3 procps
  openbox xrestop libxres-dev locales
  shellcheck clang-format
  dpkg-dev lintian file zip unzip icoutils appstream desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages (${missing[*]}); run this script as root" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
