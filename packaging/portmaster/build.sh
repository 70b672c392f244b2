#!/usr/bin/env bash
# The port for today's Linux handhelds, as PortMaster installs ports: builds
# build-port/quorbellinax.zip, which a player unpacks into the device's ports
# folder, and beside it the same x86-64 program for any Linux desktop,
# quorbellinax-VERSION-linux-x86_64.tar.gz. It holds the launcher Quorbellinax.sh and the folder quorbellinax/
# with the game for aarch64, armhf and x86_64, gptokeyb's key mapping (no key: the
# hotkey alone), the font, the licences of all of it, port.json with the
# oldest glibc the files need, gameinfo.xml, README.md and a 640×480
# screenshot of play. Each program is built against Debian 11's C and C++
# libraries (scripts/lib/arm-sysroot.sh ARCH bullseye), so that it runs on
# firmwares as old as glibc 2.30 and GCC 9's C++ library, with classic SDL
# 1.2, FreeType and SDL_mixer built from Debian's sources and linked in
# (scripts/lib/source-libs.sh port-ARCH): it needs nothing of the device but
# its C and C++ libraries and its own SDL2, which it opens when it starts. The
# programs are then played on bare device roots of Debian 11, 12 and 13, each
# with its own SDL2, at the screen sizes PortMaster asks ports to be tested
# at, and quit by PortMaster's hotkey.
#
#   packaging/portmaster/build.sh [--no-tests] [--out DIR]
#
# --no-tests only builds the zip; --out puts it in DIR (build-port/ by
# default). The last line is the zip's path (scripts/lib/package-options.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/package-options.sh
source scripts/lib/step.sh
packageOptions build-port "$@"
[ ${#packageArgs[@]} -eq 0 ] || { echo "usage: $0 [--no-tests] [--out DIR]" >&2; exit 2; }
source scripts/lib/arm-targets.sh
source scripts/lib/private-apt.sh
source tests/portmaster/device-roots.sh
bash scripts/setup.sh

work=$PWD/build-port
stage=$work/stage
port=$stage/quorbellinax
zipFile=$work/quorbellinax.zip
# The oldest glibc of the firmwares PortMaster knows (ArkOS's).
oldestGlibc=2.30

# The Debian architectures of the devices, and PortMaster's name of each.
portArches=(arm64 armhf amd64)
deviceArch() { case $1 in arm64) echo aarch64 ;; amd64) echo x86_64 ;; *) echo "$1" ;; esac; }

# portProgram ARCH: builds the port's program for ARCH, stripped into the
# port's folder under PortMaster's name of ARCH, and the font beside it.
portProgram() {
  local arch=$1 build=$work/$1/build
  mkdir -p "$work/$arch" &&
    bash scripts/lib/arm-sysroot.sh "$arch" bullseye &&
    bash scripts/lib/source-libs.sh "port-$arch" &&
    cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/debian11.toolchain.cmake \
      -DQUORBELLINAX_DEBIAN11_ARCH="$arch" -DQUORBELLINAX_PLATFORM=portmaster \
      -DQUORBELLINAX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build" -j "$buildJobs" --target quorbellinax font &&
    "$(armTriplet "$arch")-strip" -o "$port/quorbellinax.$(deviceArch "$arch")" "$build/run/quorbellinax"
}

# licence FILE COMPONENT: copies a licence FILE into licenses/ under the name
# PortMaster's rules give it, LICENSE.COMPONENT.txt.
licence() { cp -L "$1" "$port/licenses/LICENSE.$2.txt"; }

# newestVersion PREFIX FILE...: the newest PREFIX_x.y version the files ask for.
newestVersion() {
  local prefix=$1
  shift
  readelf -V "$@" | grep -o "${prefix}_[0-9][0-9.]*" | sed "s/${prefix}_//" | sort -V | tail -1
}

rm -rf "$stage" "$zipFile"
mkdir -p "$port/licenses"
for arch in "${portArches[@]}"; do
  rm -f "$work/$arch-build.log"
  step --log "$work/$arch-build.log" "the $(deviceArch "$arch") program" portProgram "$arch"
done

cp "$work/arm64/build/run/font.ttf" "$port/font.ttf"
licence LICENSE quorbellinax
licence /usr/share/doc/fonts-league-spartan/copyright league-spartan
# What each program has linked in: the libraries source-libs.sh built from the
# one source tree of each, and the inline parts of the GCC runtime (Debian 11's
# C++ library's headers, the cross compiler's libgcc), under the GCC Runtime
# Library Exception.
for library in libsdl1.2 freetype sdl-mixer1.2; do
  trees=(build-libs/sources/"$library"/tree-*/)
  licence "${trees[0]}debian/copyright" "$library"
done
licence build-arm/arm64-bullseye/sysroot/usr/share/doc/gcc-10-base/copyright libstdc++
licence /usr/share/doc/gcc-12-cross-base/copyright libgcc
cp packaging/portmaster/Quorbellinax.sh "$stage/"
cp packaging/portmaster/gameinfo.xml packaging/portmaster/quorbellinax.gptk "$port/"
sed "s/@VERSION@/$(bash scripts/lib/project-version.sh)/" packaging/portmaster/README.md >"$port/quorbellinax.md"
# A maze in play, at twice its size as PortMaster asks (640×480), pixels kept
# sharp, and without the time it was made, so that each build gives the same file.
convert docs/maze.png -filter point -resize 200% -define png:exclude-chunks=date,time \
  "$port/screenshot.png"

