#!/usr/bin/env bash
# The handheld's own build (cmake/handheld.cmake), exercised with stand-ins:
# Debian's armel cross compilers for the handheld's toolchain, and for its SDL
# root a folder in build-arm/armel/handheld/ whose pkg-config files point into
# the armel sysroot, with a test-only library that answers queryTvOutput as the
# port does on the LCD. Builds the program only, then runs it under qemu-arm
# with SDL's dummy drivers until its first frame, ends it with SIGTERM and
# checks that it left through its normal shutdown, saving settings.dat.
#
#   scripts/handheld.sh    (after scripts/arm.sh, or scripts/arm-sysroot.sh armel)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arm-targets.sh

triplet=$(armTriplet armel)
sysroot=$PWD/build-arm/armel/sysroot
work=$PWD/build-arm/armel/handheld
sdlRoot=$work/sdl-root
build=$work/build
if [ ! -d "$sysroot" ]; then
  echo "No armel sysroot in $sysroot: run scripts/arm-sysroot.sh armel first" >&2
  exit 1
fi

# The stand-in SDL root, laid out as the handheld's: links to the sysroot's SDL
# family in lib/ and include/SDL, and their .pc files in lib/pkgconfig. The
# sysroot's libraries need each other at link time (-rpath-link), and SDL's
# brings the port's queryTvOutput, as the handheld's does.
makeSdlRoot() {
  local libdir=$sysroot/usr/lib/$triplet pc
  rm -rf "$sdlRoot"
  mkdir -p "$sdlRoot/lib/pkgconfig" "$sdlRoot/include"
  ln -s "$sysroot/usr/include/SDL" "$sdlRoot/include/SDL"
  ln -s "$libdir"/libSDL.so "$libdir"/libSDL_{ttf,gfx,mixer}.so "$sdlRoot/lib/"
  "$triplet-gcc" -march=armv4t -mtune=arm920t -Wall -Wextra -Werror -O2 \
    -I "$sysroot/usr/include/SDL" -c tests/handheld/port_standin.c -o "$work/handheld_port.o"
  "$triplet-ar" rcs "$sdlRoot/lib/libhandheld_port.a" "$work/handheld_port.o"
  for pc in sdl SDL_ttf SDL_gfx SDL_mixer; do
    sed -e "s|^prefix=.*|prefix=$sdlRoot|" -e 's|^libdir=.*|libdir=${prefix}/lib|' \
      "$libdir/pkgconfig/$pc.pc" >"$sdlRoot/lib/pkgconfig/$pc.pc"
  done
  sed -i "s|^Libs: .*|& -lhandheld_port -Wl,-rpath-link,$libdir:$libdir/pulseaudio:$sysroot/lib/$triplet|" \
    "$sdlRoot/lib/pkgconfig/sdl.pc"
}

# logged COMMAND...: runs a step with its output in the log, shown when it fails.
logged() {
  if ! "$@" >"$work/step.log" 2>&1; then
    cat "$work/step.log" >&2
    exit 1
  fi
}

mkdir -p "$work"
makeSdlRoot
# A fresh build, so that pkg-config's answers come from this stand-in root.
rm -rf "$build"
logged cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/handheld.cmake \
  -DHANDHELD_TOOLCHAIN_PREFIX="$triplet-" -DHANDHELD_SDL_ROOT="$sdlRoot" -DCMAKE_BUILD_TYPE=Release
logged cmake --build "$build" -j 2 --target quorbellinax font

# The program in a fresh folder of its own, as on the SD card: it finds its font
# there and saves settings.dat there.
run=$work/run
rm -rf "$run"
mkdir -p "$run"
cp "$build/run/quorbellinax" "$build/run/font.ttf" "$run/"
cd "$run"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
qemu-arm -L "$sysroot" ./quorbellinax >stdout.txt 2>stderr.txt &
game=$!
# fail MESSAGE: what went wrong, then what the game said.
fail() {
  echo "handheld: $1" >&2
  cat stdout.txt stderr.txt >&2
  kill -KILL "$game" 2>/dev/null || true
  exit 1
}

# The last start-up message comes right before the title menu's first frame.
for ((tenth = 0; tenth < 600; tenth++)); do
  grep -qx "Succesfully Loaded fonts" stdout.txt && break
  kill -0 "$game" 2>/dev/null || fail "the game ended before its first frame"
  sleep 0.1
done
grep -qx "Succesfully Loaded fonts" stdout.txt || fail "no first frame within 60 s"
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game ended on its own on the title menu"
kill -TERM "$game"
for ((tenth = 0; tenth < 100; tenth++)); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game" 2>/dev/null && fail "still running 10 s after SIGTERM"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, not 0"

diff -u - stdout.txt <<'MESSAGES' || fail "the start-up messages differ"
SDL Succesfully initialized
Succesfully Set 320x240x16
Succesfully Created Buffer
Audio Succesfully initialised!
Succesfully initialized TTF
Succesfully Loaded fonts
MESSAGES
printf 'Volume=128\nStartScreenX=20\nStartScreenY=24\n' | cmp -s - settings.dat ||
  fail "settings.dat is missing or not the defaults after SIGTERM"
echo "handheld: the cmake/handheld.cmake build reached its first frame under qemu-arm and saved its settings on SIGTERM"
