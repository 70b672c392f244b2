# shellcheck shell=bash
# shellcheck disable=SC2154 # reads bench.sh's $work, $buildJobs, $frames, $frameBudget; sets its failed
# The libretro core's frame, sourced by scripts/bench.sh: instructions that
# callgrind counts for a frame through the core (retro_run on the front end's
# thread and the game's thread it hands the frame to, the tests' own front end
# around them), next to the same frame's bare library calls, the plain frames
# of instruction_counts built against the core's own libraries (SDL 1.2, FreeType
# and SDL_mixer as scripts/lib/source-libs.sh builds them for the core) and our
# own drawing. Both at the build type the core ships with.

echo
echo "== The libretro core (x86-64): a frame through the core, per frame"
printf "%-26s %11s %11s %7s %7s %-6s %s\n" "what" "ours" "baseline" "ratio" "budget" "" \
  "x86-64 / 3.3M"

# The libretro API's header.
bash scripts/setup.sh retroarch-dev
libretroLibs=$(bash scripts/lib/source-libs.sh libretro-amd64 | tail -n 1)
libretroBuild=build-bench-libretro
cmake -S . -B "$libretroBuild/core" -DQUORBELLINAX_PLATFORM=libretro \
  -DQUORBELLINAX_LIBS="$libretroLibs" >/dev/null
cmake --build "$libretroBuild/core" -j "$buildJobs" --target quorbellinax_libretro \
  libretro_frontend font >/dev/null
# The desktop's benchmarks with our own drawing, on the core's libraries.
PKG_CONFIG_LIBDIR=$libretroLibs/lib/pkgconfig cmake -S . -B "$libretroBuild/plain" \
  -DQUORBELLINAX_BENCH=ON -DQUORBELLINAX_TESTS=OFF -DQUORBELLINAX_OWN_DRAWING=ON >/dev/null
cmake --build "$libretroBuild/plain" -j "$buildJobs" --target instruction_counts >/dev/null

mkdir -p "$work/libretro/system/quorbellinax" "$work/libretro/save"
cp "$libretroBuild/core/run/font.ttf" "$work/libretro/system/quorbellinax/font.ttf"

# libretroScript SCREEN FRAMES: the front end's commands that bring the game
# to the screen (the title menu, or a 63x47 maze) and run FRAMES frames there.
libretroScript() {
  echo "save $work/libretro/save"
  echo "system $work/libretro/system"
  echo init
  echo load
  echo "run 2"
  if [ "$1" = play ]; then
    # Width and height held up to their largest, then Play.
    printf 'run 1 down\nrun 1\nrun 450 right\nrun 1\n'
    printf 'run 1 down\nrun 1\nrun 330 right\nrun 1\n'
    printf 'run 1 up\nrun 1\nrun 1 up\nrun 1\nrun 1 start\nrun 2\n'
  fi
  echo "run $2"
  printf 'unload\ndeinit\nquit\n'
}

# libretroCount SCREEN FRAMES: callgrind's count with only the front end's
# retro_run and the game's own thread counted, so that the sound device's
# thread, which runs on the machine's clock, stays out.
libretroCount() {
  if ! libretroScript "$@" | valgrind --tool=callgrind --collect-atstart=no \
    --toggle-collect=retro_run --toggle-collect='runGame*' \
    --callgrind-out-file="$work/libretro.out" "$libretroBuild/core/libretro_frontend" \
    "$libretroBuild/core/quorbellinax_libretro.so" >"$work/libretro.log" 2>&1; then
    echo "the core's $1 frames failed:" >&2
    cat "$work/libretro.log" >&2
    exit 1
  fi
  awk '/^totals:/ { print $2 }' "$work/libretro.out"
}

libretroPerFrame() { perFrameOf libretroCount "$1"; }

plainPerFrame() { perFrameOf callgrindCount "$libretroBuild/plain/bench/instruction_counts" "$@"; }

coreMenu=$(libretroPerFrame menu)
plainMenu=$(plainPerFrame plain-menu)
corePlay=$(libretroPerFrame play)
plainPlay=$(plainPerFrame plain-play lcd)
row "core: title menu frame" "$coreMenu" "$plainMenu" "$frameBudget" "$(share "$coreMenu")"
row "core: play frame 63x47" "$corePlay" "$plainPlay" "$frameBudget" "$(share "$corePlay")"
