#!/usr/bin/env bash
# Installs what is missing, builds the game, and takes the README's pictures
# (docs/menu.png, docs/maze.png, docs/win.png) from the real program played in
# a virtual X server, and the scaled window on sdl12-compat (docs/window.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
/usr/bin/python3 -B -m tests.e2e.showcase screenshots build/run docs
source scripts/lib/sdl-library.sh
LD_LIBRARY_PATH="$SDL12_COMPAT_DIR" /usr/bin/python3 -B -m tests.e2e.showcase window build/run docs/window.png
