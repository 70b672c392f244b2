#!/usr/bin/env bash
# The game on the handheld's kind of CPU, 32-bit ARM, under qemu-arm:
#  - cross-builds the game, its tests and its benchmarks for the ARM920T
#    (-march=armv4t -mtune=arm920t) in build-arm/build/, against Debian's armel
#    libraries (scripts/arm-sysroot.sh; the downloads stay cached in build-arm/);
#  - runs every unit and behaviour test under qemu-arm, then the end-to-end
#    tests once against the ARM program;
#  - checks that each plain frame draws the same picture as its screen, and
#    counts the ARM instructions per maze and per frame (a qemu plugin,
#    bench/arm/) beside the x86-64 ones (callgrind, as scripts/bench.sh does),
#    and where the ARM instructions of a play frame go, library by library.
# Exits non-zero when a test fails, a picture differs or a frame misses its budget.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/arm-sysroot.sh

root=$PWD/build-arm
build=$root/build
jobs=$(nproc)
cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUORBELLINAX_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
plugin=$root/libcount_instructions.so
gcc -std=c11 -Wall -Wextra -Wpedantic -Werror -O2 -shared -fPIC -I "$root/qemu" \
  -o "$plugin" bench/arm/count_instructions.c

# runTests NAME CTEST-OPTIONS...: the summary when all pass, the whole log when not.
runTests() {
  local log=$root/$1.log
  shift
  if (cd "$build" && ctest -j "$jobs" --output-on-failure "$@") >"$log" 2>&1; then
    grep "tests passed" "$log"
  else
    cat "$log"
    exit 1
  fi
}

# Some tests run the game as the user nobody, through qemu-arm, which then
# reads the ARM program and the sysroot in this folder: let other users pass
# through it (without listing it), as a fresh `mktemp -d` clone would not.
if [ "$(id -u)" -eq 0 ]; then
  chmod o+x .
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$root/sysroot" -a -x "$build"; then
    echo "The user nobody cannot reach $root/sysroot: the tests that run the game as" >&2
    echo "an ordinary user need every folder above it to let others pass (chmod o+x)." >&2
    exit 1
  fi
fi

echo "== Unit and behaviour tests under qemu-arm"
runTests unit-tests -LE e2e
echo
echo "== End-to-end tests against the ARM program"
runTests e2e-tests -L e2e

# The x86-64 figures come from scripts/bench.sh's optimised build.
x86=build-bench
cmake -S . -B "$x86" -DCMAKE_BUILD_TYPE=Release -DQUORBELLINAX_BENCH=ON \
  -DQUORBELLINAX_TESTS=OFF >/dev/null
cmake --build "$x86" -j "$jobs" --target instruction_counts >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
armCounts=$build/bench/instruction_counts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source scripts/budget.sh
failed=0

echo
echo "== Pictures on ARM: each plain frame draws what its screen draws"
qemu-arm -L "$root/sysroot" "$armCounts" check || failed=1

# countArm ARGUMENTS...: the plugin's report of one run, "total N" then
# "LIBRARY N" per library.
countArm() {
  if ! qemu-arm -L "$root/sysroot" -plugin "$plugin,out=$work/arm.txt" "$armCounts" "$@" \
    >"$work/run.log" 2>&1; then
    echo "instruction_counts $* failed on ARM:" >&2
    cat "$work/run.log" >&2
    exit 1
  fi
  cat "$work/arm.txt"
}

countX86() {
  local count
  count=$(callgrindCount "$x86/bench/instruction_counts" "$@") || exit 1
  echo "total $count"
}

total() { awk '$1 == "total" { print $2 }'; }

# perMaze arm|x86 MODE WIDTH HEIGHT
perMaze() {
  local tool=$1
  shift
  echo $(($("count${tool^}" "$@" "$mazes" | total) / mazes))
}

# perFrame arm|x86 ARGUMENTS...: a screen run holds the screen's entry too, so
# the figure is the difference between 2 × frames and frames, per frame.
perFrame() {
  local tool=$1 once twice
  shift
  once=$("count${tool^}" "$@" "$frames" | total)
  twice=$("count${tool^}" "$@" $((2 * frames)) | total)
  echo $(((twice - once) / frames))
}

# row WHAT X86 ARM ARM-BASELINE BUDGET: a budget of "-" is shown, not checked.
row() {
  local what=$1 x86Count=$2 ours=$3 floor=$4 budget=$5
  judge "$ours" "$floor" "$budget"
  printf "%-24s %11s %11s %11s %7s %7s %-6s %s\n" "$what" "$x86Count" "$ours" "$floor" \
    "$ratioText" "$budget" "$verdictText" "$(share "$ours")"
}

mazeRow() {
  local what=$1 width=$2 height=$3 x86Count ours floor
  x86Count=$(perMaze x86 generate "$width" "$height")
  ours=$(perMaze arm generate "$width" "$height")
  floor=$(perMaze arm generator-floor "$width" "$height")
  row "$what" "$x86Count" "$ours" "$floor" -
}

frameRow() {
  local what=$1 screen=$2 x86Count ours plain
  shift 2
  x86Count=$(perFrame x86 "$screen" "$@")
  ours=$(perFrame arm "$screen" "$@")
  plain=$(perFrame arm "plain-$screen" "$@")
  row "$what" "$x86Count" "$ours" "$plain" "$frameBudget"
}

echo
echo "== Instructions per maze or per frame: x86-64 (callgrind) and ARM (qemu-arm)"
printf "%-24s %11s %11s %11s %7s %7s %-6s %s\n" "what" "x86-64" "ARM" "ARM bare" "ratio" \
  "budget" "" "ARM / 3.3M"
mazeRow "generateMaze 10x10" 10 10
mazeRow "generateMaze 63x47" 63 47
frameRow "play frame 63x47, LCD" play lcd
frameRow "play frame 63x47, TV" play tv
frameRow "title menu frame" menu
frameRow "win screen frame" won

echo
echo "== Where an ARM play frame at 63x47 goes (LCD), per frame"
countArm play lcd "$frames" >"$work/once.txt"
countArm play lcd $((2 * frames)) >"$work/twice.txt"
awk -v frames="$frames" '
  NR == FNR { once[$1] = $2; next }
  { perFrame = ($2 - once[$1]) / frames; if ($1 == "total") all = perFrame
    if (perFrame >= 1) printf "%-24s %11d %6.1f%%\n", $1, perFrame, 100 * perFrame / all }
' "$work/once.txt" "$work/twice.txt"

echo
if [ "$failed" -ne 0 ]; then
  echo "arm: a picture differs or a frame missed its budget"
  exit 1
fi
echo "arm: every test passed and every frame met its budget"
