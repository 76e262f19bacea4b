#!/usr/bin/env bash
# Installs the Debian packages Velmora needs:
#   bash scripts/install-deps.sh demo   what building and running the demo needs (run-demo.sh)
#   bash scripts/install-deps.sh        that, and what the tests, the cross builds and the
#                                       packages need, with the i386 architecture that 32-bit
#                                       Wine comes from (test.sh)
# Idempotent: packages already installed are skipped, and neither dpkg's architectures nor apt
# are touched when nothing is missing.
set -euo pipefail

# The native program's build (compiler, CMake, SDL2, X11, GL and GLU, stb for the icon the
# build draws), Mesa's software renderer, and the private X session run-demo.sh drives: Xvfb
# with the X fonts SDL's boxes need, window queries, keys, screenshots, processes found and
# stopped.
demo_packages=(
  cmake g++ ninja-build pkg-config libsdl2-dev libx11-dev libglu1-mesa-dev libstb-dev
  libgl1-mesa-dri xvfb xfonts-base x11-utils xdotool imagemagick procps
)
test_packages=(
  clang libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev valgrind
  libosmesa6-dev libfreetype-dev fonts-dejavu-core
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386
  libgl1:i386 libgl1-mesa-dri:i386
  # What wine32 recommends for X: a 32-bit program in a default prefix changes display modes
  # through libxrandr2:i386.
  libxcomposite1:i386 libxcursor1:i386 libxfixes3:i386 libxi6:i386 libxinerama1:i386
  libxrandr2:i386 libxrender1:i386 libxxf86vm1:i386
  x11-xserver-utils python3 xserver-xorg-core xserver-xorg-video-dummy
  openbox fluxbox icewm xfwm4 dbus-bin xrestop libxres-dev locales
  # Wayland: weston with XWayland, and what SDL's Wayland backend loads (EGL, window frames).
  weston xwayland libegl-mesa0 libdecor-0-plugin-1-cairo
  shellcheck clang-format
  dpkg-dev lintian file zip unzip icoutils appstream desktop-file-utils
  # The first command's own test: fresh Debian roots, run under pytest.
  debootstrap python3-pytest python3-pytest-timeout python3-pil
)

case ${1:-} in
  demo) packages=("${demo_packages[@]}") ;;
  "") packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [demo]" >&2; exit 2 ;;
esac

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
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
# Another apt or dpkg at work (a desktop's updater, a second install) holds their locks for a
# while: waited for, up to kLockWait seconds, not failed on. apt-get waits for dpkg's lock
# itself; its update does not wait for the lists' lock, so it is tried again while that is taken.
readonly kLockWait=600
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$kLockWait")
update_lists() {
  local output started=$SECONDS
  until output=$("${as_root[@]}" env LC_ALL=C "${apt[@]}" update -qq 2>&1); do
    if [[ $output != *"Could not get lock"* ]] || ((SECONDS - started >= kLockWait)); then
      printf '%s\n' "$output" >&2
      return 1
    fi
    sleep 1
  done
  [ -z "$output" ] || printf '%s\n' "$output" >&2
}
update_lists
"${as_root[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
