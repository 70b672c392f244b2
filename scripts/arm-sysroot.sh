#!/usr/bin/env bash
# Builds the ARM sysroot that scripts/arm.sh compiles against and that qemu
# runs the programs in, for one of Debian's ARM architectures (armel, the
# default: the handheld's kind; armhf; arm64): Debian's SDL 1.2 family, C and
# C++ libraries, GoogleTest and Google Benchmark, unpacked into
# build-arm/ARCH/sysroot/. Also fetches qemu-plugin.h for the installed qemu
# into build-arm/qemu/.
#
#   scripts/arm-sysroot.sh [armel|armhf|arm64]
#
# apt resolves the packages as if this were an empty system of that
# architecture with a private package list in build-arm/ARCH/apt/
# (scripts/private-apt.sh), and only downloads them: nothing outside build-arm/
# changes. The .deb files stay cached in build-arm/ARCH/apt/archives/, so a
# second run downloads nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arm-targets.sh

arch=${1:-armel}
triplet=$(armTriplet "$arch")
root=$PWD/build-arm
apt=$root/$arch/apt
sysroot=$root/$arch/sysroot
packages=(libsdl1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev libsdl-mixer1.2-dev
  libc6-dev "libstdc++-$("$triplet-g++" -dumpversion | cut -d. -f1)-dev"
  libgtest-dev libbenchmark-dev)

source scripts/private-apt.sh
privateApt "$apt" "$arch"
privateAptUpdate

stamp=$sysroot/.packages
aptGet install -y --download-only --no-install-recommends "${packages[@]}" >"$root/$arch/apt-install.log"
# Drops cached versions the archive has since replaced, so that only one
# version of each package is unpacked.
aptGet autoclean >/dev/null
if [ ! -f "$stamp" ] || ! (cd "$apt/archives" && ls ./*.deb) | cmp -s - "$stamp"; then
  echo "Unpacking the $arch packages into $sysroot"
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  for deb in "$apt/archives"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  # Absolute links (libm.so -> /lib/<triplet>/libm.so.6) point inside
  # the sysroot once made relative.
  find "$sysroot" -type l -lname '/*' | while read -r link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
  done
  (cd "$apt/archives" && ls ./*.deb) >"$stamp"
fi

# qemu-plugin.h is not in any binary package: it comes from the source package
# of the installed qemu-user, whose plugin interface it must match.
qemuVersion=$(dpkg-query -W -f='${source:Version}' qemu-user)
header=$root/qemu/qemu-plugin.h
if [ ! -f "$header" ] || [ "$(cat "$root/qemu/version" 2>/dev/null)" != "$qemuVersion" ]; then
  echo "Fetching qemu-plugin.h from Debian's qemu $qemuVersion source"
  rm -rf "$root/qemu"
  mkdir -p "$root/qemu/source"
  # When the archive has moved on from the installed version, the current
  # source of the same release is the next best; qemu refuses a plugin built
  # for another interface version when it loads it.
  (cd "$root/qemu/source" && { aptGet source --download-only "qemu=$qemuVersion" ||
    aptGet source --download-only qemu; } >/dev/null)
  orig=$(ls "$root/qemu/source"/qemu_*.orig.tar.*)
  tar -xf "$orig" -C "$root/qemu" --wildcards --strip-components=3 '*/include/qemu/qemu-plugin.h'
  echo "$qemuVersion" >"$root/qemu/version"
  rm -rf "$root/qemu/source"
fi
