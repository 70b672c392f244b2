#!/usr/bin/env bash
# The game as a libretro core, for RetroArch and the other libretro front
# ends: quorbellinax_libretro.so for Linux on x86-64, aarch64 and armhf, built
# against Debian 11's C library as the handhelds' port is (scripts/lib/arm-sysroot.sh
# ARCH bullseye), so that the firmwares' RetroArch loads it, and
# quorbellinax_libretro.dll for Windows on x86-64 (mingw-w64). Each has SDL
# 1.2, FreeType and SDL_mixer built in (scripts/lib/source-libs.sh libretro-ARCH,
# packaging/libretro/libraries.sh), exports nothing but the libretro functions
# and needs nothing but the C library and the system's own libraries.
#
# One zip per platform, build-libretro/quorbellinax-VERSION-libretro-PLATFORM.zip
# (linux-x86_64, linux-aarch64, linux-armhf, windows-x86_64): the core, its
# info file, the font in the system folder's quorbellinax/ and the licences of
# all of it. The tests then run our own front end (tests/libretro/) on every
# core, natively, under qemu with Debian 11's C library and under Wine, and
# Debian's RetroArch on the x86-64 core in a virtual X server.
#
#   packaging/libretro/build.sh [--no-tests] [--out DIR]
#
# --no-tests only builds the zips; --out puts them in DIR (build-libretro/ by
# default). The last line is the x86-64 Linux zip's path; the other three lie
# beside it as the target's further downloads (scripts/lib/package-options.sh,
# scripts/release.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/package-options.sh
source scripts/lib/step.sh
packageOptions build-libretro "$@"
[ ${#packageArgs[@]} -eq 0 ] || { echo "usage: $0 [--no-tests] [--out DIR]" >&2; exit 2; }
source scripts/lib/arm-targets.sh
source scripts/lib/debian-source.sh
# The cross compilers and their tools (packaging/libretro/libraries.sh installs
# mingw-w64's), the libretro API's header, qemu and Wine to run the cores, and
# Debian's RetroArch with the D-Bus session it needs.
bash scripts/setup.sh g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-mingw-w64-x86-64-posix \
  gcc-mingw-w64-x86-64-posix retroarch-dev qemu-user wine wine64 retroarch dbus-daemon

work=$PWD/build-libretro
version=$(bash scripts/lib/project-version.sh)
# The Debian architectures of the cores, and Windows.
cores=(amd64 arm64 armhf windows)
# The oldest glibc of the handhelds' firmwares (ArkOS's), as for the port.
oldestGlibc=2.30
# The time every file in the zips carries: the commit's.
packageTime=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}

# platformName CORE: the platform in the zip's name.
platformName() {
  case $1 in
    amd64) echo linux-x86_64 ;;
    arm64) echo linux-aarch64 ;;
    armhf) echo linux-armhf ;;
    windows) echo windows-x86_64 ;;
  esac
}
coreName() { if [ "$1" = windows ]; then echo quorbellinax_libretro.dll; else echo quorbellinax_libretro.so; fi; }
zipName() { echo "quorbellinax-$version-libretro-$(platformName "$1").zip"; }
# toolPrefix CORE: the prefix of its binutils (strip, nm, objdump).
toolPrefix() { if [ "$1" = windows ]; then echo x86_64-w64-mingw32; else armTriplet "$1"; fi; }

# inParallel LOG-FOLDER COMMAND ITEM...: runs COMMAND ITEM for
# every ITEM at once, each into LOG-FOLDER/ITEM.log; shows the end of the log
# of each that failed.
inParallel() {
  local logs=$1 command=$2 item pids=() failed=0 i=0
  shift 2
  mkdir -p "$logs"
  for item in "$@"; do
    "$command" "$item" >"$logs/$item.log" 2>&1 &
    pids+=($!)
  done
  for item in "$@"; do
    if ! wait "${pids[$i]}"; then
      echo "== $command $item failed; the end of $logs/$item.log:" >&2
      tail -40 "$logs/$item.log" >&2
      failed=1
    fi
    i=$((i + 1))
  done
  [ $failed -eq 0 ]
}

# The port's Debian 11 sysroots and compilers, shared with it.
sysroot() { bash scripts/lib/arm-sysroot.sh "$1" bullseye; }
# The three libraries' sources once, before their four builds read them at once.
librarySources() {
  local library
  for library in libsdl1.2 freetype sdl-mixer1.2; do
    debianSource "$PWD/build-libs/sources" "$library" >/dev/null || return 1
  done
}
libraries() { bash scripts/lib/source-libs.sh "libretro-$1"; }

