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
  # the SD-card zip; the ARM builds, run under emulation (scripts/arm.sh): the
  # cross compilers for armel, armhf and arm64, qemu-arm and qemu-aarch64, and
  # what the sysroots and the qemu plugin header are fetched and unpacked with
  zip g++-arm-linux-gnueabi g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user
  debian-archive-keyring xz-utils
  # the port for today's Linux handhelds (scripts/port.sh): its port.json, its
  # screenshot, and its bare-device test, which unzips it and runs it in a chroot
  jq unzip qemu-user-static
  # the SD-card launcher's test under the shell of the handheld's firmware
  busybox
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
# Scripts run side by side (a test and a target's build) may both find
# something missing: they take turns here, and apt itself waits for an install
# started elsewhere instead of failing at once on its lock.
exec {turn}>"${TMPDIR:-/tmp}/quorbellinax-setup.lock"
flock "$turn"
waitForLock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${waitForLock[@]}" update -q
$sudo apt-get "${waitForLock[@]}" install -y -q --no-install-recommends "${missing[@]}"
