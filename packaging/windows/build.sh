#!/usr/bin/env bash
# The Windows program: cross-built with mingw-w64 against SDL 1.2, FreeType and
# SDL_mixer built from Debian's sources (scripts/lib/source-libs.sh), zipped with
# its font and licences as build-windows/quorbellinax-windows.zip, then played
# under Wine in a virtual X server and judged against the Linux build
# (tests/windows/test_windows.py).
#
#   packaging/windows/build.sh [--no-tests] [--out DIR]
#
# --no-tests only builds the zip; --out puts it in DIR (build-windows/ by
# default). The last line is the zip's path (scripts/lib/package-options.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/package-options.sh
packageOptions build-windows "$@"
[ ${#packageArgs[@]} -eq 0 ] || { echo "usage: $0 [--no-tests] [--out DIR]" >&2; exit 2; }
# The mingw-w64 cross compilers, Wine to play the program in the tests, and
# icoutils to read the program's resources back.
bash scripts/setup.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 icoutils

build="build-windows"
# Its progress shows as it goes; its last line is the libraries' folder. (tee
# appends: standard error may be a log file, which opening it afresh would empty.)
libs=$(bash scripts/lib/source-libs.sh windows | tee -a /dev/stderr | tail -1)

# buildProgram FOLDER: the program, built in FOLDER.
buildProgram() {
  cmake -S . -B "$1" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.toolchain.cmake \
    -DQUORBELLINAX_PLATFORM=windows -DQUORBELLINAX_LIBS="$libs" \
    -DQUORBELLINAX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1" -j "$buildJobs"
}

# The one source tree of LIBRARY that source-libs.sh unpacked and built.
libraryTree() {
  local trees=(build-libs/sources/"$1"/tree-*/)
  echo "${trees[0]%/}"
}

# What a player needs to build SDL.dll again, or to put in another.
sdlSourceNote() {
  local version
  version=$(basename "$(libraryTree libsdl1.2)")
  version=${version#tree-}
  cat <<EOF
SDL.dll is SDL 1.2, under the GNU Lesser General Public License 2.1
(LGPL-2.1.txt here; its copyright notices are in libsdl1.2.txt).

It was built from Debian's source package libsdl1.2, version $version,
which Debian's archive serves (apt-get source libsdl1.2=$version), with
the patches in SDL-patches/ applied in the order of their names. They come
from this game's source, packaging/windows/patches/libsdl1.2/, and
scripts/lib/source-libs.sh there builds SDL.dll from both with mingw-w64.

To play with another SDL: build SDL 1.2 for 64-bit Windows (x86-64) as
SDL.dll and put it in place of this one, beside quorbellinax.exe. The game
calls only SDL 1.2's public functions. Without our patches, the window shows
the picture at its own size, and full screen is SDL's own.

FreeType, linked into quorbellinax.exe, is under the FreeType License
(freetype.txt): portions of this software are copyright (C) The FreeType
Project (www.freetype.org). All rights reserved.
SDL_mixer 1.2, linked in too, is under the zlib licence (sdl-mixer1.2.txt);
of it only the parts under that licence are built (no decoders).
EOF
}

# packageZip FOLDER: what the player unpacks, FOLDER/quorbellinax-windows.zip:
# the program, SDL.dll, the font, and the licences of all they hold. Every
# file gets the same time and mode and the zip lists them in one order, so
# that the same source gives the same zip.
packageZip() {
  local folder=$1 package=$1/package/quorbellinax library
  rm -rf "$folder/package"
  mkdir -p "$package/licences/SDL-patches"
  # strip writes the time it is given into the program's header, or its own.
  SOURCE_DATE_EPOCH=$packageTime x86_64-w64-mingw32-strip -o "$package/quorbellinax.exe" \
    "$folder/run/quorbellinax.exe"
  SOURCE_DATE_EPOCH=$packageTime x86_64-w64-mingw32-strip -o "$package/SDL.dll" "$libs/bin/SDL.dll"
  cp "$folder/run/font.ttf" "$package/font.ttf"
  cp LICENSE "$package/LICENSE.txt"
  cp /usr/share/doc/fonts-league-spartan/copyright "$package/licences/font.txt"
  # Each library's Debian copyright file, from the tree that was built.
  for library in libsdl1.2 freetype sdl-mixer1.2; do
    cp "$(libraryTree "$library")/debian/copyright" "$package/licences/$library.txt"
  done
  cp "$(libraryTree libsdl1.2)/COPYING" "$package/licences/LGPL-2.1.txt"
  cp packaging/windows/patches/libsdl1.2/*.patch "$package/licences/SDL-patches/"
  sdlSourceNote >"$package/licences/README.txt"
  cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$package/licences/mingw-w64-runtime.txt"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$package/licences/gcc-runtime.txt"
  SOURCE_DATE_EPOCH=$packageTime python3 scripts/lib/zip_folder.py "$folder/quorbellinax-windows.zip" "$package"
}

# The time every file in the zip carries: the commit's, so that it changes
# only with the source.
packageTime=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}

buildProgram "$build"
packageZip "$build"
echo "$build/quorbellinax-windows.zip: $(stat -c %s "$build/quorbellinax-windows.zip") bytes"

if [ "$runTests" = no ]; then
  packageDone "$build/quorbellinax-windows.zip"
  exit 0
fi

# The same source gives the same bytes: a second build, in another folder and
# at a later time, must give the same zip.
again=$build-again
buildProgram "$again" >/dev/null
packageZip "$again"
if ! cmp "$build/quorbellinax-windows.zip" "$again/quorbellinax-windows.zip"; then
  echo "Two builds of the same source gave different zips:" >&2
  (cd "$build/package" && find . -type f -exec cmp {} "$PWD/../../$again/package/{}" \;) >&2
  exit 1
fi
echo "A second build in $again gave the same zip, byte for byte"

# The test programs: one saves over and over, for the concurrent saves; one
# holds a file open, as a virus scanner does; one reads the window list.
cmake --build "$build" -j "$buildJobs" --target settings_saver file_holder window_list

# The Linux build's pictures are the reference, built in a folder of its own.
reference=$build/reference
cmake -S . -B "$reference" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_TESTS=OFF >/dev/null
cmake --build "$reference" -j "$buildJobs" --target quorbellinax font

# A fresh Wine prefix for every run: cheaper to make than to keep (700 MB).
wine_home=$(mktemp -d)
export WINEPREFIX=$wine_home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
  wineserver -k 2>/dev/null || true
  rm -rf "$wine_home"
}
trap finish EXIT
wineboot -u >/dev/null 2>&1
wineserver -w

QUORBELLINAX_WINDOWS_PROGRAM=$PWD/$build/package/quorbellinax/quorbellinax.exe \
  QUORBELLINAX_WINDOWS_TESTS=$PWD/$build/tests \
  QUORBELLINAX_PROGRAM=$PWD/$reference/run/quorbellinax \
  QUORBELLINAX_FONT=$PWD/$reference/run/font.ttf \
  PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 -B -m tests.windows.test_windows -v
packageDone "$build/quorbellinax-windows.zip"
