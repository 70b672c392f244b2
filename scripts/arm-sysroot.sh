#!/usr/bin/env bash
# Builds the 32-bit ARM sysroot that scripts/arm.sh compiles against and that
# qemu-arm runs the programs in: Debian's armel SDL 1.2 family, C and C++
# libraries, GoogleTest and Google Benchmark, unpacked into build-arm/sysroot/.
# Also fetches qemu-plugin.h for the installed qemu-arm into build-arm/qemu/.
#
# apt resolves the packages as if this were an empty armel system with a private
# package list in build-arm/apt/ (scripts/private-apt.sh), and only downloads
# them: nothing outside build-arm/ changes. The .deb files stay cached in
# build-arm/apt/archives/, so a second run downloads nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

root=$PWD/build-arm
apt=$root/apt
sysroot=$root/sysroot
packages=(libsdl1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev libsdl-mixer1.2-dev
  libc6-dev "libstdc++-$(arm-linux-gnueabi-g++ -dumpversion | cut -d. -f1)-dev"
  libgtest-dev libbenchmark-dev)

source scripts/private-apt.sh
privateApt "$apt" armel
privateAptUpdate

stamp=$sysroot/.packages
aptGet install -y --download-only --no-install-recommends "${packages[@]}" >"$root/apt-install.log"
# Drops cached versions the archive has since replaced, so that only one
# version of each package is unpacked.
aptGet autoclean >/dev/null
if [ ! -f "$stamp" ] || ! (cd "$apt/archives" && ls ./*.deb) | cmp -s - "$stamp"; then
  echo "Unpacking the armel packages into $sysroot"
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  for deb in "$apt/archives"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  # Absolute links (libm.so -> /lib/arm-linux-gnueabi/libm.so.6) point inside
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