# configureCore CORE FOLDER [OPTION...]: the core's build in FOLDER, with its
# system's toolchain.
configureCore() {
  local core=$1 build=$2 toolchain
  shift 2
  if [ "$core" = windows ]; then
    toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.toolchain.cmake)
  else
    toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/debian11.toolchain.cmake
      -DQUORBELLINAX_DEBIAN11_ARCH="$core")
  fi
  cmake -S . -B "$build" --no-warn-unused-cli "${toolchain[@]}" -DQUORBELLINAX_PLATFORM=libretro \
    -DQUORBELLINAX_LIBS="$PWD/build-libs/libretro-$core/prefix" -DCMAKE_BUILD_TYPE=Release "$@"
}

# buildCore CORE [FOLDER]: the core and its font, built in FOLDER
# (build-libretro/CORE by default).
buildCore() {
  local build=${2:-$work/$1}
  configureCore "$1" "$build" -DQUORBELLINAX_TESTS=OFF &&
    cmake --build "$build" -j "$buildJobs" --target quorbellinax_libretro font
}

# builtCore FOLDER CORE: the core's file in a build folder.
builtCore() { find "$1" -maxdepth 3 -name "$(coreName "$2")" -print -quit; }

# The one source tree of LIBRARY that source-libs.sh unpacked and built.
libraryTree() {
  local trees=(build-libs/sources/"$1"/tree-*/)
  echo "${trees[0]%/}"
}

# readme CORE: where each file of the zip goes.
readme() {
  local core=$1 file
  file=$(coreName "$core")
  cat <<EOF
Quorbellinax $version, a maze game by QX Crew, as a libretro core for
RetroArch ($(platformName "$core")).

  $file     the core: into RetroArch's cores folder
  quorbellinax_libretro.info  its description: into RetroArch's info folder
  system/quorbellinax/        the font: into RetroArch's system folder, as
                              quorbellinax/font.ttf there
  licences/                   the licences of all the files here

Then start it from RetroArch's menu: Load Core, Quorbellinax, Start Core.
It needs no content. Its settings are kept in RetroArch's save folder, as
quorbellinax/settings.dat. Save states are not offered.
More in docs/libretro.md of the game's source release.
EOF
}

# licences CORE FOLDER: the licences of what the core holds, into FOLDER.
licences() {
  local core=$1 folder=$2 library libgcc
  mkdir -p "$folder"
  cp LICENSE "$folder/LICENSE.txt"
  cp -L /usr/share/doc/fonts-league-spartan/copyright "$folder/font.txt"
  # Each library's Debian copyright file, from the tree that was built; SDL
  # 1.2 is under the LGPL 2.1, whose text comes with it.
  for library in libsdl1.2 freetype sdl-mixer1.2; do
    cp "$(libraryTree "$library")/debian/copyright" "$folder/$library.txt"
  done
  cp "$(libraryTree libsdl1.2)/COPYING" "$folder/LGPL-2.1.txt"
  # The C++ and GCC runtimes linked in, under the GCC Runtime Library
  # Exception: Debian 11's libstdc++ and the compiler's own libgcc (its
  # package's copyright); on Windows mingw-w64's, with its runtime and
  # winpthreads.
  if [ "$core" = windows ]; then
    cp -L /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/gcc-runtime.txt"
    cp -L /usr/share/doc/mingw-w64-x86-64-dev/copyright "$folder/mingw-w64-runtime.txt"
  else
    cp -L "build-arm/$core-bullseye/sysroot/usr/share/doc/gcc-10-base/copyright" "$folder/libstdc++.txt"
    libgcc=$(realpath "$("$(armTriplet "$core")-gcc" -print-libgcc-file-name)")
    cp -L "/usr/share/doc/$(dpkg -S "$libgcc" | cut -d: -f1)/copyright" "$folder/libgcc.txt"
  fi
  cat >"$folder/README.txt" <<EOF
The licences of what Quorbellinax's core holds:

  LICENSE.txt       the game (MIT)
  font.txt          the font, League Spartan (SIL Open Font License 1.1)
  libsdl1.2.txt     SDL 1.2, linked in, under the GNU Lesser General Public
  LGPL-2.1.txt      License 2.1: built from Debian's source package libsdl1.2,
                    version $(basename "$(libraryTree libsdl1.2)" | sed 's/^tree-//'), unchanged
                    (apt-get source libsdl1.2); the game's source and
                    scripts/lib/source-libs.sh libretro-ARCH build the core
                    again with another SDL 1.2
  freetype.txt      FreeType, linked in: portions of this software are
                    copyright (C) The FreeType Project (www.freetype.org).
                    All rights reserved.
  sdl-mixer1.2.txt  SDL_mixer 1.2, linked in (zlib licence), without its
                    decoders
EOF
  if [ "$core" = windows ]; then
    echo "  gcc-runtime.txt, mingw-w64-runtime.txt: GCC's and mingw-w64's runtimes and winpthreads, linked in" >>"$folder/README.txt"
  else
    echo "  libstdc++.txt, libgcc.txt: GCC's C++ and support runtimes, linked in (GCC Runtime Library Exception)" >>"$folder/README.txt"
  fi
}

