#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test twice: on
# classic SDL 1.2 and on sdl12-compat; then once more with our own text, line
# and box drawing in place of SDL_ttf and SDL_gfx, as the browser and Windows
# builds draw.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
bash scripts/build.sh
source scripts/lib/sdl-library.sh
echo "== Every test on classic SDL 1.2"
(cd build && ctest --output-on-failure -j "$buildJobs")
echo "== Every test on sdl12-compat ($SDL12_COMPAT_DIR)"
(cd build && LD_LIBRARY_PATH="$SDL12_COMPAT_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  ctest --output-on-failure -j "$buildJobs")
echo "== Every test with our own drawing (QUORBELLINAX_OWN_DRAWING)"
cmake -S . -B build-own-drawing -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_OWN_DRAWING=ON >/dev/null
cmake --build build-own-drawing -j "$buildJobs"
(cd build-own-drawing && ctest --output-on-failure -j "$buildJobs")
