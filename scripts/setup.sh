#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its benchmarks need,
# and the packages named as arguments (a script's own toolchain). Does nothing
# when all of them are already present.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  # the SDL 1.2 family and the bundled font
  libsdl1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev libsdl-mixer1.2-dev
  # our own text drawing, built and tested against SDL_ttf here
  libfreetype-dev
  fonts-league-spartan
  # tests
  googletest libgtest-dev libgmock-dev
  # end-to-end tests and the headless demo: a virtual X server, key presses, screenshots,
  # and their Python driver with its window-close sender
  xvfb xauth xdotool x11-utils imagemagick python3 python3-xlib
  # the desktop: sdl12-compat beside classic SDL 1.2 (both are tested), and a small
  # window manager for the full-screen tests
  libsdl1.2-compat evilwm
  # benchmarks, memory checks, sanitizers and fuzzing
  libbenchmark-dev valgrind clang libclang-rt-dev
  # the Debian package and its checks: a clean clone, Debian's build tools,
  # lintian and the validators of the menu entry and the AppStream data
  git debhelper dpkg-dev lintian desktop-file-utils appstream
  # the SD-card zip; the 32-bit ARM build, run under emulation (scripts/arm.sh):
  # the cross compiler, qemu-arm, and what the armel sysroot and the qemu
  # plugin header are fetched and unpacked with
  zip g++-arm-linux-gnueabi qemu-user debian-archive-keyring xz-utils
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