# packageZip CORE BUILD-FOLDER ZIP: the core stripped, its info file, the
# font and the licences, zipped in one order with one time and mode.
packageZip() {
  local core=$1 build=$2 zip=$3 stage=$2/package
  rm -rf "$stage" "$zip"
  mkdir -p "$stage/system/quorbellinax"
  # strip writes the time it is given into a Windows file's header, or its own.
  SOURCE_DATE_EPOCH=$packageTime "$(toolPrefix "$core")-strip" -o "$stage/$(coreName "$core")" \
    "$(builtCore "$build" "$core")" &&
    cp packaging/libretro/quorbellinax_libretro.info "$stage/" &&
    cp "$build/run/font.ttf" "$stage/system/quorbellinax/font.ttf" &&
    licences "$core" "$stage/licences" &&
    readme "$core" >"$stage/README.txt" &&
    SOURCE_DATE_EPOCH=$packageTime python3 scripts/lib/zip_folder.py --contents "$zip" "$stage"
}

# What the libretro API declares: every function a front end looks up.
apiFunctions() {
  grep -o 'RETRO_API [^(]*\bretro_[a-z_]*(' /usr/include/libretro-common/libretro.h |
    grep -o 'retro_[a-z_]*' | sort -u
}

# exportedNames CORE FILE: the names FILE exports, one a line.
exportedNames() {
  if [ "$1" = windows ]; then
    # The export table's name pointer table, between its heading and the blank line after.
    x86_64-w64-mingw32-objdump -p "$2" |
      sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort -u
  else
    "$(armTriplet "$1")-nm" -D --defined-only "$2" | awk '{print $3}' | sed 's/@.*//' | sort -u
  fi
}

# neededLibraries CORE FILE: the libraries or DLLs FILE needs, one a line.
neededLibraries() {
  if [ "$1" = windows ]; then
    x86_64-w64-mingw32-objdump -p "$2" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u
  else
    readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u
  fi
}

# checkCore CORE FILE: the core exports the libretro API and nothing else,
# needs only the C library and the system's own libraries, and, on Linux, no
# glibc newer than the oldest firmware's.
checkCore() {
  local core=$1 file=$2 exported extra missing needed allowed glibc
  exported=$(exportedNames "$core" "$file")
  extra=$(comm -23 <(echo "$exported") <(apiFunctions))
  missing=$(comm -13 <(echo "$exported") <(apiFunctions))
  if [ -n "$extra" ] || [ -n "$missing" ]; then
    echo "$file exports what the libretro API does not declare: ${extra:-nothing};" \
      "and lacks: ${missing:-nothing}" >&2
    return 1
  fi
  if [ "$core" = windows ]; then
    allowed='^(kernel32|msvcrt|user32|gdi32|winmm|advapi32|shell32|ole32|api-ms-win-[a-z0-9-]+)\.dll$'
  else
    allowed='^(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|ld-linux[a-z0-9_-]*\.so\.[0-9]+)$'
  fi
  needed=$(neededLibraries "$core" "$file")
  if [ -z "$needed" ] || echo "$needed" | grep -Evq "$allowed"; then
    echo "$file needs more than the system's own libraries: $(echo "$needed" | tr '\n' ' ')" >&2
    return 1
  fi
  if [ "$core" != windows ]; then
    glibc=$(readelf -V "$file" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -1)
    if [ "$(printf '%s\n' "$glibc" "$oldestGlibc" | sort -V | tail -1)" != "$oldestGlibc" ]; then
      echo "$file needs glibc $glibc, newer than the oldest firmware's $oldestGlibc" >&2
      return 1
    fi
  fi
  echo "$(basename "$file") ($(platformName "$core")): exports the $(echo "$exported" | wc -l)" \
    "libretro functions alone, needs $(echo "$needed" | tr '\n' ' ')${glibc:+(glibc $glibc)}"
}

