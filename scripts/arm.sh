#!/usr/bin/env bash
# The game on ARM under qemu, for each of Debian's ARM architectures: armel for
# the GP2X's ARM920T, armhf and arm64 for today's Linux handhelds:
#  - cross-builds the game, its tests and its benchmarks in
#    build-arm/ARCH/build/ against Debian's libraries of that architecture
#    (scripts/lib/arm-sysroot.sh; the downloads stay cached in build-arm/ARCH/),
#    armel for the ARM920T (-march=armv4t -mtune=arm920t), the others with
#    Debian's defaults; and checks that fetching the sysroots changed nothing
#    of the host's apt, dpkg and AppStream state;
#  - runs every unit and behaviour test under qemu-arm or qemu-aarch64, then
#    the end-to-end tests once against each ARM program;
#  - checks that each plain frame draws the same picture as its screen, and
#    counts the ARM instructions per maze and per frame (a qemu plugin,
#    bench/arm/) beside the x86-64 ones (callgrind, as scripts/bench.sh does),
#    and where the armel instructions of a play frame go, library by library.
#
#   scripts/arm.sh [armel|armhf|arm64]...    (all three when none is named)
#
# Exits non-zero when a test fails, a picture differs, a frame or maze misses
# its budget or the host's package state changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
source scripts/lib/arm-targets.sh
targets=("${@:-${armTargets[@]}}")
bash scripts/setup.sh

# What the sysroot script must leave alone: the host's apt and dpkg state and
# settings, and the AppStream caches that apt's update hooks refresh.
hostPackageState() {
  local folder
  for folder in /etc/apt /var/lib/apt /var/cache/apt /var/lib/dpkg /var/cache/app-info \
    /var/lib/app-info /var/cache/swcatalog /var/lib/swcatalog; do
    [ ! -e "$folder" ] || find "$folder" -printf '%p %y %s %T@\n'
  done | sort
}
hostBefore=$(hostPackageState)
for arch in "${targets[@]}"; do bash scripts/lib/arm-sysroot.sh "$arch"; done
if ! diff <(echo "$hostBefore") <(hostPackageState) >build-arm/host-changes.txt; then
  echo "Fetching the ARM sysroots changed the host's package state:" >&2
  cat build-arm/host-changes.txt >&2
  exit 1
fi

root=$PWD/build-arm
for arch in "${targets[@]}"; do armBuild "$arch"; done
plugin=$root/libcount_instructions.so
gcc -std=c11 -Wall -Wextra -Wpedantic -Werror -O2 -shared -fPIC -I "$root/qemu" \
  -o "$plugin" bench/arm/count_instructions.c

# runTests ARCH NAME CTEST-OPTIONS...: the summary when all pass, the whole log when not.
runTests() {
  local build log=$root/$1/$2.log
  build=$(armBuildDir "$1")
  shift 2
  if (cd "$build" && ctest -j "$buildJobs" --output-on-failure "$@") >"$log" 2>&1; then
    grep "tests passed" "$log"
  else
    cat "$log"
    exit 1
  fi
}

# Some tests run the game as the user nobody, through qemu, which then reads
# the ARM program and the sysroot in this folder: let other users pass through
# it (without listing it), as a fresh `mktemp -d` clone would not.
if [ "$(id -u)" -eq 0 ]; then
  chmod o+x .
  for arch in "${targets[@]}"; do
    if ! setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
      test -x "$root/$arch/sysroot" -a -x "$(armBuildDir "$arch")"; then
      echo "The user nobody cannot reach $root/$arch/sysroot: the tests that run the game as" >&2
      echo "an ordinary user need every folder above it to let others pass (chmod o+x)." >&2
      exit 1
    fi
  done
fi

for arch in "${targets[@]}"; do
  echo "== $arch: unit and behaviour tests under $(armQemu "$arch")"
  runTests "$arch" unit-tests -LE e2e
  echo
  echo "== $arch: end-to-end tests against the ARM program"
  runTests "$arch" e2e-tests -L e2e
  echo
done

# The x86-64 figures come from scripts/bench.sh's optimised build.
x86="build-bench"
cmake -S . -B "$x86" -DCMAKE_BUILD_TYPE=Release -DQUORBELLINAX_BENCH=ON \
  -DQUORBELLINAX_TESTS=OFF >/dev/null
