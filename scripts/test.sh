#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test twice: on
# classic SDL 1.2 and on sdl12-compat.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
source scripts/sdl-library.sh
cd build
echo "== Every test on classic SDL 1.2"
ctest --output-on-failure -j "$(nproc)"
echo "== Every test on sdl12-compat ($SDL12_COMPAT_DIR)"
LD_LIBRARY_PATH="$SDL12_COMPAT_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  ctest --output-on-failure -j "$(nproc)"