programs=("$port"/quorbellinax.aarch64 "$port"/quorbellinax.armhf "$port"/quorbellinax.x86_64)
glibc=$(newestVersion GLIBC "${programs[@]}")
jq -n --arg glibc "$glibc" '{
  version: 4,
  name: "quorbellinax.zip",
  items: ["Quorbellinax.sh", "quorbellinax/"],
  items_opt: null,
  attr: {
    title: "Quorbellinax",
    porter: ["QX Crew"],
    desc: "A maze game: pick a maze size on the title menu, then find the way from the bottom-right corner to the exit at the top left.",
    desc_md: "A maze game for 320×240 handhelds by QX Crew: pick a maze size on the title menu, then find the way from the bottom-right corner to the exit at the top left. Every maze is new.",
    inst: "Ready to run.",
    inst_md: null,
    genres: ["puzzle"],
    image: {},
    rtr: true,
    exp: false,
    runtime: [],
    store: [],
    availability: "full",
    reqs: [],
    arch: ["aarch64", "armhf", "x86_64"],
    min_glibc: $glibc
  }
}' >"$port/port.json"

python3 scripts/lib/zip_folder.py --contents "$zipFile" "$stage"

# The same x86-64 program for any Linux desktop and the Steam Deck, needing
# of the system only its C library and SDL2: with its font, the start script,
# a menu entry, the icon and the licences, in a folder of the version's name.
# Its entries are named, dated (the last commit, or SOURCE_DATE_EPOCH) and
# owned the same way on every build, so that a commit gives the same bytes.
linuxName=quorbellinax-$(bash scripts/lib/project-version.sh)-linux-x86_64
linuxTarball=$work/$linuxName.tar.gz
linuxFolder=$work/linux/$linuxName
rm -rf "$work/linux" "$linuxTarball"
mkdir -p "$linuxFolder"
cp "$port/quorbellinax.x86_64" "$port/font.ttf" packaging/portmaster/linux/quorbellinax.sh \
  packaging/portmaster/linux/quorbellinax.desktop "$linuxFolder/"
cp -r "$port/licenses" "$linuxFolder/"
python3 scripts/lib/draw_icon.py png 256 "$linuxFolder/quorbellinax.png"
tar -C "$work/linux" --sort=name --mtime="@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}" \
  --owner=0 --group=0 --numeric-owner --mode=u+rwX,go=rX --format=gnu -c "$linuxName" |
  gzip -n -9 >"$linuxTarball"
[ "$(dirname "$linuxTarball")" = "$out" ] || cp "$linuxTarball" "$out/"

# A release needs the zip alone; CI runs the checks below.
if [ "$runTests" = no ]; then
  packageDone "$zipFile"
  exit 0
fi
step "the zip's and the Linux download's files" env QUORBELLINAX_PORT_ZIP="$zipFile" \
  QUORBELLINAX_LINUX_TARBALL="$linuxTarball" QUORBELLINAX_OLDEST_GLIBC=$oldestGlibc \
  python3 -B -m tests.portmaster.port_layout_test
step "the launcher" python3 -B -m tests.portmaster.launcher_test
step "the scripts' run bits" python3 -B -m tests.portmaster.run_bits_test
step "the device roots' packages" python3 -B -m tests.portmaster.device_roots_test
if [ "$(id -u)" -ne 0 ]; then
  echo "The bare-device test runs the game in a chroot: run packaging/portmaster/build.sh as root" >&2
  exit 1
fi
# The desktop build's title menu on sdl12-compat is the picture to match,
# built in a folder of its own.
reference=$work/reference
buildReference() {
  cmake -S . -B "$reference" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_TESTS=OFF &&
    cmake --build "$reference" -j "$buildJobs" --target quorbellinax font
}
rm -f "$work/reference.log"
step --log "$work/reference.log" "the desktop build whose menu is matched" buildReference

# Every root is made once and then played at its sizes: PortMaster's required
# 640×480 on each, and on Debian 12's also 1280×720, 720×720, 480×320 and a
# small handheld's 240×240. The three architectures play side by side.
rootSizes() { case $1 in bookworm) echo 640x480 1280x720 720x720 480x320 240x240 ;; *) echo 640x480 ;; esac; }
playRoots() {
  local arch=$1 suite root
  for suite in bullseye bookworm trixie; do
    root=$(deviceRoot "$work/roots" "$arch" "$suite") || return 1
    echo "== The port on a bare $arch device of Debian's $suite"
    QUORBELLINAX_PORT_ZIP=$zipFile QUORBELLINAX_LINUX_TARBALL=$linuxTarball \
      QUORBELLINAX_DEVICE_ARCH=$(deviceArch "$arch") QUORBELLINAX_DEVICE_ROOT=$root \
      QUORBELLINAX_PROGRAM=$reference/run/quorbellinax QUORBELLINAX_SCREEN_SIZES="$(rootSizes "$suite")" \
      /usr/bin/python3 -B -m tests.portmaster.bare_device_test || return 1
  done
}
playEveryRoot() {
  local arch pid pids=() failed=0
  mkdir -p "$work/logs"
  for arch in "${portArches[@]}"; do
    playRoots "$arch" >"$work/logs/$arch.txt" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  for arch in "${portArches[@]}"; do cat "$work/logs/$arch.txt"; done
  [ $failed -eq 0 ]
}
step "the port on bare devices of each architecture" playEveryRoot
echo "port: $zipFile, $(du -k "$zipFile" | cut -f1) KB, needs glibc $glibc," \
  "GLIBCXX_$(newestVersion GLIBCXX "${programs[@]}") and CXXABI_$(newestVersion CXXABI "${programs[@]}") or later"
packageDone "$zipFile"
