#!/usr/bin/env bash
# The Windows program: cross-built with mingw-w64 against SDL 1.2, FreeType and
# SDL_mixer built from Debian's sources (scripts/source-libs.sh), zipped with
# its font and licences as build-windows/quorbellinax-windows.zip, then played
# under Wine in a virtual X server and judged against the Linux build
# (tests/e2e/test_windows.py). `--no-tests` only builds the zip.
set -euo pipefail
cd "$(dirname "$0")/.."
# The mingw-w64 cross compilers, and Wine to play the program in the tests.
bash scripts/setup.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64

build=build-windows
# Its progress shows as it goes; its last line is the libraries' folder. (tee
# appends: standard error may be a log file, which opening it afresh would empty.)
libs=$(bash scripts/source-libs.sh windows | tee -a /dev/stderr | tail -1)
cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DQUORBELLINAX_WINDOWS_LIBS="$libs" -DQUORBELLINAX_OWN_DRAWING=ON \
  -DQUORBELLINAX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2

# What the player unpacks: the program, its font, and the licences of all it
# holds. The program links everything in, the mingw-w64 runtime included.
package=$build/package/quorbellinax
rm -rf "$build/package"
mkdir -p "$package/licences"
x86_64-w64-mingw32-strip -o "$package/quorbellinax.exe" "$build/run/quorbellinax.exe"
cp "$build/run/font.ttf" "$package/font.ttf"
cp LICENSE "$package/LICENSE.txt"
cp /usr/share/doc/fonts-league-spartan/copyright "$package/licences/font.txt"
# Each library's Debian copyright file, from the one source tree that
# source-libs.sh unpacked and built.
for library in libsdl1.2 freetype sdl-mixer1.2; do
  trees=(build-libs/sources/"$library"/tree-*/)
  cp "${trees[0]}debian/copyright" "$package/licences/$library.txt"
done
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$package/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$package/licences/gcc-runtime.txt"
rm -f "$build/quorbellinax-windows.zip"
(cd "$build/package" && zip -q -r -X ../quorbellinax-windows.zip quorbellinax)
echo "$build/quorbellinax-windows.zip: $(stat -c %s "$build/quorbellinax-windows.zip") bytes"

[ "${1:-}" = "--no-tests" ] && exit 0

# The test program that saves over and over, for the concurrent saves.
cmake --build "$build" -j2 --target settings_saver

# The Linux build's pictures are the reference.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target quorbellinax font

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

QUORBELLINAX_WINDOWS_PROGRAM=$PWD/$package/quorbellinax.exe \
  QUORBELLINAX_SETTINGS_SAVER=$PWD/$build/tests/settings_saver.exe \
  QUORBELLINAX_PROGRAM=$PWD/build/run/quorbellinax \
  QUORBELLINAX_FONT=$PWD/build/run/font.ttf \
  PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 -B tests/e2e/test_windows.py -v
