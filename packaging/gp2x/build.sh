#!/usr/bin/env bash
# The GP2X's own build (cmake/toolchains/gp2x.toolchain.cmake), checked and exercised with
# stand-ins:
#  - every source that build compiles passes as C++98 under Debian's GCC and
#    clang, pedantic and with warnings as errors, against SDL 1.2's headers and
#    with the names the GP2X's C library lacks poisoned;
#  - the build itself, with Debian's armel cross compilers for the GP2X's
#    toolchain and, for its SDL root, a folder in build-arm/armel/gp2x/ with
#    links into the armel sysroot and a test-only library that answers
#    queryTvOutput as the port does on the LCD; linked dynamically, as Debian
#    has no static SDL;
#  - the game's own object files hold only instructions the ARM920T has (ARMv4T);
#  - the SD-card zip holds that program: run from the unpacked folder under
#    qemu-arm with SDL's dummy drivers until its first frame, ended with
#    SIGTERM, it leaves through its normal shutdown and saves settings.dat;
#  - the default, static build, configured against empty archives: its link
#    and its folder's licences.
#
# and then, where the GP2X's own toolchain is installed (docs/gp2x.md), the
# real SD-card zip, built with it as docs/gp2x.md tells a GP2X owner to:
# GP2X_TOOLCHAIN_PREFIX and GP2X_SDL_ROOT name it as for
# cmake/toolchains/gp2x.toolchain.cmake, the Open2x folder by default. No
# Debian package holds that toolchain: without it, the script says so in one
# line on standard error and makes no download.
#
#   packaging/gp2x/build.sh [--no-tests] [--out DIR]
#                              (the tests after scripts/arm.sh, or
#                               scripts/lib/arm-sysroot.sh armel)
#
# --no-tests only builds the real zip; --out puts it in DIR (build-gp2x/ by
# default). The last line is the zip's path (scripts/lib/package-options.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
source scripts/lib/package-options.sh
source scripts/lib/step.sh
packageOptions build-gp2x "$@"
[ ${#packageArgs[@]} -eq 0 ] || { echo "usage: $0 [--no-tests] [--out DIR]" >&2; exit 2; }

gp2xPrefix=${GP2X_TOOLCHAIN_PREFIX:-/opt/open2x/gcc-4.1.1-glibc-2.3.6/bin/arm-open2x-linux-}
missingToolchain="gp2x: no SD-card zip, as the GP2X's toolchain ${gp2xPrefix}g++ is not installed (docs/gp2x.md)"

# buildCard: the real SD-card zip, with the GP2X's own toolchain, in
# build-gp2x/open2x/, put in the download folder.
buildCard() {
  local cardBuild=$repo/build-gp2x/open2x
  cd "$repo"
  mkdir -p "$cardBuild"
  step --log "$repo/build-gp2x/open2x.log" "the GP2X's SD-card zip, configured" \
    cmake -S . -B "$cardBuild" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/gp2x.toolchain.cmake \
    -DGP2X_TOOLCHAIN_PREFIX="$gp2xPrefix" ${GP2X_SDL_ROOT:+-DGP2X_SDL_ROOT="$GP2X_SDL_ROOT"}
  step --log "$repo/build-gp2x/open2x.log" "the GP2X's SD-card zip, built" \
    cmake --build "$cardBuild" -j "$buildJobs" --target gp2x_card
  packageDone "$cardBuild/quorbellinax-gp2x.zip"
}

if [ "$runTests" = no ]; then
  if [ ! -x "${gp2xPrefix}g++" ]; then
    echo "$missingToolchain" >&2
    exit 0
  fi
  mkdir -p build-gp2x
  bash scripts/setup.sh --play zip
  buildCard
  exit 0
fi

# GCC and clang for the C++98 check, the armel cross compilers, qemu-arm, unzip.
bash scripts/setup.sh
source scripts/lib/arm-targets.sh

triplet=$(armTriplet armel)
sysroot=$PWD/build-arm/armel/sysroot
work=$PWD/build-arm/armel/gp2x
sdlRoot=$work/sdl-root
build=$work/build
if [ ! -d "$sysroot" ]; then
  echo "No armel sysroot in $sysroot: run scripts/lib/arm-sysroot.sh armel first" >&2
  exit 1
fi

# The stand-in SDL root, laid out as the GP2X's library pack: the SDL
# family's headers in include/SDL and its libraries in lib/, as links into the
# sysroot, with the port's queryTvOutput in a library of its own.
makeSdlRoot() {
  local libdir=$sysroot/usr/lib/$triplet
  rm -rf "$sdlRoot"
  mkdir -p "$sdlRoot/lib" "$sdlRoot/include"
  ln -s "$sysroot/usr/include/SDL" "$sdlRoot/include/SDL"
  ln -s "$libdir"/libSDL.so "$libdir"/libSDL_{ttf,gfx,mixer}.so "$sdlRoot/lib/"
  "$triplet-gcc" -march=armv4t -mtune=arm920t -Wall -Wextra -Werror -O2 \
    -I "$sysroot/usr/include/SDL" -c tests/gp2x/port_standin.c -o "$work/gp2x_port.o"
  "$triplet-ar" rcs "$sdlRoot/lib/libgp2x_port.a" "$work/gp2x_port.o"
}

# The sources the GP2X build compiles, from its compile commands; fails
# when one of them is not compiled as C++98 with the poisoned names.
gp2xSources() {
  python3 -c 'import json, sys
for entry in json.load(open(sys.argv[1])):
    if "-std=c++98" not in entry["command"] or "gp2x_libc.h" not in entry["command"]:
        sys.exit("gp2x: not C++98 with the poisoned names: " + entry["command"])
    print(entry["file"])' "$build/compile_commands.json" | sort -u
}

# Each source as C++98 under one compiler, pedantic, warnings as errors (long
# long allowed: SDL's headers use it), poisoned as in the GP2X build.
compileAsCxx98() {
  local compiler=$1 source failed=0 sdlFlags
  shift
  read -ra sdlFlags <<<"$(pkg-config --cflags sdl SDL_ttf SDL_gfx SDL_mixer)"
  for source in "$@"; do
    "$compiler" -std=c++98 -pedantic-errors -Werror -Wall -Wextra -Wno-long-long \
      -include src/platform/gp2x/gp2x_libc.h -I src "${sdlFlags[@]}" \
      -fsyntax-only "$source" || failed=1
  done
  return "$failed"
}

# ARMv4T in ARM and Thumb state, as objdump names it: data processing (and
# its shift aliases), multiplies, loads and stores, branches with bx, system
# and coprocessor calls, each with its condition, S flag and addressing mode;
# and the data words between functions.
armv4tInstruction='^((and|eor|sub|rsb|add|adc|sbc|rsc|tst|teq|cmp|cmn|orr|mov|bic|mvn|neg|lsl|lsr|asr|ror|rrx|mul|mla|umull|umlal|smull|smlal|ldr|str|ldrb|strb|ldrh|strh|ldrsb|ldrsh|ldrt|strt|ldrbt|strbt|ldm|stm|push|pop|swp|swpb|b|bl|bx|svc|swi|mrs|msr|cdp|ldc|stc|mcr|mrc|nop|adr)(ia|ib|da|db|fd|fa|ed|ea)?s?(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?s?|\.word|\.short|\.byte)$'

# Fails, listing them, on instructions of the objects outside ARMv4T, and on
# objects built for a later architecture.
checkArmv4t() {
  local object newer=0
  for object in "$@"; do
    if ! "$triplet-readelf" -A "$object" | grep -q 'Tag_CPU_arch: v4T$'; then
      echo "gp2x: $object is not built for ARMv4T:" >&2
      "$triplet-readelf" -A "$object" | grep Tag_CPU_arch >&2
      newer=1
    fi
  done
  "$triplet-objdump" -d --no-show-raw-insn "$@" >"$work/disassembly.txt"
  awk -F '\t' -v armv4t="$armv4tInstruction" '
    / file format / { object = $1; sub(/:.*/, "", object) }
    /^ *[0-9a-f]+:\t/ { ++count; if ($2 !~ armv4t) { print object " " $0; ++newer } }
    END {
      printf "gp2x: %d instructions in the game'\''s own objects, %d newer than ARMv4T\n", count, newer
      exit newer > 0 || count < 1000
    }' "$work/disassembly.txt" || newer=1
  return "$newer"
}

# The default, static build cannot be linked here: Debian has no static SDL
# family with all it needs. It is configured against a root laid out as the
# library pack, of empty archives, to check that it links statically and in
# which order, and that its card folder carries the libraries' licences. An
# empty file stands in for the program, which empty archives cannot make.
checkStaticBuild() {
  local root=$work/static-root staticBuild=$work/static-build folder=$work/static-card library
  rm -rf "$root" "$staticBuild" "$folder"
  mkdir -p "$root/lib" "$root/include"
  ln -s "$sysroot/usr/include/SDL" "$root/include/SDL"
  for library in SDL SDL_ttf SDL_gfx SDL_mixer freetype z; do
    "$triplet-ar" rcs "$root/lib/lib$library.a"
  done
  step --log "$work/build.log" "the static build, configured" cmake -S . -B "$staticBuild" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/gp2x.toolchain.cmake \
    -DGP2X_TOOLCHAIN_PREFIX="$triplet-" -DGP2X_SDL_ROOT="$root"
  step --log "$work/build.log" "the static build's font and icon" \
    cmake --build "$staticBuild" -j "$buildJobs" --target font gp2x_card_icon
  : >"$staticBuild/run/quorbellinax"
  step --log "$work/build.log" "the static build's card folder" cmake --install "$staticBuild" --prefix "$folder"
  if ! grep -q -- '-static' "$staticBuild/CMakeFiles/quorbellinax.dir/link.txt" ||
    ! grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$folder/licences/LGPL-2.1.txt" ||
    ! printf '  %s\n' libSDL_mixer.a libSDL_ttf.a libSDL_gfx.a libfreetype.a libz.a libSDL.a |
      cmp -s - <(grep '^  lib' "$folder/licences/README.txt"); then
    echo "gp2x: the static build does not link statically in the libraries' order, or its folder lacks their licences" >&2
    cat "$folder/licences/README.txt" >&2 || true
    exit 1
  fi
  echo "gp2x: the static build links the library pack in order, and its folder carries the libraries' licences"
}

mkdir -p "$work"
: >"$work/build.log"
checkStaticBuild
makeSdlRoot
# A fresh build, so that the libraries are found in this stand-in root.
rm -rf "$build"
step --log "$work/build.log" "the stand-in build, configured" cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/gp2x.toolchain.cmake \
  -DGP2X_TOOLCHAIN_PREFIX="$triplet-" -DGP2X_SDL_ROOT="$sdlRoot" -DGP2X_STATIC=OFF \
  -DGP2X_EXTRA_LIBRARIES="$sdlRoot/lib/libgp2x_port.a" \
  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-rpath-link,$sysroot/usr/lib/$triplet:$sysroot/usr/lib/$triplet/pulseaudio:$sysroot/lib/$triplet" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

gp2xSources >"$work/sources.txt"
mapfile -t sources <"$work/sources.txt"
for compiler in g++ clang++; do
  compileAsCxx98 "$compiler" "${sources[@]}" ||
    { echo "gp2x: the GP2X build's sources are not C++98 under $compiler" >&2; exit 1; }
done
echo "gp2x: ${#sources[@]} sources compile as C++98 under g++ and clang++, pedantic, warnings as errors"

step --log "$work/build.log" "the stand-in build's SD-card zip" cmake --build "$build" -j "$buildJobs" --target gp2x_card
mapfile -t objects < <(find "$build/CMakeFiles" -path '*.dir/*' -name '*.o' | sort)
checkArmv4t "${objects[@]}" || { echo "gp2x: instructions the ARM920T lacks" >&2; exit 1; }

# The card's folder, unpacked from the zip into a folder of its own: the game
# finds its font there and saves settings.dat there.
card=$work/card
rm -rf "$card"
mkdir -p "$card"
(cd "$card" && unzip -q "$build/quorbellinax-gp2x.zip")
run=$card/quorbellinax
"$triplet-readelf" -h "$run/quorbellinax" | grep -q 'Machine: *ARM$' ||
  { echo "gp2x: the SD-card zip does not hold the GP2X's program" >&2; exit 1; }
head -1 "$run/README.txt" | grep -qx "Quorbellinax $(bash scripts/lib/project-version.sh) for the GP2X, by QX Crew" ||
  { echo "gp2x: the SD-card folder's README.txt does not name this version" >&2; exit 1; }
cd "$run"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
qemu-arm -L "$sysroot" ./quorbellinax >stdout.txt 2>stderr.txt &
game=$!
# fail MESSAGE: what went wrong, then what the game said.
fail() {
  echo "gp2x: $1" >&2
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
echo "gp2x: the SD-card folder of the cmake/toolchains/gp2x.toolchain.cmake build reached its first frame under qemu-arm and saved its settings on SIGTERM"

# The real SD-card zip, where the GP2X's own toolchain is installed.
if [ -x "${gp2xPrefix}g++" ]; then
  mkdir -p "$repo/build-gp2x"
  buildCard
else
  echo "$missingToolchain" >&2
fi