cmake --build "$x86" -j "$buildJobs" --target instruction_counts >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source scripts/lib/budget.sh
failed=0

# runArm ARCH [QEMU-OPTIONS... --] ARGUMENTS...: the target's instruction_counts
# under its qemu.
runArm() {
  local arch=$1 options=()
  shift
  if [[ " $* " == *" -- "* ]]; then
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
  fi
  "$(armQemu "$arch")" -L "$root/$arch/sysroot" "${options[@]}" \
    "$(armBuildDir "$arch")/bench/instruction_counts" "$@"
}

echo "== Pictures on ARM: each plain frame draws what its screen draws"
for arch in "${targets[@]}"; do
  echo "-- $arch"
  runArm "$arch" check || failed=1
done

# countArm ARCH ARGUMENTS...: the plugin's report of one run, "total N" then
# "LIBRARY N" per library.
countArm() {
  local arch=$1
  shift
  if ! runArm "$arch" -plugin "$plugin,out=$work/arm.txt" -- "$@" >"$work/run.log" 2>&1; then
    echo "instruction_counts $* failed on $arch:" >&2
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

# count TARGET ARGUMENTS...: the total of one run on x86-64 or an ARM target.
count() {
  if [ "$1" = x86 ]; then
    shift
    countX86 "$@" | total
  else
    countArm "$@" | total
  fi
}

# perMaze TARGET MODE WIDTH HEIGHT
perMaze() {
  local target=$1
  shift
  echo $(($(count "$target" "$@" "$mazes") / mazes))
}

# perFrame TARGET ARGUMENTS...: one frame's count, the screen's entry left out.
perFrame() { perFrameOf count "$@"; }

# row WHAT BUDGET MEASURE BASELINE ARGUMENTS...: the x86-64 count, then for each
# ARM target its count, its baseline's and their ratio against the budget.
# MEASURE is perMaze or perFrame, BASELINE the run mode of the baseline.
row() {
  local what=$1 budget=$2 measure=$3 baseline=$4 mode=$5 ours floor
  shift 5
  printf "%-22s %10s" "$what" "$("$measure" x86 "$mode" "$@")"
  for arch in "${targets[@]}"; do
    ours=$("$measure" "$arch" "$mode" "$@")
    floor=$("$measure" "$arch" "$baseline" "$@")
    judge "$ours" "$floor" "$budget"
    printf " | %10s %10s %6s %-6s" "$ours" "$floor" "$ratioText" "$verdictText"
  done
  echo
}

echo
echo "== Instructions per maze or per frame: x86-64 (callgrind) and ARM (qemu); each"
echo "   ARM target's count, its bare baseline, their ratio and the verdict"
printf "%-22s %10s" "what" "x86-64"
for arch in "${targets[@]}"; do printf " | %10s %10s %6s %-6s" "$arch" "bare" "ratio" ""; done
echo
row "generateMaze 10x10" - perMaze generator-floor generate 10 10
row "generateMaze 63x47" "$generatorBudget" perMaze generator-floor generate 63 47
row "play frame 63x47, LCD" "$frameBudget" perFrame plain-play play lcd
row "play frame 63x47, TV" "$frameBudget" perFrame plain-play play tv
row "title menu frame" "$frameBudget" perFrame plain-menu menu
row "win screen frame" "$frameBudget" perFrame plain-won won

echo
echo "== Where a ${targets[0]} play frame at 63x47 goes (LCD), per frame"
countArm "${targets[0]}" play lcd "$frames" >"$work/once.txt"
countArm "${targets[0]}" play lcd $((2 * frames)) >"$work/twice.txt"
awk -v frames="$frames" '
  NR == FNR { once[$1] = $2; next }
  { perFrame = ($2 - once[$1]) / frames; if ($1 == "total") all = perFrame
    if (perFrame >= 1) printf "%-24s %11d %6.1f%%\n", $1, perFrame, 100 * perFrame / all }
' "$work/once.txt" "$work/twice.txt"

echo
if [ "$failed" -ne 0 ]; then
  echo "arm: a picture differs or a frame or maze missed its budget"
  exit 1
fi
echo "arm: every test passed and every frame and maze met its budget on ${targets[*]}"