mkdir -p "$work"
rm -f "$work"/quorbellinax-*-libretro-*.zip
step --log "$work/sysroots.log" "Debian 11's sysroots, shared with the port" \
  inParallel "$work/logs" sysroot amd64 arm64 armhf
step --log "$work/sources.log" "the libraries' Debian sources" librarySources
step "the libraries of the four cores, side by side" inParallel "$work/logs" libraries "${cores[@]}"
step "the four cores, side by side" inParallel "$work/logs" buildCore "${cores[@]}"

zips=()
for core in "${cores[@]}"; do
  zip=$work/$(zipName "$core")
  step --log "$work/package.log" "the $(platformName "$core") zip" packageZip "$core" "$work/$core" "$zip"
  step "the $(platformName "$core") core's symbols and libraries" checkCore "$core" \
    "$work/$core/package/$(coreName "$core")"
  echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
  zips+=("$zip")
done
# The x86-64 Linux zip is the download; the other three lie beside it.
for zip in "${zips[@]:1}"; do
  [ "$(dirname "$zip")" = "$out" ] || cp "$zip" "$out/"
done

if [ "$runTests" = no ]; then
  packageDone "${zips[0]}"
  exit 0
fi

# The same source gives the same bytes: every core built again in another
# folder must give the same zip.
againCore() {
  local again=$work/again/$1
  buildCore "$1" "$again" && packageZip "$1" "$again" "$again/$(zipName "$1")" &&
    cmp "$work/$(zipName "$1")" "$again/$(zipName "$1")"
}
step "the same zips from a second build in build-libretro/again/" inParallel "$work/logs/again" \
  againCore "${cores[@]}"

# The desktop build's title menu on sdl12-compat is the picture to match,
# built in a folder of its own.
reference=$work/reference
buildReference() {
  cmake -S . -B "$reference" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_TESTS=OFF &&
    cmake --build "$reference" -j "$buildJobs" --target quorbellinax font
}
step --log "$work/reference.log" "the desktop build whose menu is matched" buildReference

# frontEndTests CORE: our front end, built for the core's system in a folder
# of its own, runs the tests of tests/libretro/ on the zip's core: natively,
# under qemu with Debian 11's C library, or under Wine in a fresh prefix.
frontEndTests() {
  local core=$1 build=$work/$1 tests=$work/tests/$1 wrapper='' status=0 wineHome=''
  configureCore "$core" "$tests" -DQUORBELLINAX_TESTS=ON &&
    cmake --build "$tests" -j "$buildJobs" --target libretro_frontend || return 1
  case $core in
    arm64 | armhf) wrapper="$(armQemu "$core") -L $PWD/build-arm/$core-bullseye/sysroot" ;;
    windows)
      wineHome=$(mktemp -d)
      export WINEPREFIX=$wineHome/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      wineboot -u >/dev/null 2>&1 && wineserver -w
      wrapper=wine
      ;;
  esac
  QUORBELLINAX_LIBRETRO_CORE=$build/package/$(coreName "$core") \
    QUORBELLINAX_LIBRETRO_FRONTEND=$(find "$tests" -maxdepth 3 -name 'libretro_frontend*' -type f -perm -u+x -print -quit) \
    QUORBELLINAX_LIBRETRO_WRAPPER=$wrapper \
    QUORBELLINAX_FONT=$build/package/system/quorbellinax/font.ttf \
    QUORBELLINAX_PROGRAM=$reference/run/quorbellinax \
    /usr/bin/python3 -B -m unittest -v tests.libretro.test_libretro || status=$?
  if [ -n "$wineHome" ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$wineHome"
  fi
  return $status
}
step "our front end on each core (natively, under qemu, under Wine), side by side" \
  inParallel "$work/logs/front-end" frontEndTests "${cores[@]}"
for core in "${cores[@]}"; do
  echo "== our front end on the $(platformName "$core") core:"
  grep -E '^(Ran|OK|FAILED)' "$work/logs/front-end/$core.log"
done

# Debian's RetroArch plays the x86-64 zip as a player installs it.
step "Debian's RetroArch on the $(platformName "${cores[0]}") core" \
  env QUORBELLINAX_LIBRETRO_ZIP="${zips[0]}" QUORBELLINAX_PROGRAM="$reference/run/quorbellinax" \
  /usr/bin/python3 -B -m unittest -v tests.libretro.retroarch_test
packageDone "${zips[0]}"
