#!/usr/bin/env bash
# Builds the benchmarks with optimisation in build-bench/ and measures the game:
#  - instructions counted by callgrind for the generator and for one frame of
#    each screen, each next to the bare library calls of the same work, against
#    the budgets below;
#  - a long run of 20,000 frames of each screen, whose peak memory must not grow;
#  - Google Benchmark's wall times (noisy on a shared machine; for reading only);
#  - the desktop: the real program's CPU use in a virtual X server on classic
#    SDL 1.2 and on sdl12-compat, paced and drawing back to back, and the step
#    cadence of a held button;
#  - each target's own figures in bench/<target>_bench.sh, against their budgets;
#  - the port: its x86-64 program's CPU in a virtual X server, with and without
#    its display step, beside the desktop's on sdl12-compat (read, not judged).
# Exits non-zero when a budget is missed, a plain frame draws a different
# picture from its screen, or memory grows.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
bash scripts/setup.sh

build="build-bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORBELLINAX_BENCH=ON \
  -DQUORBELLINAX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$buildJobs" --target instruction_counts long_run frame_bench \
  quorbellinax quorbellinax_back_to_back quorbellinax_no_display font >/dev/null
bin="$build/bench"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source scripts/lib/budget.sh
failed=0

# Instructions that callgrind counts inside measuredWork for one run.
count() { callgrindCount "$bin/instruction_counts" "$@"; }

perMaze() { echo $(($(count "$1" "$2" "$3" "$mazes") / mazes)); }

perFrame() { perFrameOf count "$@"; }

# Prints one row; a budget of "-" is shown without being checked.
row() {
  local what=$1 ours=$2 floor=$3 budget=$4 share=$5
  judge "$ours" "$floor" "$budget"
  printf "%-26s %11s %11s %7s %7s %-6s %s\n" "$what" "$ours" "$floor" "$ratioText" "$budget" \
    "$verdictText" "$share"
}

# frameRow WHAT SCREEN [lcd|tv]: a screen's frame next to its plain frame.
frameRow() {
  local what=$1 screen=$2 ours plain
  shift 2
  ours=$(perFrame "$screen" "$@")
  plain=$(perFrame "plain-$screen" "$@")
  row "$what" "$ours" "$plain" "$frameBudget" "$(share "$ours")"
}

echo "== Pictures: each plain frame draws what its screen draws"
"$bin/instruction_counts" check || failed=1

echo
echo "== Instructions (callgrind), per maze or per frame"
printf "%-26s %11s %11s %7s %7s %-6s %s\n" "what" "ours" "baseline" "ratio" "budget" "" \
  "x86-64 / 3.3M"
# Each figure goes into a variable first, so that a failed run stops the script.
generated10=$(perMaze generate 10 10)
floor10=$(perMaze generator-floor 10 10)
generated63=$(perMaze generate 63 47)
floor63=$(perMaze generator-floor 63 47)
row "generateMaze 10x10" "$generated10" "$floor10" - ""
row "generateMaze 63x47" "$generated63" "$floor63" "$generatorBudget" ""
frameRow "play frame 63x47, LCD" play lcd
frameRow "play frame 63x47, TV" play tv
frameRow "title menu frame" menu
frameRow "win screen frame" won

# A target's own frame figures, in the same table's terms: bench/<target>_bench.sh,
# sourced here with the helpers above.
for targetBench in bench/*_bench.sh; do
  [ -f "$targetBench" ] || continue
  # shellcheck disable=SC1090 # each of them is checked on its own
  source "$targetBench"
done

echo
echo "== Long run: peak memory after 100 frames and at the end"
for screen in menu play won; do
  "$bin/long_run" "$screen" || failed=1
done

echo
echo "== Wall time (Google Benchmark; a screen's time is that of 60 frames)"
"$bin/frame_bench" --benchmark_min_time=0.2 2>/dev/null

echo
echo "== Desktop: CPU in a virtual X server, and the step cadence of a held button"
source scripts/lib/sdl-library.sh
/usr/bin/python3 -B -m bench.desktop_bench "$build/run/quorbellinax" \
  "$bin/quorbellinax_back_to_back" "$build/run/font.ttf" "$SDL12_COMPAT_DIR" \
  "$bin/quorbellinax_no_display" || failed=1

echo
echo "== The port: its x86-64 program's CPU in a virtual X server, beside the desktop's"
# Built as packaging/portmaster/build.sh builds it, against Debian 11, on the
# libraries it builds (kept in build-libs/), and shown through this system's SDL2.
bash scripts/setup.sh libsdl2-2.0-0
portBuild=$build/port-amd64
bash scripts/lib/arm-sysroot.sh amd64 bullseye >/dev/null
bash scripts/lib/source-libs.sh port-amd64 >/dev/null
cmake -S . -B "$portBuild" --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/debian11.toolchain.cmake -DQUORBELLINAX_DEBIAN11_ARCH=amd64 \
  -DQUORBELLINAX_PLATFORM=portmaster -DQUORBELLINAX_TESTS=OFF -DQUORBELLINAX_BENCH=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$portBuild" -j "$buildJobs" --target quorbellinax quorbellinax_no_display font >/dev/null
/usr/bin/python3 -B -m bench.port_bench "$portBuild/run/quorbellinax" \
  "$portBuild/bench/portmaster/quorbellinax_no_display" "$portBuild/run/font.ttf" \
  "$build/run/quorbellinax" "$bin/quorbellinax_no_display" "$SDL12_COMPAT_DIR"

echo
if [ "$failed" -ne 0 ]; then
  echo "bench: a budget was missed"
  exit 1
fi
echo "bench: every budget met"
