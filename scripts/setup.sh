#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its benchmarks need,
# and the packages named as arguments (a script's own toolchain). Does nothing
# when all of them are already present.
#
#   scripts/setup.sh [PACKAGE...]        everything the tests and checks need
#   scripts/setup.sh --play [PACKAGE...] only what building and playing the
#                                        desktop game needs
set -euo pipefail

# What building and playing the game on the desktop needs: the compiler, the
# SDL 1.2 family (classic and sdl12-compat, which scripts/run.sh plays on), the
# font, and Python for the window icon drawn at build time.
playPackages=(
  build-essential cmake pkg-config python3
  libsdl1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev libsdl-mixer1.2-dev libsdl1.2-compat
  fonts-league-spartan
)

packages=(
  "${playPackages[@]}"
  # our own text drawing, built and tested against SDL_ttf here
  libfreetype-dev
  # tests
  googletest libgtest-dev libgmock-dev
  # end-to-end tests and the headless demo: a virtual X server, key presses, screenshots,
  # and their Python driver with its window-close sender
  xvfb xauth xdotool x11-utils imagemagick python3 python3-xlib
  # a small window manager for the full-screen tests
  evilwm
  # benchmarks, memory checks, sanitizers and fuzzing
  libbenchmark-dev valgrind clang libclang-rt-dev
  # the Debian package and its checks: a clean clone, Debian's build tools,
  # lintian and the validators of the menu entry and the AppStream data
  git debhelper dpkg-dev lintian desktop-file-utils appstream
  # the package built in a clean Debian root of its Build-Depends alone, and
  # its installed tests (autopkgtest) run there
  mmdebstrap autopkgtest
  # the SD-card zip; the ARM builds, run under emulation (scripts/arm.sh): the
  # cross compilers for armel, armhf and arm64, qemu-arm and qemu-aarch64, and
  # what the sysroots and the qemu plugin header are fetched and unpacked with
  zip g++-arm-linux-gnueabi g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user
  debian-archive-keyring xz-utils
  # the port for today's Linux handhelds (packaging/portmaster/build.sh): its port.json, its
  # screenshot, and its bare-device test, which unzips it and runs it in a chroot
  jq unzip qemu-user-static
  # the SD-card launcher's test under the shell of the GP2X's firmware
  busybox
  # every shell script checked (scripts/lint.sh)
  shellcheck
  # the settings save's tests on FAT32 and exFAT card images, mounted over FUSE
  fusefat dosfstools exfat-fuse exfatprogs
)
if [ "${1:-}" = --play ]; then
  shift
  packages=("${playPackages[@]}")
fi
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
