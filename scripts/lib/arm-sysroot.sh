#!/usr/bin/env bash
# Builds the ARM sysroot that scripts/arm.sh compiles against and that qemu
# runs the programs in, for one of Debian's ARM architectures (armel, the
# default: the GP2X's kind; armhf; arm64): Debian's SDL 1.2 family, C and
# C++ libraries, GoogleTest and Google Benchmark, unpacked into
# build-arm/ARCH/sysroot/. Also fetches qemu-plugin.h for the installed qemu
# into build-arm/qemu/.
#
#   scripts/lib/arm-sysroot.sh [armel|armhf|arm64]
#   scripts/lib/arm-sysroot.sh armhf|arm64|amd64 bullseye
#
# With a suite, an older Debian release's C and C++ libraries alone, in
# build-arm/ARCH-SUITE/sysroot/, and compilers that see only those, in
# build-arm/ARCH-SUITE/bin/: what packaging/portmaster/build.sh builds the handhelds' port
# with, so that it runs on the old C libraries of their firmwares.
#
# apt resolves the packages as if this were an empty system of that
# architecture with a private package list in build-arm/ARCH/apt/
# (scripts/lib/private-apt.sh), and only downloads them: nothing outside build-arm/
# changes. The .deb files stay cached in build-arm/ARCH/apt/archives/, so a
# second run downloads nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/arm-targets.sh

arch=${1:-armel}
suite=${2:-}
triplet=$(armTriplet "$arch")
root=$PWD/build-arm
folder=$arch${suite:+-$suite}
apt=$root/$folder/apt
sysroot=$root/$folder/sysroot
case $suite in
  '')
    packages=(libsdl1.2-dev libsdl-ttf2.0-dev libsdl-gfx1.2-dev libsdl-mixer1.2-dev
      libc6-dev "libstdc++-$("$triplet-g++" -dumpversion | cut -d. -f1)-dev"
      libgtest-dev libbenchmark-dev)
    ;;
  # Debian 11's C library and its own C++ library (GCC 10's), which the
  # port takes from the device.
  bullseye) packages=(libc6-dev libstdc++-10-dev) ;;
  *)
    echo "No sysroot for Debian's $suite: bullseye is the one older release built against" >&2
    exit 2
    ;;
esac

source scripts/lib/private-apt.sh
privateApt "$apt" "$arch" "$suite"
privateAptUpdate

stamp=$sysroot/.packages
aptGet install -y --download-only --no-install-recommends "${packages[@]}" >"$root/$folder/apt-install.log"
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

# compilerFor SUITE-GCC-VERSION LANGUAGE-COMPILER: a wrapper around Debian's
# cross compiler that sees the sysroot's C library and C++ library alone, never
# the cross compiler's own newer ones, so that the programs it builds ask for
# no newer glibc, and no newer C++ library, than the sysroot's.
compilerFor() {
  local version=$1 compiler=$2 wrapper=$root/$folder/bin/$2 cxx=()
  [ "${compiler%++}" = "$compiler" ] || cxx=(-nostdinc++
    -isystem "$sysroot/usr/include/c++/$version" -isystem "$sysroot/usr/include/$triplet/c++/$version"
    -isystem "$sysroot/usr/include/c++/$version/backward" -L"$sysroot/usr/lib/gcc/$triplet/$version")
  mkdir -p "$(dirname "$wrapper")"
  {
    echo '#!/bin/sh'
    echo "exec /usr/bin/$compiler ${cxx[*]} --sysroot=$sysroot -nostdinc" \
      "-isystem $("$triplet-gcc" -print-file-name=include) -isystem $sysroot/usr/include/$triplet" \
      "-isystem $sysroot/usr/include -B$sysroot/usr/lib/$triplet -L$sysroot/usr/lib/$triplet" \
      "-L$sysroot/lib/$triplet \"\$@\""
  } >"$wrapper"
  chmod +x "$wrapper"
}

if [ -n "$suite" ]; then
  compilerFor 10 "$triplet-gcc"
  compilerFor 10 "$triplet-g++"
  # The port's sysroot is for building only: the instruction counts need none.
  exit 0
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
